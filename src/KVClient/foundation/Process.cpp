/*
 * Runs another program with a choice of waiting, builds the quoted command line for such a start,
 * and reduces the Windows version to a small code. RunProcess owns the process handles only for
 * the length of the call; closing them does not end the program.
 */
#include "KVClient/foundation/Process.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "KVClient/foundation/ScopedHandle.h"
#include "owl/Application.h"

namespace {

constexpr DWORD kPumpStepMs = 50;

void WaitPumping(HANDLE process) {
    // Any result but a timeout ends the loop, so a failed wait cannot keep it spinning.
    while (WaitForSingleObject(process, kPumpStepMs) == WAIT_TIMEOUT) {
        if (OWL::TApplication* app = OWL::TApplication::Current())
            app->PumpWaitingMessages();
    }
}

}  // namespace

bool RunProcess(const char* commandLine, long& exitCode, int wait) {
    exitCode = -1;
    std::vector<char> line(commandLine, commandLine + strlen(commandLine) + 1);  // CreateProcess may write to it
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                        &startup, &started))
        return false;
    const ScopedKernelHandle thread(started.hThread), process(started.hProcess);
    // Other negative values reach the wait as unsigned: -1 becomes INFINITE and blocks without
    // handling messages.
    if (wait == kRunPumpMessages)
        WaitPumping(process.Get());
    else if (wait != kRunNoWait)
        WaitForSingleObject(process.Get(), static_cast<DWORD>(wait));
    DWORD code = 0;
    // Codes above 0x7FFFFFFF turn negative; 0xFFFFFFFF reads as -1, so only the return value tells
    // a failed start apart.
    if (GetExitCodeProcess(process.Get(), &code))
        exitCode = static_cast<long>(code);
    return true;
}

std::string QuotedCommandLine(const std::string& program, const std::string& arguments) {
    std::string line = "\"" + program;
    // Trailing backslash characters are doubled so the closing quote stays one; a trail byte 0x5C
    // of a double-byte character (U+30BD, U+8868) is no backslash.
    const char* begin = program.c_str();
    for (const char* end = begin + program.size(); end > begin;) {
        const char* last = CharPrevA(begin, end);
        if (*last != '\\' || last + 1 != end)
            break;
        line += '\\';
        end = last;
    }
    line += '"';
    if (!arguments.empty())
        line += " " + arguments;
    return line;
}

int OsVersionCode(unsigned major, unsigned minor, unsigned platformId) {
    // On the NT platform 6.0 gives 7, while 6.1 and 10.0 both give 8.
    if (platformId == VER_PLATFORM_WIN32_NT) {
        if (major == 6 && minor == 0)
            return 7;
        if ((major == 6 && minor >= 1) || major > 6)
            return 8;
    }
    // Version 4.0 belongs to both Windows 95 and NT 4, so the platform decides.
    if (major == 4 && minor == 0)
        return platformId == VER_PLATFORM_WIN32_WINDOWS ? 1 : 3;
    if (major == 4 && minor == 10)
        return 2;
    if (major == 4 && minor == 90)
        return 6;
    if (major == 5 && minor == 0)
        return 4;
    if (major == 5 && minor == 1)
        return 5;
    return -1;
}

int GetOsVersionCode() {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version))
        return -1;
    return OsVersionCode(version.dwMajorVersion, version.dwMinorVersion, version.dwPlatformId);
}
