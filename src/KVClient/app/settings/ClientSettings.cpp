/*
 * Moves the client page's record from the settings store into memory and back: four switches under
 * FaxParms and six keywords through the store's own accessors. The two functions mirror each
 * other, so a field added to one must be added to the other.
 */
#include "KVClient/app/settings/ClientSettings.h"

#include "KVClient/app/settings/SettingsFields.h"
#include "KVClient/foundation/SettingsStore.h"

void LoadClientSettings(ClientSettingsData& data, SettingsStore& store) {
    data.SaveSettings = CheckWord(store.GetBool("FaxParms", "SaveSettings", "No"));
    data.SaveSubject = CheckWord(store.GetBool("FaxParms", "SaveSubject", "No"));
    data.AutoExit = CheckWord(store.GetBool("FaxParms", "AutoExit", "No"));
    data.EachPageSeparate = CheckWord(store.GetBool("FaxParms", "EachPageSeparate", "No"));
    // A keyword field has room for 31 characters and the NUL, so a longer stored text comes back
    // shortened after a load and a save.
    CopyCut(data.FaxKeyword, store.GetAutoExtractKey());
    CopyCut(data.EmailKeyword, store.GetAutoExtractEmail());
    CopyCut(data.NameKeyword, store.GetAutoExtractName());
    CopyCut(data.CompanyKeyword, store.GetAutoExtractCompany());
    CopyCut(data.SubjectKeyword, store.GetAutoExtractSubject());
    // The store calls this keyword File while the record calls it Comments; the save uses the
    // matching File setter.
    CopyCut(data.CommentsKeyword, store.GetAutoExtractFile());
}

void SaveClientSettings(const ClientSettingsData& data, SettingsStore& store) {
    // A nonzero check word counts as on.
    store.SetBool("FaxParms", "SaveSettings", data.SaveSettings != 0);
    store.SetBool("FaxParms", "SaveSubject", data.SaveSubject != 0);
    store.SetBool("FaxParms", "AutoExit", data.AutoExit != 0);
    store.SetBool("FaxParms", "EachPageSeparate", data.EachPageSeparate != 0);
    store.SetAutoExtractKey(data.FaxKeyword);
    store.SetAutoExtractEmail(data.EmailKeyword);
    store.SetAutoExtractName(data.NameKeyword);
    store.SetAutoExtractCompany(data.CompanyKeyword);
    store.SetAutoExtractSubject(data.SubjectKeyword);
    store.SetAutoExtractFile(data.CommentsKeyword);
}
