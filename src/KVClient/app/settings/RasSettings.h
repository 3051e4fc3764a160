// The dial-up settings page: whether the flush dials first, how often and how long it waits, the
// phone-book entry and its logon, and how long the line stays up after delivery. It lists the
// system's phone-book entries and opens the system's entry dialog to make or change one.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "KVClient/dialogs/UIDialog.h"
#include "KVClient/res/ids_settings.h"
#include "owl/TransferData.h"

class SettingsStore;
class UIEditor;

// The page's transfer record, fields in the order of its controls.
struct RasSettingsData {
    uint16_t ConnectFirst;
    char Attempts[3];
    char Wait[5];
    OWL::TComboBoxData Profiles;
    char LogonName[256];
    char LogonPassword[256];
    uint16_t KeepAlive;
    uint16_t TimedSession;
    char Minutes[3];
};

// Phone-book entries listed at most.
constexpr int kMaxPhonebookEntries = 50;

void LoadRasSettings(RasSettingsData& data, SettingsStore& store);
// Corrects (never refuses): negative minutes of a timed session become "0", a negative wait
// "120", fewer than one attempt (no digits included) "1".
void CorrectRasSettings(RasSettingsData& data);
// The entry chosen in the list; empty when none is.
std::string ChosenProfile(const RasSettingsData& data);
// Dialling first needs an entry to dial: false with the page's message when none is chosen.
bool CheckRasProfile(const RasSettingsData& data, std::string& error);
// Switches, the three numbers, the chosen entry (empty when none), logon name and password
// (stored protected).
void SaveRasSettings(const RasSettingsData& data, SettingsStore& store);
void WipeRasSecrets(RasSettingsData& data);

// The entry to select for the stored profile: the first that begins with it, ignoring case; -1
// for none and for an empty stored profile.
int ProfileIndexFor(const std::vector<std::string>& entries, const char* storedProfile);

// What became of the system's entry dialog.
enum class EntryDialogOutcome {
    Changed,       // an entry was made or changed
    NotChanged,    // the user cancelled the dialog (no error reported)
    Failed,        // the dialog reported an error
    NoLibrary,     // the dialog library could not be loaded
    NoFunction,    // the library has no entry dialog
};

// Runs the system's entry dialog on the default phone book: the wide-character one (the ANSI one
// ends the process on some systems), the entry name converted from the ANSI code page; a null
// entry asks for a new entry.
EntryDialogOutcome RunEntryDialog(const char* entryName, DWORD flags);

class RasSettings : public UIDialog {
public:
    explicit RasSettings(UIEditor* editor, int resourceId = IDD_DIALUP_SETTINGS);
    ~RasSettings() override;

    void SetupWindow() override;
    bool Validate(std::string& error) override;
    void Save() override;

    void FillProfileCombo();
    void EnableControls();
    void CmNewProfile();
    void CmEditProfile();
    void CmDisconnect();

    const RasSettingsData& Data() const { return data_; }

    DECLARE_RESPONSE_TABLE(RasSettings);

private:
    RasSettingsData data_{};
};
