#include <windows.h>

#include <cstring>

#include "KVClient/foundation/PersonalInfo.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/StringEdit.h"

namespace {

template <size_t N>
void ReadField(SettingsStore& store, const char* key, const char* defaultText, char (&field)[N]) {
    GetPrivateProfileStringA("Personal", key, defaultText, field, N, store.IniPath());
}

void WriteField(SettingsStore& store, const char* key, const char* value) {
    WritePrivateProfileStringA("Personal", key, value, store.IniPath());
}

// Copies at most max bytes of text, never splitting a double-byte character.
template <size_t N>
void CopyCut(char (&field)[N], const char* text, size_t max) {
    const size_t length = CharacterBoundary(text, max < N ? max : N - 1);
    memcpy(field, text, length);
    field[length] = '\0';
}

}  // namespace

void PersonalInfo::Load(SettingsStore& store) {
    ReadField(store, "RealName", "", RealName);
    ReadField(store, "Email", "", Email);
    ReadField(store, "Street1", "", Street1);
    ReadField(store, "Street2", "", Street2);
    ReadField(store, "City", "", City);
    ReadField(store, "State", "", State);
    ReadField(store, "ZIP", "", ZIP);
    ReadField(store, "Company", "", Company);
    ReadField(store, "HomePhone", "", HomePhone);
    ReadField(store, "HomeFax", "", HomeFax);
    ReadField(store, "BusinessPhone", "", BusinessPhone);
    ReadField(store, "BusinessFax", "", BusinessFax);
    ReadField(store, "BillingCode", "<Default>", BillingCode);
    char zipCity[32];
    ReadField(store, "ZipCity", "No", zipCity);
    const char first = zipCity[0];
    ZipCity = (first == 'y' || first == 'Y' || first == 't' || first == 'T') ? 1 : 0;
    CopyCut(FaxPassword, store.GetFaxPassword(), 30);
}

void PersonalInfo::Save(SettingsStore& store) const {
    WriteField(store, "RealName", RealName);
    WriteField(store, "Email", Email);
    WriteField(store, "Street1", Street1);
    WriteField(store, "Street2", Street2);
    WriteField(store, "City", City);
    WriteField(store, "State", State);
    WriteField(store, "ZIP", ZIP);
    WriteField(store, "Company", Company);
    WriteField(store, "HomePhone", HomePhone);
    WriteField(store, "HomeFax", HomeFax);
    WriteField(store, "BusinessPhone", BusinessPhone);
    WriteField(store, "BusinessFax", BusinessFax);
    WriteField(store, "BillingCode", BillingCode);
    WriteField(store, "ZipCity", ZipCity ? "Yes" : "No");
    store.SetFaxPassword(FaxPassword);
}
