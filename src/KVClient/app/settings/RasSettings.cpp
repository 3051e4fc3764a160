/*
 * Holds the rules of the dial-up page apart from its window: loading and saving the record,
 * correcting its numbers, checking that there is an entry to dial, and finding the stored entry in
 * the phone book. The page checks the profile, then corrects, then saves. The record carries the
 * logon in memory, so its owner must call WipeRasSecrets when done.
 */
#include "KVClient/app/settings/RasSettings.h"

#include "KVClient/app/settings/SettingsFields.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/SettingsStore.h"

void LoadRasSettings(RasSettingsData& data, SettingsStore& store) {
    data.ConnectFirst = CheckWord(store.GetBool("RAS", "ConnectFirst", "No"));
    CopyCut(data.Attempts, store.GetRedialAttemptsText());
    CopyCut(data.Wait, store.GetWaitForConnectText());
    // Loading leaves no entry chosen; the page fills the list from the phone book later. Saving a
    // record straight after loading it would store an empty profile.
    data.Profiles.Clear();
    CopyCut(data.LogonName, store.GetRasLogonName());
    CopyCut(data.LogonPassword, store.GetRasLogonPassword());
    // Must come after the copy above, which takes the password out of the store's shared result.
    store.WipeSharedResult();  // the record holds the only copy
    data.KeepAlive = CheckWord(store.GetBool("RAS", "KeepAlive", "No"));
    data.TimedSession = CheckWord(store.GetBool("RAS", "TimedSession", "Yes"));
    CopyCut(data.Minutes, store.GetMinutesActiveText());
}

void CorrectRasSettings(RasSettingsData& data) {
    // Minutes matter only to a timed session: "-5" becomes "0" there, but stays as typed when the
    // session is not timed.
    if (data.TimedSession && SettingsTextToInt(data.Minutes) < 0)
        CopyCut(data.Minutes, "0");
    if (SettingsTextToInt(data.Wait) < 0)
        CopyCut(data.Wait, "120");
    // Zero is raised here, unlike in the two fields above: "0" attempts become "1".
    if (SettingsTextToInt(data.Attempts) < 1)
        CopyCut(data.Attempts, "1");
}

std::string ChosenProfile(const RasSettingsData& data) {
    const OWL::TComboBoxData& profiles = data.Profiles;
    // Covers both -1 for no selection and an index past the end of the list. The size is cast to
    // int so that the comparison stays signed.
    const bool chosen = profiles.SelIndex >= 0 && profiles.SelIndex < static_cast<int>(profiles.Strings.size());
    return chosen ? profiles.Strings[profiles.SelIndex] : std::string();
}

bool CheckRasProfile(const RasSettingsData& data, std::string& error) {
    // Every flush would dial an empty name and fail; the user is told here instead.
    if (data.ConnectFirst && ChosenProfile(data).empty()) {
        error = LoadResString(IDS_RAS_PROFILE_NEEDED);
        return false;
    }
    return true;
}

void SaveRasSettings(const RasSettingsData& data, SettingsStore& store) {
    store.SetBool("RAS", "ConnectFirst", data.ConnectFirst != 0);
    store.SetBool("RAS", "KeepAlive", data.KeepAlive != 0);
    store.SetBool("RAS", "TimedSession", data.TimedSession != 0);
    store.SetRedialAttempts(data.Attempts);
    store.SetWaitForConnect(data.Wait);
    store.SetMinutesActive(data.Minutes);
    char profile[MAX_PATH];
    CopyCut(profile, ChosenProfile(data).c_str());
    store.SetHostProfile(profile);
    store.SetRasLogonName(data.LogonName);
    store.SetRasLogonPassword(data.LogonPassword);
}

// The logon name is wiped along with the password.
void WipeRasSecrets(RasSettingsData& data) {
    WipeField(data.LogonName);
    WipeField(data.LogonPassword);
}

int ProfileIndexFor(const std::vector<std::string>& entries, const char* storedProfile) {
    const std::string stored = storedProfile ? storedProfile : "";
    if (stored.empty())
        return -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& entry = entries[i];
        // The length test comes first because the comparison reads stored.size() bytes of the
        // entry. For a stored "work", "Workshop" is compared by its first four characters and
        // matches, while "Wo" is skipped.
        if (entry.size() >= stored.size() &&
            CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, entry.c_str(), static_cast<int>(stored.size()),
                           stored.c_str(), static_cast<int>(stored.size())) == CSTR_EQUAL)
            return static_cast<int>(i);
    }
    return -1;
}
