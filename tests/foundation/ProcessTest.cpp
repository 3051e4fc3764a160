#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "KVClient/foundation/Process.h"
#include "owl/Application.h"
#include "support/TestEnv.h"

namespace {

std::string FakeChild() { return testenv::BinaryDir() + "\\tests\\fakes\\fake_child.exe"; }

std::string UniqueName(const char* what) {
    return std::string("tolvane-") + what + "-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(GetTickCount());
}

TEST(Process, QuotedCommandLine) {
    static const struct {
        const char* program;
        const char* arguments;
        const char* expected;
    } cases[] = {
        {"C:\\Program Files\\Qeb\\qeb.exe", "/x C:\\t.tmp", "\"C:\\Program Files\\Qeb\\qeb.exe\" /x C:\\t.tmp"},
        {"C:\\tool.exe", "", "\"C:\\tool.exe\""},
        {"C:\\odd\\", "a", "\"C:\\odd\\\\\" a"},         // the trailing backslash doubled
        {"C:\\odd\\\\", "", "\"C:\\odd\\\\\\\\\""},      // each of two
        // A name ending in a character with the trail byte 0x5C (a folder named U+53D7 U+4FE1 U+30BD) has no
        // trailing backslash to double.
        {"C:\\\x8e\xf3\x90\x4d\x83\x5c", "", "\"C:\\\x8e\xf3\x90\x4d\x83\x5c\""},
        {"C:\\\x83\x5c\\", "", "\"C:\\\x83\x5c\\\\\""},  // a real one after it is doubled
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(QuotedCommandLine(c.program, c.arguments), c.expected);
    }
}

TEST(Process, RunsTheGivenCommandLineAndReportsItsExitCode) {
    testenv::TempDir dir;
    CreateDirectoryA(dir.File("my tools").c_str(), nullptr);
    const std::string program = dir.File("my tools\\fake child.exe");
    ASSERT_TRUE(CopyFileA(FakeChild().c_str(), program.c_str(), FALSE));

    long code = 0;
    EXPECT_TRUE(RunProcess(QuotedCommandLine(program, "exit 7").c_str(), code, 60000));
    EXPECT_EQ(code, 7);
    EXPECT_TRUE(RunProcess(QuotedCommandLine(program, "exit 12").c_str(), code, -1));  // INFINITE
    EXPECT_EQ(code, 12);

    // Unquoted, a program named by the path's first word ("...\my.exe") runs instead, with
    // "tools\fake child.exe exit 7" as its arguments.
    ASSERT_TRUE(CopyFileA(FakeChild().c_str(), dir.File("my.exe").c_str(), FALSE));
    EXPECT_TRUE(RunProcess((program + " exit 7").c_str(), code, 60000));
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(RunProcess(QuotedCommandLine(program, "exit 7").c_str(), code, 60000));
    EXPECT_EQ(code, 7);

    code = 0;
    EXPECT_FALSE(RunProcess(QuotedCommandLine(dir.File("none.exe"), "").c_str(), code, 0));
    EXPECT_EQ(code, -1);
}

TEST(Process, NoWaitReportsStillActive) {
    const std::string name = UniqueName("release");
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
    ASSERT_NE(release, nullptr);
    long code = 0;
    EXPECT_TRUE(RunProcess(QuotedCommandLine(FakeChild(), "wait " + name).c_str(), code, kRunNoWait));
    EXPECT_EQ(code, static_cast<long>(STILL_ACTIVE));
    EXPECT_EQ(code, 259);
    SetEvent(release);  // lets the child end
    CloseHandle(release);
}

// The child posts a message to our window and ends only once that message has been handled, so
// RunProcess can return its exit code 0 only by dispatching messages while it waits.
TEST(Process, PumpingWaitHandlesMessagesPostedMeanwhile) {
    static const UINT kPing = WM_APP + 7;
    static HANDLE handledEvent = nullptr;
    static DWORD pingFrom = 0;

    OWL::TApplication application;
    const std::string name = UniqueName("handled");
    handledEvent = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
    ASSERT_NE(handledEvent, nullptr);

    WNDCLASSA windowClass{};
    windowClass.lpszClassName = "TolvaneProcessTestWindow";
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == kPing) {
            pingFrom = static_cast<DWORD>(wParam);
            SetEvent(handledEvent);
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    };
    RegisterClassA(&windowClass);
    HWND window = CreateWindowA(windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);

    const std::string arguments = "post " + std::to_string(reinterpret_cast<uintptr_t>(window)) + " " +
                                  std::to_string(kPing) + " " + name;
    long code = -5;
    EXPECT_TRUE(RunProcess(QuotedCommandLine(FakeChild(), arguments).c_str(), code, kRunPumpMessages));
    EXPECT_EQ(code, 0) << "3: the message was not handled during the wait";
    EXPECT_NE(pingFrom, 0u);

    DestroyWindow(window);
    CloseHandle(handledEvent);
}

TEST(Process, OsVersionCode) {
    static const struct {
        unsigned major, minor, platform;
        int expected;
    } cases[] = {
        {4, 0, 1, 1},  {4, 0, 2, 3},   {4, 10, 1, 2}, {4, 90, 1, 6}, {5, 0, 2, 4},  {5, 1, 2, 5},
        {5, 2, 2, -1}, {6, 0, 2, 7},   {6, 1, 2, 8},  {6, 3, 2, 8},  {10, 0, 2, 8}, {6, 0, 1, -1},
        {3, 51, 2, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor) + " platform " +
                     std::to_string(c.platform));
        EXPECT_EQ(OsVersionCode(c.major, c.minor, c.platform), c.expected);
    }
    EXPECT_EQ(GetOsVersionCode(), 8);  // Wine reports Windows 7
}

}  // namespace
