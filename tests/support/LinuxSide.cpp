#include "support/LinuxSide.h"

#include <windows.h>

#include <atomic>

#include "support/TestEnv.h"

namespace testenv {

std::string UnixPath(const std::string& windowsPath) {
    using UnixName = char*(CDECL*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    wchar_t wide[MAX_PATH * 2] = L"";
    if (!unixName || !MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH * 2))
        return {};
    char* name = unixName(wide);
    if (!name)
        return {};
    std::string path = name;
    HeapFree(GetProcessHeap(), 0, name);
    return path;
}

bool ChangeOnLinux(const std::vector<std::string>& words) {
    static std::atomic<int> calls{0};
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    const std::string done = std::string(temp) + "linux-side-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(++calls) + ".done";
    DeleteFileA(done.c_str());
    const std::string script = UnixPath(SourceDir() + "\\tests\\support\\linux_side.py");
    const std::string doneUnix = UnixPath(done);
    if (script.empty() || doneUnix.empty())
        return false;
    std::string command = "Z:\\usr\\bin\\python3 \"" + script + "\" \"" + doneUnix + "\"";
    for (const std::string& word : words)
        command += " \"" + word + "\"";
    // Wine runs a Linux program without a process handle: its end shows in the file it writes last.
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    if (process.hProcess)
        CloseHandle(process.hProcess);
    if (process.hThread)
        CloseHandle(process.hThread);
    for (int wait = 0; wait < 600 && GetFileAttributesA(done.c_str()) == INVALID_FILE_ATTRIBUTES; ++wait)
        Sleep(50);
    const std::string result = ReadFileBytes(done);
    DeleteFileA(done.c_str());
    return result == "ok";
}

}  // namespace testenv
