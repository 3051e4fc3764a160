#include "support/RealInput.h"

#include "KVClient/foundation/ScopedHandle.h"

#include <vector>

namespace testenv {
namespace {

// Wine starts a Unix program named by its Z: path and it inherits DISPLAY from the test, but the
// handle Wine gives for a Unix process cannot be waited on: the shell leaves xdotool's exit code
// in a file the test waits for instead.
bool RunXdotool(const std::string& arguments) {
    static LONG counter = 0;
    const std::string marker = "/tmp/tolvane-input-" + std::to_string(GetCurrentProcessId()) + "-" +
                               std::to_string(InterlockedIncrement(&counter));
    std::string windowsMarker = "Z:" + marker;
    for (char& c : windowsMarker)
        if (c == '/')
            c = '\\';
    DeleteFileA(windowsMarker.c_str());
    std::string command = "Z:\\bin\\sh -c \"xdotool " + arguments + "; echo $? > " + marker + ".part && mv " +
                          marker + ".part " + marker + "\"";
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return false;
    ScopedKernelHandle process(info.hProcess);
    ScopedKernelHandle thread(info.hThread);
    std::string code;
    for (int waited = 0; waited < 10000 && code.empty(); waited += 20) {
        Sleep(20);
        ScopedKernelHandle file(CreateFileA(windowsMarker.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, 0, nullptr));
        if (file.Get() == INVALID_HANDLE_VALUE)
            continue;
        char text[16] = "";
        DWORD read = 0;
        ReadFile(file.Get(), text, sizeof text - 1, &read, nullptr);
        code.assign(text, read);
    }
    DeleteFileA(windowsMarker.c_str());
    // Give the target's thread time to take the events from its queue.
    Sleep(150);
    return code.rfind("0", 0) == 0;
}

GUITHREADINFO ThreadInfoOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info;
}

}  // namespace

bool ClickAt(int x, int y) {
    // Not "mousemove --sync": it waits for the pointer to move, and never returns when the pointer
    // already is there (a second click on the same button).
    return RunXdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.1 click 1");
}

bool ClickWindow(HWND window) {
    RECT r{};
    if (!GetWindowRect(window, &r))
        return false;
    return ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// With no window manager the X server sends keys to the window under the pointer: the pointer goes
// over the window in front first, or the keys would reach whatever an earlier click left it on.
static std::string PointerToForeground() {
    RECT r{};
    HWND front = GetForegroundWindow();
    if (!front || !GetWindowRect(front, &r))
        return "";
    return "mousemove " + std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2) +
           " sleep 0.1 ";
}

bool PressKeys(const std::string& keys) { return RunXdotool(PointerToForeground() + "key --delay 30 " + keys); }

bool MovePointer(int x, int y) { return RunXdotool("mousemove " + std::to_string(x) + " " + std::to_string(y)); }

bool PressKeysOver(HWND window, const std::string& keys) {
    RECT r{};
    if (!GetWindowRect(window, &r))
        return false;
    return RunXdotool("mousemove " + std::to_string(r.right - 2) + " " + std::to_string(r.bottom - 2) +
                      " sleep 0.1 key --delay 30 " + keys);
}

bool TypeText(const std::string& text) { return RunXdotool(PointerToForeground() + "type --delay 20 '" + text + "'"); }

HWND FocusOfThreadOf(HWND window) { return ThreadInfoOf(window).hwndFocus; }

HWND ActiveOfThreadOf(HWND window) { return ThreadInfoOf(window).hwndActive; }

}  // namespace testenv
