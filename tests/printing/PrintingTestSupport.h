// Shared by the printing tests: a stand-in for the working window's share of the intake (printed
// files go to the print dialog while a document prints), WIN.INI's device kept and put back, and
// a driver that finds the print dialog from another thread.
#pragma once
#include <windows.h>

#include <string>

namespace printingtest {

// A window that takes printed-file records (WM_COPYDATA) as the working window does; its decimal
// handle is TOLVANE_TEST_PRINT_TARGET for the printing program double while it lives.
class PrintedFileIntake {
public:
    PrintedFileIntake();
    ~PrintedFileIntake();
    HWND Handle() const { return window_; }
    int refused = 0;  // records that printing did not take

private:
    HWND window_ = nullptr;
};

// Sets WIN.INI's [windows] device to a known value for the test and puts the old one back.
class DeviceGuard {
public:
    static constexpr const char* kBefore = "Test Before,winspool,Ne09:";
    DeviceGuard();
    ~DeviceGuard();

private:
    std::string saved_;
};
std::string CurrentDevice();

// Sets an environment variable of this process (inherited by what it starts) for a scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value);
    ~ScopedEnvironment();

private:
    std::string name_;
};

bool PrintingEventExists();

// The first visible dialog of the thread owned by owner (null: one without an owner), 30 s at
// most; null when none came.
HWND WaitForDialog(DWORD threadId, HWND owner = nullptr);
// Waits (30 s at most) until the dialog's static 1280 holds a text that begins with prefix.
std::string WaitForStatus(HWND dialog, const std::string& prefix);
std::string ItemText(HWND dialog, int id);
// Waits (30 s at most) until the file holds line; returns the file's text.
std::string WaitForLine(const std::string& path, const std::string& line);

}  // namespace printingtest
