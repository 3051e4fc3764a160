// Starting programs, and the Windows version.
#pragma once
#include <string>

// RunProcess wait modes besides a time in milliseconds.
constexpr int kRunNoWait = 0;
constexpr int kRunPumpMessages = -2;  // wait to the end while the application's messages are handled

// Starts commandLine as given (the program is the command line's first word) and waits as asked:
// kRunPumpMessages waits in 50 ms steps and dispatches the application's waiting messages between
// them through the application object (so handlers of the rest of the client run meanwhile;
// before an application object exists it only waits); kRunNoWait returns at once; any
// other value is one wait of that many milliseconds. exitCode is -1 when the start failed,
// otherwise the process's exit code (259, STILL_ACTIVE, while it runs). True when it started.
bool RunProcess(const char* commandLine, long& exitCode, int wait);

// A command line for a program path that may hold blanks: the path in double quotes (trailing
// backslashes doubled so they do not escape the closing quote), then a blank and the arguments
// when there are any.
std::string QuotedCommandLine(const std::string& program, const std::string& arguments);

// The Windows version as a code: 1 95, 2 98, 3 NT 4, 4 2000, 5 XP, 6 Me, 7 Vista,
// 8 Windows 7 and later; -1 unknown.
int GetOsVersionCode();
int OsVersionCode(unsigned major, unsigned minor, unsigned platformId);
