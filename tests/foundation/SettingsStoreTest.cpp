/*
 * Checks a settings store against a real INI file: raw values go in with the fixture's Put, the
 * store's getters and setters act on them, and Ini reads back what the file then holds. The store
 * is built by the first call of Store(), and building it already writes defaults and moves former
 * keys, so whatever it must find at start-up has to be Put before that call. Later Puts are seen
 * too, since the getters pick up values changed after the store was built. Except where the
 * default or the migration of the cover directory is itself under test, PutCoverDirectory comes
 * first and keeps that folder inside the temporary one.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "KVClient/foundation/PathText.h"
#include "KVClient/foundation/PersonalInfo.h"
#include "SettingsFixture.h"

namespace {

bool IsDir(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so without the first
    // test a missing path would count as a directory.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

using SettingsStoreTest = SettingsFixture;

TEST_F(SettingsStoreTest, FreshFileHoldsEveryStartUpDefault) {
    // Proves that the values below come from the store: the fixture has set the paths, but nothing
    // has created the file yet.
    ASSERT_EQ(GetFileAttributesA(ini_.c_str()), INVALID_FILE_ATTRIBUTES);
    Store();
    static const struct {
        const char* section;
        const char* key;
        const char* value;
    } expected[] = {
        {"Version", "Version", "7.2.2"},   {"Ports", "SmtpOut", "25"},      {"MailServer", "Server", "localhost"},
        {"Timeouts", "Tcp", "10"},         {"Timeouts", "Connect", "30"},   {"Timeouts", "Protocol", "30"},
        {"Limits", "MaxRcptsPerMessage", "10"}, {"Directories", "CoverPages", "C:\\Pellinor\\Covers\\"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.key);
        EXPECT_EQ(Ini(e.section, e.key), e.value);
    }
    EXPECT_EQ(Ini("Directories", "Rfc822"), queue_);
    EXPECT_TRUE(IsDir(queue_));
    EXPECT_TRUE(IsDir("C:\\Pellinor\\Covers"));
    EXPECT_TRUE(Store().QueueDirectoryExists());
    EXPECT_EQ(std::string(Store().GetQueueDirectory()), queue_);
}

// A former value that is not empty wins over one already under Personal ("Ann Smith" replaces "old
// name"), while an empty one leaves the present value. The former key is deleted in both cases.
TEST_F(SettingsStoreTest, FormerKeysMoveToPersonalAndAreDeleted) {
    PutCoverDirectory();
    Put("Domain", "RealName", "Ann Smith");
    Put("Domain", "EmailAddress", "");
    Put("Personal", "RealName", "old name");
    Put("Personal", "Email", "kept@example.com");
    Put("Version", "ServicePack", "3");
    Put("Files", "Phonebook", "x.pbk");
    Store();
    EXPECT_EQ(Ini("Personal", "RealName"), "Ann Smith");
    EXPECT_EQ(Ini("Personal", "Email"), "kept@example.com");  // an empty former value moves nothing
    EXPECT_EQ(Ini("Domain", "RealName"), "<missing>");
    EXPECT_EQ(Ini("Domain", "EmailAddress"), "<missing>");
    EXPECT_EQ(Ini("Version", "ServicePack"), "<missing>");
    EXPECT_EQ(Ini("Files", "Phonebook"), "<missing>");
}

TEST_F(SettingsStoreTest, RootCoverPageDirectoryIsMigratedUpperCased) {
    // No PutCoverDirectory here: a CoverPages value would make the store drop the former key
    // instead of moving it. The folder is lower-cased first so that the upper-casing shows.
    std::string root = dir_.File("oldcovers");
    CharLowerBuffA(root.data(), static_cast<DWORD>(root.size()));
    Put("Directories", "RootCoverPageDirectory", root.c_str());
    std::string upper = root;
    CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
    EXPECT_EQ(std::string(Store().GetCoverPagesDirectory()), upper + "\\Covers\\");
    EXPECT_EQ(Ini("Directories", "RootCoverPageDirectory"), "<missing>");
    EXPECT_TRUE(IsDir(upper + "\\Covers"));

    // A former value as long as its read allows (254 characters) moves without overflow.
    const std::string longRoot = "C:\\" + std::string(251, 'a');
    // The move above left a CoverPages value, which has to go before the former key is considered
    // again.
    Put("Directories", "CoverPages", "<delete>");
    Put("Directories", "RootCoverPageDirectory", longRoot.c_str());
    std::string longUpper = longRoot;
    CharUpperBuffA(longUpper.data(), static_cast<DWORD>(longUpper.size()));
    // 3 + 251 = 254 characters, and "\Covers\" adds 8, so the result has 262, more than MAX_PATH.
    // Just the text is compared, not the folder.
    EXPECT_EQ(std::string(Store().GetCoverPagesDirectory()), longUpper + "\\Covers\\");

    // A CoverPages value present drops the former key unread.
    Put("Directories", "RootCoverPageDirectory", "c:\\ignored");
    Put("Directories", "CoverPages", "D:\\Covers");
    EXPECT_STREQ(Store().GetCoverPagesDirectory(), "D:\\Covers\\");
    EXPECT_EQ(Ini("Directories", "RootCoverPageDirectory"), "<missing>");
    // An empty value still counts as present: no default replaces it, and the result is the
    // appended backslash alone.
    Put("Directories", "CoverPages", "");
    EXPECT_STREQ(Store().GetCoverPagesDirectory(), "\\");
}

TEST_F(SettingsStoreTest, SetCoverPagesDirectoryLeavesTheCallersTextAlone) {
    PutCoverDirectory();
    const std::string target = dir_.File("new covers");
    // Writable, with room behind the text, so a setter that appended its backslash in place would
    // change it and fail the comparison.
    char exact[512];
    strcpy(exact, target.c_str());
    Store().SetCoverPagesDirectory(exact);
    EXPECT_EQ(std::string(exact), target);
    EXPECT_EQ(Ini("Directories", "CoverPages"), target + "\\");
    EXPECT_TRUE(IsDir(target));
}

TEST_F(SettingsStoreTest, BackslashTestLooksAtCharactersNotBytes) {
    // The bytes 95 5C form one character in code page 932; under a single-byte code page the
    // second would be a real backslash and the expectations would not hold.
    ASSERT_EQ(GetACP(), 932u);
    EXPECT_TRUE(EndsWithBackslash("C:\\x\\"));
    EXPECT_FALSE(EndsWithBackslash("C:\\x\\\x95\x5c"));  // trail byte 0x5C of a double-byte character
    EXPECT_FALSE(EndsWithBackslash(""));
    std::string path = "C:\\\x95\x5c";
    AppendBackslash(path);
    EXPECT_EQ(path, "C:\\\x95\x5c\\");
}

// The default "Yes" applies to a missing key, not to an empty one, which reads false. "true" is
// false too, because its first letter is not a Y.
TEST_F(SettingsStoreTest, GetBoolReadsOnlyTheFirstLetter) {
    PutCoverDirectory();
    static const struct {
        const char* value;
        bool expected;
    } cases[] = {
        {"yes", true}, {"YES", true}, {"Y", true}, {"yup", true},
        {"No", false}, {"", false},   {"true", false}, {"1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Put("FaxParms", "AutoExit", c.value);
        EXPECT_EQ(Store().GetBool("FaxParms", "AutoExit", "Yes"), c.expected);
    }
    EXPECT_TRUE(Store().GetBool("FaxParms", "Missing", "Yes"));
    Store().SetBool("FaxParms", "AutoExit", true);
    EXPECT_EQ(Ini("FaxParms", "AutoExit"), "Yes");
    Store().SetBool("FaxParms", "AutoExit", false);
    EXPECT_EQ(Ini("FaxParms", "AutoExit"), "No");
}

// Text is read up to the first character that is no digit, so " 12ab" gives 12 and "x" gives 0.
// The redial count is then raised to at least 1 (-3 becomes 1), while the minutes keep 0 and
// negative values.
TEST_F(SettingsStoreTest, IntegerGetters) {
    PutCoverDirectory();
    static const struct {
        const char* value;
        int redial;
        int plain;
    } cases[] = {
        {"0", 1, 0}, {"-3", 1, -3}, {"x", 1, 0}, {" 12ab", 12, 12}, {"+7", 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Put("RAS", "RedialAttempts", c.value);
        EXPECT_EQ(Store().GetRedialAttempts(), c.redial);
        Put("RAS", "MinutesActive", c.value);
        EXPECT_EQ(Store().GetMinutesActive(), c.plain);
    }
    Put("Limits", "MaxRcptsPerMessage", "0");
    EXPECT_EQ(Store().GetMaxRcptsPerMessage(), 0);
    EXPECT_EQ(Store().GetSmtpPort(), 25);
    Store().SetSmtpPort("2525");
    EXPECT_EQ(Store().GetSmtpPort(), 2525);
}

TEST_F(SettingsStoreTest, PresentButEmptyKeysReadEmptyAndReadSizesCut) {
    PutCoverDirectory();
    // Put before the store is built: start-up fills in missing keys, but must not replace an empty
    // one by "localhost".
    Put("MailServer", "Server", "");
    Store();
    EXPECT_STREQ(Store().GetMailServer(), "");
    EXPECT_EQ(Ini("MailServer", "Server"), "");
    EXPECT_STREQ(Store().GetCharSet(), "us-ascii");
    Put("FaxParms", "LastPriority", "123456");
    // The read has 5 bytes including the terminator, which leaves 4 characters.
    EXPECT_STREQ(Store().GetLastPriority(), "1234");
    Put("FaxParms", "AutoExtractKey", std::string(40, 'k').c_str());
    EXPECT_EQ(strlen(Store().GetAutoExtractKey()), 31u);
}

TEST_F(SettingsStoreTest, ResultsShareOneBuffer) {
    PutCoverDirectory();
    Store().SetMailServer("mail.example.com");
    Store().SetServerAddress("fax@example.com");
    const char* first = Store().GetMailServer();
    Store().GetServerAddress();
    // The second getter has overwritten the text the first pointer refers to, so a caller needing
    // both values must copy the first before the next call.
    EXPECT_STREQ(first, "fax@example.com");
    // A setter may take a getter's result.
    Store().SetLastFaxNumber(Store().GetMailServer());
    EXPECT_EQ(Ini("FaxParms", "LastFaxNumber"), "mail.example.com");
}

TEST_F(SettingsStoreTest, PickupDirectoryGetsItsBackslash) {
    PutCoverDirectory();
    Store().SetServerRfc822Path("D:\\Drop");
    EXPECT_STREQ(Store().GetServerRfc822Path(), "D:\\Drop\\");
    // Unlike the cover directory, an empty path stays empty and does not become "\".
    Store().SetServerRfc822Path("");
    EXPECT_STREQ(Store().GetServerRfc822Path(), "");
}

// Works on the real HKEY_LOCAL_MACHINE, so the run needs write access there; the closing call with
// false takes the entry out again.
TEST_F(SettingsStoreTest, StillImageRegistration) {
    PutCoverDirectory();
    ASSERT_EQ(Store().RegisterStillImage(true), 0);
    EXPECT_TRUE(Store().IsStillImageRegistered());
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                            "Software\\Microsoft\\Windows\\CurrentVersion\\StillImage\\Registered Applications", 0,
                            KEY_QUERY_VALUE, &key),
              ERROR_SUCCESS);
    // Zero-filled because RegQueryValueExA does not promise a terminator; a failed read leaves an
    // empty string.
    char value[600] = {};
    DWORD size = sizeof value;
    RegQueryValueExA(key, "Pellinor", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    EXPECT_EQ(std::string(value), "\"" + dir_.Path() + "\\Tolvane.exe\" /StiDevice:%1 /StiEvent:%2");
    EXPECT_EQ(Store().RegisterStillImage(false), 0);
    EXPECT_FALSE(Store().IsStillImageRegistered());
}

}  // namespace

namespace {

// Every value the store writes is one line: a pasted line break cannot add a line (a key or a
// section) of its own to the file. The file is read back by its bytes.
TEST_F(SettingsStoreTest, ValuesWrittenToTheFileAreOneLine) {
    PutCoverDirectory();
    Store().SetLastFaxSubject("subject\r\n[Injected]\r\nKey=1");
    Store().SetMailServer("host\rPRIORITY: 1");
    Store().WriteText("Personal", "ContactsProvider", "tool\nBCC: someone");
    PersonalInfo info{};
    info.Load(Store());
    strcpy(info.BillingCode, "BILL\r\nPRIORITY: 100");
    info.Save(Store());

    const std::string file = testenv::ReadFileBytes(ini_);
    // Each CR and each LF becomes one blank: "\r\n" gives two, a lone "\r" or "\n" gives one.
    static const char* const lines[] = {
        "LastFaxSubject=subject  [Injected]  Key=1\r\n",
        "Server=host PRIORITY: 1\r\n",
        "ContactsProvider=tool BCC: someone\r\n",
        "BillingCode=BILL  PRIORITY: 100\r\n",
    };
    for (const char* line : lines)
        EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
    // The leading line feed matters: "PRIORITY: 1" is rightly in the file within the Server line,
    // and must just not begin a line.
    for (const char* stray : {"\nPRIORITY: 100", "\n[Injected]", "\nKey=1", "\nPRIORITY: 1", "\nBCC: someone"})
        EXPECT_EQ(file.find(stray), std::string::npos) << stray << "\n" << file;
    EXPECT_EQ(Ini("Personal", "BillingCode"), "BILL  PRIORITY: 100");
    EXPECT_EQ(Ini("Injected", "Key"), "<missing>");
}

}  // namespace
