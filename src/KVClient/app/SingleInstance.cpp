// One client per logon: a second start hands its files to the running client and ends.
#include <windows.h>

#include <cstring>
#include <string>

#include "KVClient/app/AppMessages.h"
#include "KVClient/app/ProcessState.h"
#include "KVClient/app/Startup.h"
#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "owl/Window.h"

namespace {

constexpr UINT kHandOverTimeoutMs = 10000;

HWND handOverTarget = nullptr;

std::string OwnProgramFile() {
    char path[MAX_PATH * 2] = "";
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    return length && length < sizeof path ? std::string(path, length) : std::string();
}

// Whether the window's process runs this very program file.
bool RunsOurProgram(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (!pid)
        return false;
    ScopedKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process)
        return false;
    char path[MAX_PATH * 2] = "";
    DWORD length = sizeof path;
    if (!QueryFullProcessImageNameA(process.Get(), 0, path, &length))
        return false;
    static const std::string own = OwnProgramFile();
    // The same file whatever spelling of the path reached it: long or 8.3 names, other case, "." and "..".
    FileVersion theirs, ours;
    return !own.empty() && VersionOfFile(path, &theirs) && VersionOfFile(own.c_str(), &ours) && theirs.SameFile(ours);
}

bool HasClassAndTitle(HWND window, const char* title) {
    char className[32] = "";
    char text[64] = "";
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, text, sizeof text);
    return std::strcmp(className, OWL::WindowClassName) == 0 && std::strcmp(text, title) == 0;
}

BOOL CALLBACK FindFrameWindowProc(HWND window, LPARAM) {
    // Windows of the right class and title but of another program are passed over.
    if (HasClassAndTitle(window, "Pellinor Client Frame") && RunsOurProgram(window)) {
        handOverTarget = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindClientWindowProc(HWND window, LPARAM) {
    if (HasClassAndTitle(window, "Pellinor Client Window")) {
        handOverTarget = window;
        return FALSE;
    }
    return TRUE;
}

// One record; true when the running client answered that it took it.
bool SendFileByCopyData(const std::string& path, bool printDriverStart) {
    COPYDATASTRUCT record{};
    record.dwData = printDriverStart ? CD_PRINTED_FILE : CD_FILE;
    record.cbData = static_cast<DWORD>(path.size() + 1);
    record.lpData = const_cast<char*>(path.c_str());
    DWORD_PTR answer = 0;
    const LRESULT sent = SendMessageTimeoutA(handOverTarget, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record),
                                             SMTO_ABORTIFHUNG, kHandOverTimeoutMs, &answer);
    return sent != 0 && answer != 0;
}

// Hands the files over; the files the running client did not take stay in this process's lists.
// True when everything went over.
bool PassFilesToInstance(bool printDriverStart) {
    if (ScannerStart)
        return PostMessageA(handOverTarget, WM_COMMAND, CM_SCAN_PAGE, 0) != FALSE;
    int sent = 0;
    if (ScanImagePath[0]) {
        if (!SendFileByCopyData(ScanImagePath, printDriverStart))
            return false;
        ++sent;
        ScanImagePath[0] = '\0';  // it is the running client's now
    }
    while (!StartFiles.empty()) {
        if (!SendFileByCopyData(StartFiles.front(), printDriverStart))
            return false;
        StartFiles.erase(StartFiles.begin());
        ++sent;
    }
    return PostMessageA(handOverTarget, WM_COMMAND, sent > 0 ? CM_FILES_RECEIVED : CM_NEW_FAX, 0) != FALSE;
}

}  // namespace

bool CheckSingleInstance(bool printDriverStart) {
    if (AutoMode) {
        if (!ScopedKernelHandle(OpenEventA(EVENT_ALL_ACCESS, FALSE, kPrintingEventName)))
            return false;
    } else {
        // Made atomically: of two clients starting together only one owns the event.
        ScopedKernelHandle active(CreateEventA(nullptr, TRUE, TRUE, kActiveEventName));
        if (active && GetLastError() != ERROR_ALREADY_EXISTS) {
            ActiveEventHandle = std::move(active);
            return false;
        }
    }
    handOverTarget = nullptr;
    EnumWindows(FindFrameWindowProc, 0);
    if (!handOverTarget)
        return false;
    EnumChildWindows(handOverTarget, FindClientWindowProc, 0);
    return PassFilesToInstance(printDriverStart);
}
