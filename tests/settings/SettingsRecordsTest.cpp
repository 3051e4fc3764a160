// The pages' plain logic over their records: what each page corrects or refuses, and what it
// writes into the INI file (read back with the profile functions) and the registry.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "KVClient/app/settings/ClientSettings.h"
#include "KVClient/app/settings/PersonalSettings.h"
#include "KVClient/app/settings/RasSettings.h"
#include "KVClient/app/settings/ScannerSettings.h"
#include "KVClient/app/settings/ServerSettings.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "settings/SettingsWorld.h"
#include "support/TestEnv.h"

namespace {

// N is deduced from the field, so this takes real arrays and does not compile for a pointer. At
// most N - 1 characters are copied and the end is always terminated: longer text is cut, and an
// empty text empties the field.
template <size_t N>
void Set(char (&field)[N], const char* text) {
    lstrcpynA(field, text, N);
}

// A record that passes validation unchanged, so a test can spoil one field and know the cause of
// what follows. Fields not set here are zero, among them StartTls and VerifyTransfer.
ServerSettingsData GoodServer() {
    ServerSettingsData data{};
    Set(data.Server, "mail.example.test");
    Set(data.AuthLogon, "faxuser");
    Set(data.AuthPassword, "fax-secret");
    Set(data.Port, "25");
    Set(data.AccountAddress, "faxes@example.test");
    data.RequireAuth = 1;
    return data;
}

TEST(ServerSettingsValidation, AnEmptyServerIsRefusedWithThePagesMessage) {
    ServerSettingsData data = GoodServer();
    Set(data.Server, "");
    // A second fault that would be corrected to 25 if validation went on. It stays 0, which shows
    // that the server is checked before anything is changed.
    Set(data.Port, "0");
    std::string error;
    EXPECT_FALSE(ValidateServerSettings(data, error));
    EXPECT_EQ(error, testenv::Cp932("\xe3\x83\x81\xe3\x82\xa7\xe3\x83\x83\xe3\x82\xaf\xe3\x81\x99\xe3\x82\x8bPellinor\xe3\x81\xae\xe3\x83\xa1\xe3\x83\xbc\xe3\x83\xab\xe3\x82\xb5\xe3\x83\xbc\xe3\x83\x90\xe3\x82\x92\xe6\x8c\x87\xe5\xae\x9a\xe3\x81\x97\xe3\x81\xa6\xe3\x81\x8f\xe3\x81\xa0\xe3\x81\x95\xe3\x81\x84\xe3\x80\x82"));
    EXPECT_STREQ(data.Port, "0") << "a refused record is not corrected";
}

// A bad port is corrected without a message and never refuses the record. The limits are tried on
// both sides: 1 and 65535 stay, 0 and 65536 become 25. The value must be judged at full width,
// since 70000 cut to 16 bits would be 4464 and look valid. A good port keeps its text as typed, so
// " 2525" is not rewritten without its space.
TEST(ServerSettingsValidation, PortsThatNameNoTcpPortBecomeTheDefault) {
    const struct {
        const char* typed;
        const char* saved;
    } cases[] = {{"", "25"},         {"0", "25"},         {"-1", "25"},       {"abc", "25"},
                 {"70000", "25"},    {"65536", "25"},     {"99999999", "25"}, {"587", "587"},
                 {"1", "1"},         {"65535", "65535"},  {"465", "465"},     {" 2525", " 2525"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ServerSettingsData data = GoodServer();
        Set(data.Port, c.typed);
        std::string error;
        ASSERT_TRUE(ValidateServerSettings(data, error));
        EXPECT_STREQ(data.Port, c.saved);
        EXPECT_EQ(error, "");
    }
}

TEST(ServerSettingsValidation, AuthNeedsLogonAndPasswordAndAnEmptyAccountBecomesPellinor) {
    // AUTH stays on only in the row that has both a logon and a password. The last row shows that
    // AUTH already off stays off and that a missing password is then no matter.
    const struct {
        const char* logon;
        const char* password;
        uint16_t requireAuth;
        uint16_t kept;
    } cases[] = {{"faxuser", "", 1, 0}, {"", "fax-secret", 1, 0}, {"", "", 1, 0}, {"faxuser", "fax-secret", 1, 1},
                 {"faxuser", "", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.logon) + "/" + c.password);
        ServerSettingsData data = GoodServer();
        Set(data.AuthLogon, c.logon);
        Set(data.AuthPassword, c.password);
        // Emptied in each row, so the default account is seen to be filled in whether AUTH was
        // kept or dropped.
        Set(data.AccountAddress, "");
        data.RequireAuth = c.requireAuth;
        std::string error;
        ASSERT_TRUE(ValidateServerSettings(data, error));
        EXPECT_EQ(data.RequireAuth, c.kept);
        EXPECT_STREQ(data.AuthLogon, c.logon) << "the logon is kept either way";
        EXPECT_STREQ(data.AccountAddress, "Pellinor");
    }
}

using ServerSettingsStore = SettingsWorld;

// The record goes through the page's whole path: loaded from a file that lacks most keys, edited,
// validated, saved, and wiped at the end. The order matters, because saving writes what the record
// holds and the corrections come from validation.
TEST_F(ServerSettingsStore, SavedValuesAreWhatTheFileHoldsAndSecretsAreProtected) {
    Put("Domain", "PellinorPath", "Z:\\pickup");  // shown and saved with the backslash added
    ServerSettingsData data{};
    LoadServerSettings(data, Store());
    // The file has no such key yet, so this and the other values up to StartTls, the pickup
    // directory excepted, are the defaults for missing keys.
    EXPECT_STREQ(data.Server, "localhost");
    EXPECT_STREQ(data.Port, "25");
    EXPECT_STREQ(data.AccountAddress, "Pellinor");
    EXPECT_STREQ(data.PickupDirectory, "Z:\\pickup\\");
    EXPECT_EQ(data.VerifyTransfer, 1);
    EXPECT_EQ(data.RequireAuth, 0);
    EXPECT_EQ(data.StartTls, 1);

    Set(data.Server, "mail.example.test");
    Set(data.AuthLogon, "faxuser");
    Set(data.AuthPassword, "");  // AUTH without a password: switched off, the logon still saved
    Set(data.Port, "587");
    data.RequireAuth = 1;
    data.VerifyTransfer = 0;
    data.StartTls = 0;
    std::string error;
    // This turns RequireAuth from 1 to 0 because the password is empty; the No expected in the
    // file below depends on it.
    ASSERT_TRUE(ValidateServerSettings(data, error));
    SaveServerSettings(data, Store());
    ExpectIni({
        {"MailServer", "Server", "mail.example.test"},
        {"Ports", "SmtpOut", "587"},
        {"Domain", "PellinorAddress", "Pellinor"},
        {"Domain", "PellinorPath", "Z:\\pickup\\"},
        {"FaxParms", "RequireAUTH", "No"},
        {"FaxParms", "VerifyTransfer", "No"},
        {"MailServer", "SSLSendWithSTARTTLS", "No"},
    });
    EXPECT_TRUE(StoredProtected(Ini("FaxParms", "AUTHLogon"), "faxuser"));
    // Reading through the store gives the plain logon back, so the protection can be undone by the
    // program itself.
    EXPECT_EQ(std::string(Store().GetAuthLogon()), "faxuser");

    // RequireAuth is still 0 from the validation above, so this also shows that the password is
    // saved while AUTH is off.
    Set(data.AuthPassword, "fax-secret");
    SaveServerSettings(data, Store());
    EXPECT_TRUE(StoredProtected(Ini("FaxParms", "AUTHPassword"), "fax-secret"));
    WipeServerSecrets(data);
    // The length is given so that the whole array is compared. A string comparison would stop at
    // the first zero and miss characters left behind it.
    EXPECT_EQ(std::string(data.AuthPassword, sizeof data.AuthPassword), std::string(sizeof data.AuthPassword, '\0'));
    EXPECT_EQ(std::string(data.AuthLogon, sizeof data.AuthLogon), std::string(sizeof data.AuthLogon, '\0'));
}

TEST(DialUpSettingsValidation, AttemptsWaitAndMinutesAreCorrected) {
    // Attempts that are not a positive number become 1. A negative wait becomes 120, yet a wait of
    // 0 is kept. Negative minutes become 0 for a timed session only: -5 turns into 0 with timed at
    // 1 and stays -5 with timed at 0. Large values such as 9999 pass unchanged.
    const struct {
        const char* attempts;
        const char* wait;
        const char* minutes;
        uint16_t timed;
        const char* savedAttempts;
        const char* savedWait;
        const char* savedMinutes;
    } cases[] = {
        {"0", "60", "0", 1, "1", "60", "0"},     {"", "60", "0", 1, "1", "60", "0"},
        {"x", "60", "0", 1, "1", "60", "0"},     {"-3", "60", "0", 1, "1", "60", "0"},
        {"3", "-1", "0", 1, "3", "120", "0"},    {"3", "0", "0", 1, "3", "0", "0"},
        {"1", "60", "-5", 1, "1", "60", "0"},    {"1", "60", "-5", 0, "1", "60", "-5"},
        {"99", "9999", "15", 1, "99", "9999", "15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.attempts) + "/" + c.wait + "/" + c.minutes);
        RasSettingsData data{};
        Set(data.Attempts, c.attempts);
        Set(data.Wait, c.wait);
        Set(data.Minutes, c.minutes);
        data.TimedSession = c.timed;
        // The two session kinds exclude each other, so a row that is not timed is a keep-alive
        // one.
        data.KeepAlive = c.timed ? 0 : 1;
        CorrectRasSettings(data);
        EXPECT_STREQ(data.Attempts, c.savedAttempts);
        EXPECT_STREQ(data.Wait, c.savedWait);
        EXPECT_STREQ(data.Minutes, c.savedMinutes);
    }
}

TEST(DialUpSettingsValidation, TheStoredProfileSelectsTheFirstEntryItBegins) {
    // An entry matches when it begins with the stored text, whatever the case, and the first match
    // wins: "Office" picks "office line" at 0 although an exact "Office" stands at 1. It does not
    // work the other way round, so a stored "Home office" does not match the shorter "Home". The
    // result is -1 when nothing matches or the list is empty.
    const struct {
        std::vector<std::string> entries;
        const char* stored;
        int selected;
    } cases[] = {
        {{"office line", "Office"}, "Office", 0},
        {{"Home", "Office"}, "office", 1},
        {{"Home", "Office"}, "", -1},  // an empty profile is no choice, not the first entry
        {{"Home", "Office"}, "Work", -1},
        {{"Home"}, "Home office", -1},
        {{}, "Office", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(ProfileIndexFor(c.entries, c.stored), c.selected);
    }
}

// Dialling first needs an entry to dial; without dialling no entry is needed.
TEST(DialUpSettingsValidation, ConnectFirstWithNoProfileChosenIsRefused) {
    // A selection of -1 means no entry is chosen. The second row shows that having entries is not
    // enough, and the last that the same empty list is accepted once ConnectFirst is 0.
    const struct {
        uint16_t connectFirst;
        std::vector<std::string> entries;
        int selected;
        bool accepted;
    } cases[] = {
        {1, {}, -1, false},
        {1, {"Home", "Office"}, -1, false},
        {1, {"Home", "Office"}, 1, true},
        {0, {}, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.connectFirst << " " << c.entries.size() << " " << c.selected);
        RasSettingsData data{};
        data.ConnectFirst = c.connectFirst;
        for (const std::string& entry : c.entries)
            data.Profiles.AddString(entry);
        // The index is set directly, so a row can have entries with none of them chosen.
        data.Profiles.SelIndex = c.selected;
        std::string error;
        EXPECT_EQ(CheckRasProfile(data, error), c.accepted);
        EXPECT_EQ(error.empty(), c.accepted) << "a refusal has its message";
    }
}

using DialUpSettingsStore = SettingsWorld;

// Loads the defaults, saves an edited record and then saves it again with no profile.
// CorrectRasSettings and CheckRasProfile are not called, so the file shows what saving does by
// itself.
TEST_F(DialUpSettingsStore, SavedValuesAreWhatTheFileHolds) {
    RasSettingsData data{};
    LoadRasSettings(data, Store());
    EXPECT_EQ(data.ConnectFirst, 0);
    EXPECT_STREQ(data.Attempts, "1");
    EXPECT_STREQ(data.Wait, "60");
    EXPECT_STREQ(data.Minutes, "0");
    EXPECT_EQ(data.KeepAlive, 0);
    EXPECT_EQ(data.TimedSession, 1);

    data.ConnectFirst = 1;
    Set(data.Attempts, "3");
    Set(data.Minutes, "5");
    data.Profiles.AddString("Home");
    // The second argument makes this entry the selected one, and its text, not its position, is
    // what HostProfile receives.
    data.Profiles.AddString("Office", true);
    Set(data.LogonName, "dialer");
    Set(data.LogonPassword, "line-secret");
    // Wait was not edited, so its loaded default of 60 is written out as well.
    SaveRasSettings(data, Store());
    ExpectIni({
        {"RAS", "ConnectFirst", "Yes"},
        {"RAS", "KeepAlive", "No"},
        {"RAS", "TimedSession", "Yes"},
        {"RAS", "RedialAttempts", "3"},
        {"RAS", "WaitForConnect", "60"},
        {"RAS", "MinutesActive", "5"},
        {"RAS", "HostProfile", "Office"},
    });
    EXPECT_TRUE(StoredProtected(Ini("RAS", "LogonName"), "dialer"));
    EXPECT_TRUE(StoredProtected(Ini("RAS", "LogonPassword"), "line-secret"));

    // The index and the selected text are separate fields, so both are cleared to describe a list
    // without a choice. The save must then replace the Office written before.
    data.Profiles.SelIndex = -1;
    data.Profiles.Selection.clear();
    SaveRasSettings(data, Store());
    EXPECT_EQ(Ini("RAS", "HostProfile"), "") << "no entry chosen";
}

using ClientSettingsStore = SettingsWorld;

// A missing key and an empty one mean different things: the first gives the default keyword, the
// second a keyword the user removed. Saving must therefore write an emptied keyword as an empty
// value, or the default would return at the next load.
TEST_F(ClientSettingsStore, KeywordsLoadTheirDefaultsAndAnEmptiedOneIsWrittenEmpty) {
    ClientSettingsData data{};
    LoadClientSettings(data, Store());
    EXPECT_STREQ(data.FaxKeyword, "FAXTO:");
    EXPECT_STREQ(data.EmailKeyword, "EMAILTO:");
    EXPECT_STREQ(data.NameKeyword, "NAME:");
    EXPECT_STREQ(data.CompanyKeyword, "COMPANY:");
    EXPECT_STREQ(data.SubjectKeyword, "SUBJECT:");
    EXPECT_STREQ(data.CommentsKeyword, "BODY:");
    // The flags are 0 or 1, so a sum of 0 means that all four are off.
    EXPECT_EQ(data.SaveSettings + data.SaveSubject + data.AutoExit + data.EachPageSeparate, 0);

    Set(data.SubjectKeyword, "");
    Set(data.FaxKeyword, "FAX NUMBER:");
    data.SaveSettings = 1;
    data.EachPageSeparate = 1;
    SaveClientSettings(data, Store());
    ExpectIni({
        {"FaxParms", "AutoExtractSubject", ""},
        {"FaxParms", "AutoExtractKey", "FAX NUMBER:"},
        {"FaxParms", "SaveSettings", "Yes"},
        {"FaxParms", "SaveSubject", "No"},
        {"FaxParms", "AutoExit", "No"},
        {"FaxParms", "EachPageSeparate", "Yes"},
    });
    // A fresh record, so the empty keyword checked below can only come from the file or from the
    // zeroed start, not from the edits above.
    ClientSettingsData again{};
    LoadClientSettings(again, Store());
    EXPECT_STREQ(again.SubjectKeyword, "") << "the default applies only to a missing key";
}

// The registration value of the client, read straight from the registry.
bool RegistrationExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                      "Software\\Microsoft\\Windows\\CurrentVersion\\StillImage\\Registered Applications", 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    // Takes over the open key so that it is released when the function returns.
    ScopedRegistryKey owned(key);
    return RegQueryValueExA(owned.Get(), "Pellinor", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

using ScannerSettingsStore = SettingsWorld;

TEST_F(ScannerSettingsStore, TheButtonStartFollowsTheRegistrationBothWays) {
    Put("FaxParms", "QuickScan", "Yes");
    ScannerSettingsData data{};
    // Removes any registration left from before, so the 0 loaded next has a known cause.
    Store().RegisterStillImage(false);
    LoadScannerSettings(data, Store());
    EXPECT_EQ(data.ButtonStart, 0);
    EXPECT_EQ(data.QuickScan, 1);

    data.ButtonStart = 1;
    data.UseAdf = 1;
    // Saving acts on two places: ButtonStart adds or removes the registry value, while the other
    // boxes go to the INI file.
    SaveScannerSettings(data, Store());
    EXPECT_TRUE(RegistrationExists());
    EXPECT_EQ(Ini("FaxParms", "UseADF"), "Yes");
    LoadScannerSettings(data, Store());
    EXPECT_EQ(data.ButtonStart, 1);

    // The way back: a cleared box must remove the value, not just leave it unwritten.
    data.ButtonStart = 0;
    data.QuickScan = 0;
    SaveScannerSettings(data, Store());
    EXPECT_FALSE(RegistrationExists());
    EXPECT_EQ(Ini("FaxParms", "QuickScan"), "No");
}

TEST(PersonalSettingsValidation, EmptyAddressAndBillingCodeGetTheirDefaults) {
    // The four rows combine an empty and a filled value for both fields, which shows that each
    // default is applied without regard to the other field and that a filled value is left alone.
    const struct {
        const char* email;
        const char* billing;
        const char* savedEmail;
        const char* savedBilling;
    } cases[] = {{"", "", "FaxMaster", "<Default>"},
                 {"ann@example.test", "", "ann@example.test", "<Default>"},
                 {"", "D-17", "FaxMaster", "D-17"},
                 {"ann@example.test", "D-17", "ann@example.test", "D-17"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.email) + "/" + c.billing);
        PersonalInfo info{};
        Set(info.Email, c.email);
        Set(info.BillingCode, c.billing);
        CompletePersonalInfo(info);
        EXPECT_STREQ(info.Email, c.savedEmail);
        EXPECT_STREQ(info.BillingCode, c.savedBilling);
    }
}

}  // namespace
