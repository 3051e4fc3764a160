#include "support/RealInput.h"

#include "support/TestEnv.h"

namespace testenv {
namespace {

bool RunXdotool(const std::string& arguments) {
    const bool done = RunUnixCommand("xdotool " + arguments, 10000) == 0;
    // Give the target's thread time to take the events from its queue.
    Sleep(150);
    return done;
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

bool DoubleClickAt(int x, int y) {
    return RunXdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) +
                      " sleep 0.1 click --repeat 2 --delay 80 1");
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
