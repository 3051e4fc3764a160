#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/Registry.h"
#include "support/TestEnv.h"

namespace {

TEST(FileFunctions, ExistenceSizeAndDirectoryTree) {
    testenv::TempDir dir;
    const std::string file = dir.File("a.txt");
    ASSERT_TRUE(testenv::WriteFileBytes(file, std::string(1234, 'x')));
    EXPECT_TRUE(FileExists(file.c_str()));
    EXPECT_FALSE(IsDirectory(file.c_str()));
    EXPECT_TRUE(FileExists(dir.Path().c_str()));
    EXPECT_TRUE(IsDirectory(dir.Path().c_str()));
    EXPECT_FALSE(FileExists(dir.File("none").c_str()));
    EXPECT_EQ(GetFileSizeOf(file.c_str()), 1234u);
    EXPECT_EQ(GetFileSizeOf(dir.File("none").c_str()), 0u);

    // Readable while another handle has it open for writing.
    HANDLE writer = CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSizeOf(file.c_str()), 1234u);
    CloseHandle(writer);

    std::string deep = dir.File("one\\two\\\x95\x5c");  // a level named U+8868 (trail byte 0x5C)
    EXPECT_TRUE(CreateDirectoryTree(deep.c_str()));
    EXPECT_TRUE(IsDirectory(deep.c_str()));
    WIN32_FIND_DATAA found;  // nothing else made beside it (such as a level cut at the trail byte)
    HANDLE search = FindFirstFileA(dir.File("one\\two\\*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    std::string names;
    do {
        names += std::string(found.cFileName) + "|";
    } while (FindNextFileA(search, &found));
    FindClose(search);
    EXPECT_EQ(names, ".|..|\x95\x5c|");
    EXPECT_TRUE(CreateDirectoryTree((deep + "\\").c_str()));  // already there, with a trailing backslash
    EXPECT_FALSE(CreateDirectoryTree((file + "\\sub").c_str()));  // a file is in the way

    // A middle level whose last character has the trail byte 0x5C (a pickup folder named 受信ソ).
    const std::string juShinSo = "\x8e\xf3\x90\x4d\x83\x5c";
    EXPECT_TRUE(CreateDirectoryTree(dir.File("three\\" + juShinSo + "\\sub").c_str()));
    EXPECT_TRUE(IsDirectory(dir.File("three\\" + juShinSo + "\\sub").c_str()));
    names.clear();
    search = FindFirstFileA(dir.File("three\\*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do {
        names += std::string(found.cFileName) + "|";
    } while (FindNextFileA(search, &found));
    FindClose(search);
    EXPECT_EQ(names, ".|..|" + juShinSo + "|") << "no stray folder cut at the trail byte";
}

// Each test works under its own key of HKLM in the test prefix and deletes it afterwards.
class HklmKey : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = std::string("Software\\Tolvane Tests\\") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                "-" + std::to_string(GetCurrentProcessId());
    }
    void TearDown() override {
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, base_.c_str());
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Tolvane Tests");  // only when no other test still uses it
    }
    std::string base_;
};

TEST_F(HklmKey, StringsRoundTripUnderJoinedPaths) {
    EXPECT_EQ(JoinRegistryPath("Client", "Software\\X"), "Software\\X\\Client");
    EXPECT_EQ(JoinRegistryPath("", "Software\\X"), "Software\\X");

    ASSERT_TRUE(WriteHklmString("Client", "AppPath", "C:\\Program Files\\\x95\x5c", base_.c_str()));
    EXPECT_EQ(ReadHklmString("Client", "AppPath", "none", base_.c_str()), "C:\\Program Files\\\x95\x5c");
    ASSERT_TRUE(WriteHklmString("", "Empty", "", base_.c_str()));
    EXPECT_EQ(ReadHklmString("", "Empty", "default", base_.c_str()), "");
    EXPECT_EQ(ReadHklmString("", "Missing", "default", base_.c_str()), "default");
    EXPECT_EQ(ReadHklmString("NoSuchKey", "AppPath", "default", base_.c_str()), "default");

    // A stored text longer than the 1024-byte read gives the default.
    const std::string longText(1500, 'a');
    ASSERT_TRUE(WriteHklmString("", "Long", longText.c_str(), base_.c_str()));
    EXPECT_EQ(ReadHklmString("", "Long", "default", base_.c_str()), "default");

    // A key path beyond 259 characters is refused.
    EXPECT_FALSE(WriteHklmString(std::string(260, 'k').c_str(), "V", "x", base_.c_str()));
}

TEST_F(HklmKey, ValuesReportTheirByteCount) {
    const DWORD number = 0x01020304;
    ASSERT_TRUE(WriteHklmValue(base_.c_str(), "Number", REG_DWORD, &number, sizeof number));
    DWORD got = 0;
    EXPECT_EQ(ReadHklmValue(base_.c_str(), "Number", &got, sizeof got), 4);
    EXPECT_EQ(got, number);
    char small[2];
    ASSERT_TRUE(WriteHklmValue(base_.c_str(), "Text", REG_SZ, "abc", 4));
    EXPECT_EQ(ReadHklmValue(base_.c_str(), "Text", small, sizeof small), -1);  // does not fit
    char text[8];
    EXPECT_EQ(ReadHklmValue(base_.c_str(), "Text", text, sizeof text), 4);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(ReadHklmValue((base_ + "\\none").c_str(), "Text", text, sizeof text), -1);
}

}  // namespace
