// The sender record: the section "Personal" and the fax password. It is also the transfer record
// of the personal settings page (check box first, then the edits with these text limits), so its
// fields and their order are fixed.
#pragma once
#include <cstdint>
#include <string>

class SettingsStore;

struct PersonalInfo {
    uint16_t ZipCity;  // check-box state, 1 = set
    char RealName[257];
    char Email[257];
    char Street1[257];
    char Street2[257];
    char City[129];
    char State[21];
    char ZIP[21];
    char Company[129];
    char HomePhone[41];
    char HomeFax[41];
    char BusinessPhone[41];
    char BusinessFax[41];
    char BillingCode[21];
    char FaxPassword[31];  // plain

    // Fills every field from the INI file (a full field keeps all its characters).
    void Load(SettingsStore& store);
    // The e-mail address alone, read as Load reads it (Load also unprotects the fax password).
    static std::string LoadEmail(SettingsStore& store);
    // Writes every field back; the fax password is stored protected and stays plain here.
    void Save(SettingsStore& store) const;
};
