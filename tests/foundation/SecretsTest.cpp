#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <wincrypt.h>

#include <cstring>
#include <string>
#include <vector>

#include "KVClient/foundation/PasswordScrambler.h"
#include "KVClient/foundation/PersonalInfo.h"
#include "KVClient/foundation/WorkingWindow.h"
#include "SettingsFixture.h"
#include "support/StoredSecret.h"
#include "support/TestWindow.h"

namespace {

std::string Scrambled(const std::string& plain) {
    std::string buffer(plain.size() * 2 + 8, '\0');
    memcpy(buffer.data(), plain.c_str(), plain.size() + 1);
    return ScrambleString(buffer.data());
}

std::string Unscrambled(std::string stored) {
    stored.push_back('\0');
    return UnscrambleString(stored.data());
}

bool IsBase64Text(const std::string& s) {
    return s.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=") == std::string::npos;
}

TEST(PasswordScrambler, RoundTripsEveryLengthAndByte) {
    for (size_t n = 1; n <= 189; ++n) {
        std::string value;
        for (size_t i = 0; i < n; ++i)
            value += static_cast<char>(1 + (i * 37 + n) % 255);  // bytes above 127 included
        SCOPED_TRACE(n);
        const std::string stored = Scrambled(value);
        ASSERT_TRUE(IsBase64Text(stored));
        ASSERT_EQ(stored.size() % 4, 0u);
        ASSERT_LE(stored.size(), 252u);
        ASSERT_EQ(stored.back() == '=', n % 3 != 0);
        ASSERT_EQ(Unscrambled(stored), value);
    }
    EXPECT_EQ(Scrambled(""), "");
    EXPECT_EQ(Unscrambled(""), "");
    EXPECT_EQ(Scrambled("same"), Scrambled("same"));  // each value starts at key byte 0
    const std::string kanji = "\x95\x5c\x8e\xa6";     // double-byte characters
    EXPECT_EQ(Unscrambled(Scrambled(kanji)), kanji);
}

TEST(PasswordScrambler, KeyIsFixedBytesWhateverTheCodePage) {
    EXPECT_EQ(strlen(ScramblerKey()), 104u);
    // A stored form written by any build of the client reads back in every code page.
    EXPECT_EQ(Scrambled("secret"), "h9aYM/P8");
    EXPECT_EQ(Unscrambled("h9aYM/P8"), "secret");
    // Spaces and line breaks inserted by hand are skipped.
    EXPECT_EQ(Unscrambled("h9a YM\r\n/P8"), "secret");
}

// A shared INI file: outside the user's profile (in the build folder), so its secrets are protected
// for the machine.
class SecretsTest : public SettingsFixture {
protected:
    SecretsTest() : SettingsFixture(testenv::BinaryDir()) {}
    void SetUp() override {
        SettingsFixture::SetUp();
        PutCoverDirectory();
    }
    bool IsProtected(const std::string& stored) { return stored.rfind("*P2*", 0) == 0; }
};

TEST_F(SecretsTest, ProtectedRoundTripForEverySecret) {
    static const struct {
        const char* section;
        const char* key;
        void (SettingsStore::*set)(const char*);
        const char* (SettingsStore::*get)();
    } secrets[] = {
        {"Security", "FaxPassword", &SettingsStore::SetFaxPassword, &SettingsStore::GetFaxPassword},
        {"FaxParms", "AUTHLogon", &SettingsStore::SetAuthLogon, &SettingsStore::GetAuthLogon},
        {"FaxParms", "AUTHPassword", &SettingsStore::SetAuthPassword, &SettingsStore::GetAuthPassword},
        {"RAS", "LogonName", &SettingsStore::SetRasLogonName, &SettingsStore::GetRasLogonName},
        {"RAS", "LogonPassword", &SettingsStore::SetRasLogonPassword, &SettingsStore::GetRasLogonPassword},
    };
    const std::string longValue = std::string(185, 'x') + "\x95\x5c\x8e\xa6";  // 189 bytes
    for (const auto& s : secrets) {
        SCOPED_TRACE(s.key);
        const std::string plain = std::string("pw for ") + s.key;
        (Store().*s.set)(plain.c_str());
        const std::string stored = Ini(s.section, s.key);
        EXPECT_TRUE(IsProtected(stored)) << stored;
        EXPECT_EQ(stored.find(plain), std::string::npos);
        EXPECT_EQ((Store().*s.get)(), plain);

        (Store().*s.set)(longValue.c_str());
        EXPECT_GT(Ini(s.section, s.key).size(), 254u);  // longer than the former reads
        EXPECT_EQ((Store().*s.get)(), longValue);

        // Longer values are cut to 189 bytes, never inside a double-byte character.
        (Store().*s.set)((std::string(188, 'y') + "\x95\x5c").c_str());
        EXPECT_EQ((Store().*s.get)(), std::string(188, 'y'));

        (Store().*s.set)("");
        EXPECT_EQ(Ini(s.section, s.key), "");
        EXPECT_STREQ((Store().*s.get)(), "");
    }
}

TEST_F(SecretsTest, ScrambledFormIsReadAndConvertedAtTheFirstRead) {
    Put("FaxParms", "AUTHPassword", Scrambled("old secret").c_str());
    EXPECT_STREQ(Store().GetAuthPassword(), "old secret");
    EXPECT_TRUE(IsProtected(Ini("FaxParms", "AUTHPassword")));
    EXPECT_STREQ(Store().GetAuthPassword(), "old secret");
}

TEST_F(SecretsTest, LegacyPlainValueWithItsFlagIsConverted) {
    Put("Security", "FaxPassword", "plain pw");
    Put("Security", "EncryptPassword", "yes");
    EXPECT_STREQ(Store().GetFaxPassword(), "plain pw");
    EXPECT_TRUE(IsProtected(Ini("Security", "FaxPassword")));
    EXPECT_EQ(Ini("Security", "EncryptPassword"), "<missing>");
    EXPECT_STREQ(Store().GetFaxPassword(), "plain pw");

    // "Y" alone is not the flag: the value is taken for a scrambled one and the flag stays.
    Put("RAS", "LogonName", Scrambled("dialer").c_str());
    Put("RAS", "EncryptName", "Y");
    EXPECT_STREQ(Store().GetRasLogonName(), "dialer");
    EXPECT_EQ(Ini("RAS", "EncryptName"), "Y");
}

// A value protected by the platform's own call, as "*P2*" (for the machine) or "*P1*" (for the
// user) and the base64 of the blob.
std::string ProtectedWith(const std::string& plain, bool machine) {
    static const char entropyText[] = "Tolvane client stored secret";
    DATA_BLOB in{static_cast<DWORD>(plain.size()), reinterpret_cast<BYTE*>(const_cast<char*>(plain.data()))};
    DATA_BLOB entropy{sizeof entropyText - 1, reinterpret_cast<BYTE*>(const_cast<char*>(entropyText))};
    DATA_BLOB out{};
    if (!CryptProtectData(&in, nullptr, &entropy, nullptr, nullptr,
                          CRYPTPROTECT_UI_FORBIDDEN | (machine ? CRYPTPROTECT_LOCAL_MACHINE : 0), &out))
        return {};
    DWORD size = 0;
    CryptBinaryToStringA(out.pbData, out.cbData, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, nullptr, &size);
    std::string text(size, '\0');
    CryptBinaryToStringA(out.pbData, out.cbData, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, text.data(), &size);
    text.resize(size);
    LocalFree(out.pbData);
    return (machine ? "*P2*" : "*P1*") + text;
}

TEST_F(SecretsTest, UserProtectedValueStillReadsAndIsRewrittenForTheMachine) {
    const std::string old = ProtectedWith("user pw", false);  // protected for the user
    ASSERT_FALSE(old.empty());
    Put("RAS", "LogonPassword", old.c_str());
    EXPECT_STREQ(Store().GetRasLogonPassword(), "user pw");
    const std::string rewritten = Ini("RAS", "LogonPassword");
    EXPECT_TRUE(IsProtected(rewritten)) << rewritten;
    EXPECT_EQ(rewritten.find("user pw"), std::string::npos);
    EXPECT_STREQ(Store().GetRasLogonPassword(), "user pw");
}

TEST_F(SecretsTest, DamagedProtectedValueReadsEmptyAndStaysUntilReplaced) {
    const std::string damaged = "*P1*AAAAbm90IGEgYmxvYg==";
    Put("FaxParms", "AUTHLogon", damaged.c_str());
    EXPECT_STREQ(Store().GetAuthLogon(), "");
    EXPECT_EQ(Ini("FaxParms", "AUTHLogon"), damaged);
    Put("FaxParms", "AUTHLogon", "*P1*");
    EXPECT_STREQ(Store().GetAuthLogon(), "");

    Store().SetAuthLogon("new user");
    EXPECT_STREQ(Store().GetAuthLogon(), "new user");
}

// Only a protected value this computer cannot unprotect is unreadable; an empty one, one stored
// here and the forms of earlier versions are readable. Each secret is asked for by its own key.
TEST_F(SecretsTest, ASecretIsUnreadableOnlyWhenItsProtectedFormCannotBeReadHere) {
    const std::string elsewhere = "*P2*AQAAANCMnd8BFdERjHoAwE/Cl+sBAAAAbm90IGhlcmU=";
    struct Case {
        const char* name;
        const char* stored;  // [FaxParms] AUTHPassword
        bool readable;
    };
    const Case cases[] = {
        {"missing", "<delete>", true},
        {"protected on another computer", elsewhere.c_str(), false},
        {"damaged", "*P1*AAAAbm90IGEgYmxvYg==", false},
        {"scrambled by an earlier version", "h9aYM/P8", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put("FaxParms", "AUTHPassword", c.stored);
        EXPECT_EQ(Store().IsSecretReadable(SecretId::AuthPassword), c.readable);
        EXPECT_TRUE(Store().IsSecretReadable(SecretId::AuthLogon)) << "another key";
    }
    Store().SetAuthPassword("set here");
    EXPECT_TRUE(Store().IsSecretReadable(SecretId::AuthPassword));
    Put("RAS", "LogonName", elsewhere.c_str());
    EXPECT_FALSE(Store().IsSecretReadable(SecretId::RasLogonName));
    EXPECT_TRUE(Store().IsSecretReadable(SecretId::RasLogonPassword));
}

TEST_F(SecretsTest, SetterTakesAnotherGettersResult) {
    Store().SetAuthPassword("old password");
    Store().SetAuthLogon("user name");
    Store().SetAuthPassword(Store().GetAuthLogon());
    EXPECT_STREQ(Store().GetAuthPassword(), "user name");
    Store().SetRasLogonPassword(Store().GetRasLogonPassword());  // its own result
    EXPECT_STREQ(Store().GetRasLogonPassword(), "");
}

// The store's getters share one result buffer: a reader that took a secret leaves none of it there.
TEST_F(SecretsTest, ReadingTheFaxPasswordLeavesNoCopyInTheSharedBuffer) {
    Store().SetFaxPassword("Zq9 shared secret");
    PersonalInfo info{};
    info.Load(Store());
    EXPECT_STREQ(info.FaxPassword, "Zq9 shared secret");
    const char* shared = Store().GetLastPriority();  // a read of 5 bytes into the same buffer
    EXPECT_EQ(std::string(shared, SettingsStore::kResultSize).find("shared secret"), std::string::npos);
}

TEST_F(SecretsTest, PersonalInfoLoadAndSave) {
    const std::string fullName(256, 'n');
    Put("Personal", "RealName", fullName.c_str());
    Put("Personal", "City", "Oslo");
    Put("Personal", "ZipCity", "True");
    Store().SetFaxPassword(std::string(40, 'p').c_str());
    PersonalInfo info{};
    info.Load(Store());
    EXPECT_EQ(std::string(info.RealName), fullName);  // a full field keeps its last character
    EXPECT_STREQ(info.City, "Oslo");
    EXPECT_STREQ(info.BillingCode, "<Default>");
    EXPECT_EQ(info.ZipCity, 1);
    EXPECT_EQ(std::string(info.FaxPassword), std::string(30, 'p'));

    static const struct {
        const char* text;
        uint16_t flag;
    } zip[] = {{"No", 0}, {"", 0}, {"yes", 1}, {"t", 1}, {"1", 0}};
    for (const auto& z : zip) {
        SCOPED_TRACE(z.text);
        Put("Personal", "ZipCity", z.text);
        info.Load(Store());
        EXPECT_EQ(info.ZipCity, z.flag);
    }

    strcpy(info.FaxPassword, "new pw");
    strcpy(info.Email, "ann@example.com");
    info.ZipCity = 1;
    info.Save(Store());
    EXPECT_STREQ(info.FaxPassword, "new pw");
    EXPECT_EQ(Ini("Personal", "Email"), "ann@example.com");
    EXPECT_EQ(Ini("Personal", "ZipCity"), "Yes");
    EXPECT_EQ(Ini("Personal", "BillingCode"), "<Default>");
    EXPECT_TRUE(IsProtected(Ini("Security", "FaxPassword")));
    PersonalInfo again{};
    again.Load(Store());
    EXPECT_STREQ(again.FaxPassword, "new pw");
}

// Every stored form of a secret under every state of its legacy flag, in a shared file. The
// protected forms are known by their marker whatever the flag says; a value in no known form (a
// plain value without its flag) is never rewritten, so setting its flag later still finds it.
TEST_F(SecretsTest, EachStoredFormUnderEachFlag) {
    const std::string machine = ProtectedWith("pw one", true);
    const std::string user = ProtectedWith("pw one", false);
    ASSERT_FALSE(machine.empty());
    ASSERT_FALSE(user.empty());
    const char* const kAny = nullptr;          // the plain value of a text in no known form is not checked
    const std::string kKept = "<kept>";        // the value stays byte for byte
    const std::string kMachine = "<machine>";  // rewritten protected for the machine
    static const struct Case {
        const char* flag;  // "<delete>": absent
        std::string stored;
        const char* plain;
        std::string after;
        const char* flagAfter;
    } cases[] = {
        {"<delete>", "", "", kKept, "<missing>"},
        {"<delete>", machine, "pw one", kKept, "<missing>"},
        {"<delete>", user, "pw one", kMachine, "<missing>"},
        {"<delete>", "h9aYM/P8", "secret", kMachine, "<missing>"},      // scrambled
        {"<delete>", "h9a YM/P8", "secret", kMachine, "<missing>"},     // scrambled, a blank typed in
        {"<delete>", "plain pw", kAny, kKept, "<missing>"},             // not base64
        {"<delete>", "abcd", kAny, kKept, "<missing>"},                 // base64, but no text inside
        {"<delete>", "Passw0rd", kAny, kKept, "<missing>"},             // base64, a control byte inside
        {"yes", "", "", kKept, "<missing>"},
        {"yes", machine, "pw one", kKept, "<missing>"},
        {"YES", user, "pw one", kMachine, "<missing>"},
        {"yes", "h9aYM/P8", "h9aYM/P8", kMachine, "<missing>"},         // the flag says plain
        {"yes", "plain pw", "plain pw", kMachine, "<missing>"},
        {"Y", machine, "pw one", kKept, "Y"},                           // "Y" is no flag
        {"Y", "h9aYM/P8", "secret", kMachine, "Y"},
        {"Y", "plain pw", kAny, kKept, "Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + " / " + c.stored);
        Put("Security", "FaxPassword", c.stored.c_str());
        Put("Security", "EncryptPassword", c.flag);
        const std::string plain = Store().GetFaxPassword();
        if (c.plain) {
            EXPECT_EQ(plain, c.plain);
        }
        const std::string after = Ini("Security", "FaxPassword");
        if (c.after == kKept) {
            EXPECT_EQ(after, c.stored);
        } else {
            EXPECT_TRUE(IsProtected(after)) << after;
            EXPECT_EQ(std::string(Store().GetFaxPassword()), plain) << "the rewritten form reads back";
        }
        EXPECT_EQ(Ini("Security", "EncryptPassword"), c.flagAfter);
    }

    // A plain value whose flag was missing at its first read is still there when the flag is set.
    Put("Security", "FaxPassword", "plain pw");
    Put("Security", "EncryptPassword", "<delete>");
    Store().GetFaxPassword();
    Put("Security", "EncryptPassword", "Yes");
    EXPECT_STREQ(Store().GetFaxPassword(), "plain pw");
    EXPECT_TRUE(IsProtected(Ini("Security", "FaxPassword")));
    EXPECT_STREQ(Store().GetFaxPassword(), "plain pw") << "and never again the protected text";
}

// The user's own INI file (under the user's profile, where the default roaming file lives): its
// secrets are protected for the user, so they go with the file to the user's other workstations.
class UserSecretsTest : public SettingsFixture {
protected:
    UserSecretsTest() : SettingsFixture(ProfileFolder()) {}
    void SetUp() override {
        SettingsFixture::SetUp();
        ASSERT_FALSE(dir_.Path().empty());
        PutCoverDirectory();
    }
    void TearDown() override {
        SetWorkingWindowHandle(nullptr);
        SettingsFixture::TearDown();
    }
    static std::string ProfileFolder() {
        char folder[MAX_PATH] = "";
        SHGetFolderPathA(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, folder);
        return folder;
    }
    static bool IsUserProtected(const std::string& stored) { return stored.rfind("*P1*", 0) == 0; }
};

TEST_F(UserSecretsTest, SecretsAreProtectedForTheUserAndTheMachinesFormIsConverted) {
    Store().SetAuthPassword("roaming pw");
    const std::string stored = Ini("FaxParms", "AUTHPassword");
    EXPECT_TRUE(IsUserProtected(stored)) << stored;
    EXPECT_EQ(stored.find("roaming pw"), std::string::npos);
    EXPECT_STREQ(Store().GetAuthPassword(), "roaming pw");

    // What the client stored so far (for the machine) still reads, and goes over to the user's form.
    Put("Security", "FaxPassword", ProtectedWith("machine pw", true).c_str());
    EXPECT_STREQ(Store().GetFaxPassword(), "machine pw");
    EXPECT_TRUE(IsUserProtected(Ini("Security", "FaxPassword")));
    EXPECT_STREQ(Store().GetFaxPassword(), "machine pw");

    Put("RAS", "LogonName", "h9aYM/P8");  // scrambled
    EXPECT_STREQ(Store().GetRasLogonName(), "secret");
    EXPECT_TRUE(IsUserProtected(Ini("RAS", "LogonName")));
}

// A secret protected on another workstation cannot be read here: it reads empty, the personal page
// saved unchanged leaves it, the working window hears of it once, and a new value replaces it.
TEST_F(UserSecretsTest, ASecretThatCannotBeReadHereIsKeptAndReportedOnce) {
    struct Heard {
        std::vector<WPARAM> secrets;
    } heard;
    HWND pane = testenv::CreateOwnedWindow(
        "SecretsTestPane",
        [](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
            if (msg == UM_SECRET_UNREADABLE)
                testenv::OwnerOf<Heard>(hwnd)->secrets.push_back(wp);
            return DefWindowProcA(hwnd, msg, wp, lp);
        },
        &heard);
    ASSERT_NE(pane, nullptr);
    SetParent(pane, HWND_MESSAGE);  // it only receives posted messages
    SetWorkingWindowHandle(pane);

    const std::string elsewhere = "*P2*AQAAANCMnd8BFdERjHoAwE/Cl+sBAAAAbm90IGhlcmU=";
    Put("Security", "FaxPassword", elsewhere.c_str());
    Put("Personal", "Email", "ann@example.com");
    PersonalInfo info{};
    info.Load(Store());
    EXPECT_STREQ(info.FaxPassword, "");
    info.Save(Store());
    EXPECT_EQ(Ini("Security", "FaxPassword"), elsewhere) << "a page saved unchanged keeps it";
    Store().SetFaxPassword("");
    EXPECT_EQ(Ini("Security", "FaxPassword"), elsewhere);
    Store().GetFaxPassword();
    MSG msg;
    while (PeekMessageA(&msg, pane, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_EQ(heard.secrets, std::vector<WPARAM>{0}) << "told once, about the fax password";

    strcpy(info.FaxPassword, "entered again");
    info.Save(Store());
    EXPECT_TRUE(IsUserProtected(Ini("Security", "FaxPassword")));
    EXPECT_STREQ(Store().GetFaxPassword(), "entered again");
    DestroyWindow(pane);
}

}  // namespace
