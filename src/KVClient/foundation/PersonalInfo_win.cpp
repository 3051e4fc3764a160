/*
 * Moves the sender record between its fixed-size fields and the INI file. Load and Save walk the
 * same list in EachTextField, so a text field added there is both read and written. ZipCity and
 * the fax password are handled apart, as one is a number and the other passes through the store's
 * protection.
 */
#include <windows.h>

#include <cstring>

#include "KVClient/foundation/PersonalInfo.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/StringEdit.h"

namespace {

template <size_t N>
void ReadField(SettingsStore& store, const char* key, const char* defaultText, char (&field)[N]) {
    // N comes from the array itself, so a longer value is cut to N - 1 bytes plus the NUL.
    GetPrivateProfileStringA("Personal", key, defaultText, field, N, store.IniPath());
}

void WriteField(SettingsStore& store, const char* key, const char* value) {
    store.WriteText("Personal", key, value);
}

// The section's text fields in their INI order, each with its key and default text.
template <class Info, class Visit>
void EachTextField(Info& info, Visit visit) {
    visit("RealName", "", info.RealName);
    visit("Email", "", info.Email);
    visit("Street1", "", info.Street1);
    visit("Street2", "", info.Street2);
    visit("City", "", info.City);
    visit("State", "", info.State);
    visit("ZIP", "", info.ZIP);
    visit("Company", "", info.Company);
    visit("HomePhone", "", info.HomePhone);
    visit("HomeFax", "", info.HomeFax);
    visit("BusinessPhone", "", info.BusinessPhone);
    visit("BusinessFax", "", info.BusinessFax);
    visit("BillingCode", "<Default>", info.BillingCode);
}

}  // namespace

void PersonalInfo::Load(SettingsStore& store) {
    EachTextField(*this, [&](const char* key, const char* defaultText, auto& field) {
        ReadField(store, key, defaultText, field);
    });
    char zipCity[32];
    ReadField(store, "ZipCity", "No", zipCity);
    const char first = zipCity[0];
    // Only the first letter counts: "Yes" and "true" give 1, "No" and "1" give 0.
    ZipCity = (first == 'y' || first == 'Y' || first == 't' || first == 'T') ? 1 : 0;
    // The returned text lies in the store's shared buffer, so it must be copied before the wipe.
    CopyCut(FaxPassword, store.GetFaxPassword());
    store.WipeSharedResult();  // the record holds the only copy
}

std::string PersonalInfo::LoadEmail(SettingsStore& store) {
    char email[sizeof PersonalInfo::Email];
    ReadField(store, "Email", "", email);
    return email;
}

void PersonalInfo::Save(SettingsStore& store) const {
    EachTextField(*this, [&](const char* key, const char*, const auto& field) { WriteField(store, key, field); });
    WriteField(store, "ZipCity", ZipCity ? "Yes" : "No");
    // An empty password leaves a stored one that cannot be unprotected here untouched.
    store.SetFaxPassword(FaxPassword);
}
