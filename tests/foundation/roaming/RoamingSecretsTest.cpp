#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>

#include "KVClient/foundation/ClientPaths.h"
#include "KVClient/foundation/SettingsStore.h"
#include "support/StoredSecret.h"
#include "support/TestEnv.h"

// Runs alone: it points the prefix's application data elsewhere for a moment, and a client that
// another test starts meanwhile would find its INI file there.
namespace {

// The user's roaming application data put elsewhere for the life of the object, as a company's
// folder redirection does (through the user's shell folder values), and put back after.
class AppDataRedirected {
public:
    explicit AppDataRedirected(const std::string& folder) {
        RegCreateKeyExA(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_,
                        nullptr);
        DWORD size = sizeof saved_;
        had_ = RegQueryValueExA(key_, "AppData", nullptr, &type_, saved_, &size) == ERROR_SUCCESS;
        savedSize_ = size;
        RegSetValueExA(key_, "AppData", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       static_cast<DWORD>(folder.size() + 1));
    }
    ~AppDataRedirected() {
        if (had_)
            RegSetValueExA(key_, "AppData", 0, type_, saved_, savedSize_);
        else
            RegDeleteValueA(key_, "AppData");
        RegCloseKey(key_);
    }
    AppDataRedirected(const AppDataRedirected&) = delete;
    AppDataRedirected& operator=(const AppDataRedirected&) = delete;

private:
    static constexpr const char* kShellFolders =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    HKEY key_ = nullptr;
    bool had_ = false;
    DWORD type_ = 0;
    BYTE saved_[1024] = {};
    DWORD savedSize_ = 0;
};

}  // namespace

// The user's application data redirected to a folder outside the profile (here in the build
// folder, where the shared files of SecretsTest lie too): an INI file there is still the user's own,
// so its secrets are protected for the user and roam with it; a file in a shared folder beside it
// is still protected for the machine.
TEST(RedirectedAppData, ItsIniFileKeepsSecretsForTheUserAndASharedOneForTheMachine) {
    testenv::TempDir roaming(testenv::BinaryDir());
    testenv::TempDir shared(testenv::BinaryDir());
    char profile[MAX_PATH] = "";
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_PROFILE, nullptr, SHGFP_TYPE_CURRENT, profile)));
    ASSERT_NE(_strnicmp(roaming.Path().c_str(), profile, strlen(profile)), 0) << "outside the profile";

    AppDataRedirected redirected(roaming.Path());
    char appdata[MAX_PATH] = "";
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appdata)));
    ASSERT_EQ(_stricmp(appdata, roaming.Path().c_str()), 0) << appdata;

    const struct {
        const char* name;
        const testenv::TempDir& folder;
        const char* marker;
    } cases[] = {
        {"redirected application data", roaming, "*P1*"},
        {"shared folder", shared, "*P2*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = c.folder.File("Pellinor");
        CreateDirectoryA(folder.c_str(), nullptr);
        const std::string ini = folder + "\\Tolvane.ini";
        WritePrivateProfileStringA("Directories", "CoverPages", c.folder.File("covers").c_str(), ini.c_str());
        SetClientDirectories((folder + "\\").c_str(), (folder + "\\").c_str());
        {
            SettingsStore store(ini.c_str());
            store.SetAuthPassword("roaming secret");
            store.SetRasLogonName("roaming name");
            EXPECT_STREQ(store.GetAuthPassword(), "roaming secret");
        }
        SetClientDirectories("", "");
        char stored[1024] = "";
        GetPrivateProfileStringA("FaxParms", "AUTHPassword", "", stored, sizeof stored, ini.c_str());
        EXPECT_EQ(std::string(stored).substr(0, 4), c.marker) << stored;
        EXPECT_EQ(testenv::UnprotectedSecret(stored), "roaming secret");
        GetPrivateProfileStringA("RAS", "LogonName", "", stored, sizeof stored, ini.c_str());
        EXPECT_EQ(std::string(stored).substr(0, 4), c.marker) << stored;
        EXPECT_EQ(testenv::UnprotectedSecret(stored), "roaming name");
    }
}
