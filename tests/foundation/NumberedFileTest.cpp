/*
 * Checks how numbered file names are handed out from a counter kept in HIWATER.MRK in the same
 * directory. The counter holds the last number given; a call starts one above it, skips numbers
 * whose MSG or LCK file exists, and stores the number it took. NextNumberedFileName yields just a
 * name, while CreateNumberedFile also creates the file, which is what keeps two processes from
 * getting the same one. The last test proves this with two child processes started together on one
 * folder.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "KVClient/foundation/NumberedFile.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "support/ChildMode.h"
#include "support/TestEnv.h"

namespace {

// Each test gets a fresh temporary directory, so it starts with no counter file.
class NumberedFileTest : public ::testing::Test {
protected:
    std::string Dir() const { return dir_.Path() + "\\"; }
    // Reads the counter through the same kind of profile entry that SetCounter writes. The default
    // "<missing>" tells an absent entry from an empty one.
    std::string Counter() {
        char text[64];
        GetPrivateProfileStringA("Highest", "Count", "<missing>", text, sizeof text, (Dir() + "HIWATER.MRK").c_str());
        return text;
    }
    void SetCounter(const char* value) {
        // The path must be full, because the profile functions look for a bare file name in the
        // Windows directory.
        WritePrivateProfileStringA("Highest", "Count", value, (Dir() + "HIWATER.MRK").c_str());
    }
    std::string Next(const char* extension = "MSG") {
        char out[kNumberedNameSize];
        const char* got = NextNumberedFileName(out, Dir().c_str(), "FXG", extension);
        // A std::string cannot be built from null, so a refusal becomes a text that shows up in
        // the failed comparison.
        return got ? got : "<null>";
    }
    testenv::TempDir dir_;
};

TEST_F(NumberedFileTest, CountsFromTheCounterFileAndSkipsTakenNames) {
    EXPECT_EQ(Next(), Dir() + "FXG000000001.MSG");
    EXPECT_EQ(Counter(), "1");
    // The extension may come with or without its dot.
    EXPECT_EQ(Next(".MSG"), Dir() + "FXG000000002.MSG");

    SetCounter("4");
    // Number 5 is taken by a data file and 6 by a lock file alone, so 7 is next and the counter
    // jumps from 4 to 7.
    ASSERT_TRUE(testenv::WriteFileBytes(Dir() + "FXG000000005.MSG", ""));
    ASSERT_TRUE(testenv::WriteFileBytes(Dir() + "FXG000000006.LCK", ""));
    EXPECT_EQ(Next(), Dir() + "FXG000000007.MSG");
    EXPECT_EQ(Counter(), "7");

    // A counter that is not a number counts as 0. FXG000000001.MSG is still free, since Next has
    // created no file.
    SetCounter("junk");
    EXPECT_EQ(Next(), Dir() + "FXG000000001.MSG");
}

TEST_F(NumberedFileTest, WrapsAfterTheLastNumberWithoutTouchingTakenFiles) {
    // The number has nine digits, so after 999999999 it goes on with 0.
    SetCounter("999999999");
    EXPECT_EQ(Next(), Dir() + "FXG000000000.MSG");
    EXPECT_EQ(Counter(), "0");

    SetCounter("999999998");
    // Starting after 999999998, the search meets 999999999 as a data file and 0 as a lock file,
    // then settles on 1.
    ASSERT_TRUE(testenv::WriteFileBytes(Dir() + "FXG999999999.MSG", "queued"));
    ASSERT_TRUE(testenv::WriteFileBytes(Dir() + "FXG000000000.LCK", "Locked"));
    EXPECT_EQ(Next(), Dir() + "FXG000000001.MSG");
    EXPECT_EQ(testenv::ReadFileBytes(Dir() + "FXG999999999.MSG"), "queued");
    EXPECT_EQ(testenv::ReadFileBytes(Dir() + "FXG000000000.LCK"), "Locked");
}

TEST_F(NumberedFileTest, CreatesTheDirectoryAndRefusesNamesThatDoNotFit) {
    // Neither a nor b exists yet; both levels have to be made.
    const std::string nested = Dir() + "a\\b\\";
    char out[kNumberedNameSize];
    ASSERT_NE(NextNumberedFileName(out, nested.c_str(), "KVX", ".TIF"), nullptr);
    EXPECT_EQ(std::string(out), nested + "KVX000000001.TIF");

    // 240 letters, the temporary path and the 16 characters of the name are too long together.
    const std::string deep = Dir() + std::string(240, 'd') + "\\";
    // Filled first, so that the refusal is seen to empty the buffer.
    strcpy(out, "unchanged");
    EXPECT_EQ(NextNumberedFileName(out, deep.c_str(), "FXG", "MSG"), nullptr);
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(CreateNumberedFile(out, deep.c_str(), "FXG", "MSG"));
}

TEST_F(NumberedFileTest, CreateNumberedFileMakesTheFileExclusively) {
    char out[kNumberedNameSize];
    HANDLE file = INVALID_HANDLE_VALUE;
    // The handle argument is optional. When it is given, the caller receives an open, writable
    // handle and must close it.
    ASSERT_TRUE(CreateNumberedFile(out, Dir().c_str(), "FXG", "MSG", &file));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "x", 1, &written, nullptr));
    CloseHandle(file);
    EXPECT_EQ(std::string(out), Dir() + "FXG000000001.MSG");
    EXPECT_EQ(testenv::ReadFileBytes(out), "x");

    // A counter that fell behind (its write lost) still never hands out an existing file.
    SetCounter("0");
    // The counter leads to number 1, which exists, so creation moves on to 2 and leaves the first
    // file's content alone.
    ASSERT_TRUE(CreateNumberedFile(out, Dir().c_str(), "FXG", "MSG"));
    EXPECT_EQ(std::string(out), Dir() + "FXG000000002.MSG");
    EXPECT_EQ(testenv::ReadFileBytes(Dir() + "FXG000000001.MSG"), "x");
}

TEST(LockFile, NameCreateAndRemove) {
    // The extension is replaced by LCK, or LCK is added where there is none.
    EXPECT_EQ(LockFileName("C:\\q\\FXG000000007.MSG"), "C:\\q\\FXG000000007.LCK");
    EXPECT_EQ(LockFileName("C:\\q\\FXG"), "C:\\q\\FXG.LCK");

    testenv::TempDir dir;
    const std::string data = dir.File("FXG000000001.MSG");
    // An older lock with content is in place, so creating the lock must succeed over it and leave
    // it empty.
    ASSERT_TRUE(testenv::WriteFileBytes(dir.File("FXG000000001.LCK"), "Lockcount=1"));
    EXPECT_TRUE(CreateLockFile(data.c_str()));
    EXPECT_EQ(testenv::ReadFileBytes(dir.File("FXG000000001.LCK")), "");
    EXPECT_TRUE(RemoveLockFile(data.c_str()));
    // The file is gone by now, and removing a missing lock reports false.
    EXPECT_FALSE(RemoveLockFile(data.c_str()));

    // A path longer than any fixed buffer: refused by the platform, never written past a buffer.
    const std::string longPath = dir.File(std::string(400, 'p') + ".MSG");
    EXPECT_FALSE(CreateLockFile(longPath.c_str()));
    EXPECT_FALSE(RemoveLockFile(longPath.c_str()));
}

// The child of the test below: takes names in the shared folder once the gate opens.
TESTENV_CHILD(TakeNumberedNames) {
    // The settings arrive through the environment. Exit code 2 means one is missing, 3 that the
    // gate could not be opened, 1 that no file could be created; the parent accepts just 0.
    const char* dir = getenv("TOLVANE_NUMBERED_DIR");
    const char* gate = getenv("TOLVANE_NUMBERED_GATE");
    const char* count = getenv("TOLVANE_NUMBERED_COUNT");
    if (!dir || !gate || !count)
        return 2;
    {
        const ScopedKernelHandle event(OpenEventA(SYNCHRONIZE, FALSE, gate));
        if (!event)
            return 3;
        // The limit of 30 seconds keeps a child from waiting forever if the parent ends early.
        WaitForSingleObject(event.Get(), 30000);
    }
    // The process id is the content of each file, so the parent can tell who wrote it.
    const std::string mine = std::to_string(GetCurrentProcessId());
    for (int i = 0, n = atoi(count); i < n; ++i) {
        char out[kNumberedNameSize];
        HANDLE file;
        if (!CreateNumberedFile(out, dir, "FXG", "MSG", &file))
            return 1;
        // Closes the file at the end of each pass, so 150 handles do not pile up.
        const ScopedKernelHandle owned(file);
        DWORD written;
        WriteFile(file, mine.data(), static_cast<DWORD>(mine.size()), &written, nullptr);
    }
    return 0;
}

TEST(NumberedFileProcesses, TwoWritersAtOnceGetDistinctFiles) {
    testenv::TempDir dir;
    const int perProcess = 150;
    const std::string gate = "TolvaneNumberedGate" + std::to_string(GetCurrentProcessId());
    // Manual reset and not signalled at first: one SetEvent then lets both children through, where
    // an automatic reset would release one. The process id in the name keeps parallel runs apart.
    const HANDLE event = CreateEventA(nullptr, TRUE, FALSE, gate.c_str());
    ASSERT_NE(event, nullptr);
    // Must be set before the children start, because they inherit a copy of the environment at
    // that moment.
    SetEnvironmentVariableA("TOLVANE_NUMBERED_DIR", (dir.Path() + "\\").c_str());
    SetEnvironmentVariableA("TOLVANE_NUMBERED_GATE", gate.c_str());
    SetEnvironmentVariableA("TOLVANE_NUMBERED_COUNT", std::to_string(perProcess).c_str());

    std::vector<PROCESS_INFORMATION> children;
    for (int i = 0; i < 2; ++i) {
        std::string command = testenv::ChildCommandLine("TakeNumberedNames");
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        children.push_back(pi);
    }
    // The pause makes an overlap likely but the result does not hang on it: the event stays set,
    // so a late child passes straight through.
    Sleep(300);  // both children are waiting at the gate
    SetEvent(event);
    for (auto& pi : children) {
        EXPECT_EQ(WaitForSingleObject(pi.hProcess, 120000), WAIT_OBJECT_0);
        // Starts at 1, so a failed query counts as a failure too.
        DWORD code = 1;
        GetExitCodeProcess(pi.hProcess, &code);
        EXPECT_EQ(code, 0u);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    CloseHandle(event);

    // Every file was created once, by one writer: 2 x perProcess files, each holding one process id.
    std::set<std::string> owners;
    int files = 0;
    WIN32_FIND_DATAA found;
    // The pattern leaves out the counter file in the same folder.
    const HANDLE search = FindFirstFileA((dir.Path() + "\\FXG*.MSG").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do {
        ++files;
        const std::string content = testenv::ReadFileBytes(dir.File(found.cFileName));
        EXPECT_FALSE(content.empty()) << found.cFileName;
        EXPECT_EQ(content.find_first_not_of("0123456789"), std::string::npos) << found.cFileName << ": " << content;
        owners.insert(content);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // 2 * 150 = 300. A number given to both writers would leave fewer files.
    EXPECT_EQ(files, 2 * perProcess);
    // A file holding both ids in a row would also be all digits, but it would count here as a
    // third owner.
    EXPECT_EQ(owners.size(), 2u);
}

}  // namespace
