// The server settings page: where the queued faxes go (mail server, port, STARTTLS, AUTH logon and
// password, the fax server's account address, the optional pickup folder) and whether the SMTP
// session window is shown.
#pragma once
#include <cstdint>
#include <string>

#include "KVClient/dialogs/UIDialog.h"
#include "KVClient/res/ids_settings.h"

class SettingsStore;
class UIEditor;

// The page's transfer record, fields in the order of its controls.
struct ServerSettingsData {
    char Server[256];
    char AuthLogon[256];
    char AuthPassword[256];
    char Port[10];
    char AccountAddress[256];
    char PickupDirectory[256];
    uint16_t VerifyTransfer;
    uint16_t RequireAuth;
    uint16_t StartTls;
};

// The lowest and highest TCP port a port text may name.
constexpr int kLowestPort = 1;
constexpr int kHighestPort = 65535;

void LoadServerSettings(ServerSettingsData& data, SettingsStore& store);
// Refuses an empty server (false, with the page's message in error); otherwise corrects: AUTH
// without logon or password is switched off, an empty account address becomes "Pellinor", a port
// whose leading number is not a TCP port (text without digits included) becomes "25".
bool ValidateServerSettings(ServerSettingsData& data, std::string& error);
// The six texts, then the three switches; logon and password stored protected.
void SaveServerSettings(const ServerSettingsData& data, SettingsStore& store);
// Clears the AUTH logon and password.
void WipeServerSecrets(ServerSettingsData& data);

class ServerSettings : public UIDialog {
public:
    explicit ServerSettings(UIEditor* editor, int resourceId = IDD_SERVER_SETTINGS);
    ~ServerSettings() override;

    void SetupWindow() override;
    bool Validate(std::string& error) override;
    void Save() override;

    void CmRequireAuth();
    void CmBrowse();

    const ServerSettingsData& Data() const { return data_; }

    DECLARE_RESPONSE_TABLE(ServerSettings);

private:
    void EnableAuthFields(bool enable);

    ServerSettingsData data_{};
};
