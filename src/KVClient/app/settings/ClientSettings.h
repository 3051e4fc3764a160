// The client settings page: remembering the last fax's settings (and its subject), the exit after
// sending, and the search texts of the printer driver's auto-extraction.
#pragma once
#include <cstdint>
#include <string>

#include "KVClient/dialogs/UIDialog.h"
#include "KVClient/res/ids_settings.h"

class SettingsStore;
class UIEditor;

// The page's transfer record, fields in the order of its controls. The keywords hold at most 31
// characters.
struct ClientSettingsData {
    uint16_t SaveSettings;
    uint16_t SaveSubject;
    uint16_t AutoExit;
    uint16_t EachPageSeparate;
    char FaxKeyword[32];
    char EmailKeyword[32];
    char NameKeyword[32];
    char CompanyKeyword[32];
    char SubjectKeyword[32];
    char CommentsKeyword[32];
};

void LoadClientSettings(ClientSettingsData& data, SettingsStore& store);
// The four switches, then the six keywords; an emptied keyword is written empty.
void SaveClientSettings(const ClientSettingsData& data, SettingsStore& store);

class ClientSettings : public UIDialog {
public:
    explicit ClientSettings(UIEditor* editor, int resourceId = IDD_CLIENT_SETTINGS);

    void SetupWindow() override;
    bool Validate(std::string& error) override;
    void Save() override;

    void CmSaveSettings();

    const ClientSettingsData& Data() const { return data_; }

    DECLARE_RESPONSE_TABLE(ClientSettings);

private:
    ClientSettingsData data_{};
};
