#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

#include "owl/OwlMain.h"
#include "support/TestEnv.h"

namespace {

TEST(CommandLine, SplitsLikeTheRuntime) {
    using Args = std::vector<std::string>;
    static const struct {
        const char* line;
        Args expected;
    } cases[] = {
        {"prog.exe", {"prog.exe"}},
        {"\"C:\\Program Files\\T\\Tolvane.exe\" /m  file.txt", {"C:\\Program Files\\T\\Tolvane.exe", "/m", "file.txt"}},
        {"p \"a b\" c", {"p", "a b", "c"}},
        {"p a\\\\\"b c\"", {"p", "a\\b c"}},
        {"p a\\\"b", {"p", "a\"b"}},
        {"p C:\\dir\\ x", {"p", "C:\\dir\\", "x"}},
        {"p \"\"", {"p", ""}},
        {"p \"say \"\"hi\"\"\"", {"p", "say \"hi\""}},
        {"p\t a\t", {"p", "a"}},
        // A double-byte character whose trail byte is a backslash, before a quote.
        {"p \"C:\\\x95\\\" x", {"p", "C:\\\x95\\", "x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(OWL::SplitCommandLine(c.line), c.expected);
    }
}

}  // namespace

namespace {

// The real entry: a program started with a command line gets it split in OwlMain, and OwlMain's
// result is the process's exit code.
TEST(ProgramEntry, OwlMainReceivesTheSplitCommandLine) {
    testenv::TempDir dir;
    const std::string out = dir.File("args.txt");
    const std::string probe = testenv::BinaryDir() + "\\tests\\fakes\\owlmain_probe.exe";
    std::string line = "\"" + probe + "\" \"" + out + "\" \"a b\" c\\\"d \"C:\\dir\\\\\" /m";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(probe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        << GetLastError();
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(code, 6u);
    EXPECT_EQ(testenv::ReadFileBytes(out), probe + "\n" + out + "\na b\nc\"d\nC:\\dir\\\n/m\n");
}

}  // namespace
