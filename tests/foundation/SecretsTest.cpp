#include <gtest/gtest.h>
#include <windows.h>
#include <wincrypt.h>

#include <cstring>
#include <string>

#include "KVClient/foundation/PasswordScrambler.h"
#include "KVClient/foundation/PersonalInfo.h"
#include "SettingsFixture.h"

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

class SecretsTest : public SettingsFixture {
protected:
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

// A value in the stored form of earlier versions, protected for the current user only, made here
// with the platform's own calls: marker "*P1*", then the base64 of the blob.
std::string UserProtected(const std::string& plain) {
    static const char entropyText[] = "Tolvane client stored secret";
    DATA_BLOB in{static_cast<DWORD>(plain.size()), reinterpret_cast<BYTE*>(const_cast<char*>(plain.data()))};
    DATA_BLOB entropy{sizeof entropyText - 1, reinterpret_cast<BYTE*>(const_cast<char*>(entropyText))};
    DATA_BLOB out{};
    if (!CryptProtectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return {};
    DWORD size = 0;
    CryptBinaryToStringA(out.pbData, out.cbData, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, nullptr, &size);
    std::string text(size, '\0');
    CryptBinaryToStringA(out.pbData, out.cbData, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, text.data(), &size);
    text.resize(size);
    LocalFree(out.pbData);
    return "*P1*" + text;
}

TEST_F(SecretsTest, UserProtectedValueStillReadsAndIsRewrittenForTheMachine) {
    const std::string old = UserProtected("user pw");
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

}  // namespace
