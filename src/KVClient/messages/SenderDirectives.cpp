/*
 * Turns the sender's personal settings into directive lines for the server. LoadSender loads them
 * and calls WriteSenderDirectives, which fetches the fax password, hands both to
 * SenderDirectivesText and then wipes its own copy. The lines are appended to out, so text already
 * there is kept.
 */
#include "KVClient/messages/SenderDirectives.h"

#include <windows.h>

#include <utility>

#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/messages/SubmissionCommon.h"
#include "KVClient/messages/SubmissionText.h"

void SenderDirectivesText(const PersonalInfo& info, const char* faxPassword, std::string& out) {
    // FROMLINE and BILLINGCODE are written even when empty; the password and the fields below only
    // when they have text.
    out += DirectiveLine("FROMLINE: ", info.Email);
    out += DirectiveLine("BILLINGCODE: ", info.BillingCode);
    if (faxPassword && *faxPassword)
        out += DirectiveLine("FAXPASSWORD: ", faxPassword);
    const std::pair<const char*, const char*> fields[] = {
        {"FROMNAME: ", info.RealName},    {"STREET1: ", info.Street1},        {"STREET2: ", info.Street2},
        {"CITY: ", info.City},            {"STATE: ", info.State},            {"ZIP: ", info.ZIP},
        {"FROMCOMPANY: ", info.Company},  {"HOMEPHONE: ", info.HomePhone},    {"HOMEFAX: ", info.HomeFax},
        {"BUSPHONE: ", info.BusinessPhone}, {"BUSFAX: ", info.BusinessFax},
    };
    for (const auto& [keyword, value] : fields)
        if (*value)
            out += DirectiveLine(keyword, value);
    // The whole line is passed as the keyword, with an empty value; nothing is written when
    // ZipCity is off.
    if (info.ZipCity)
        out += DirectiveLine("ZIPCITY: TRUE", "");
}

void WriteSenderDirectives(const PersonalInfo& info, SettingsStore& store, std::string& out) {
    std::string password = store.GetFaxPassword();
    store.WipeSharedResult();  // the local copy is the only one until the lines hold it
    SenderDirectivesText(info, password.c_str(), out);
    // SecureZeroMemory is used because a plain memset of a string about to be destroyed may be
    // optimised away.
    SecureZeroMemory(password.data(), password.size());
}

SenderSnapshot LoadSender() {
    SettingsStore& store = SettingsStore::Instance();
    PersonalInfo info{};
    info.Load(store);
    SenderSnapshot sender{info.RealName, info.Email, {}};
    WriteSenderDirectives(info, store, sender.directiveLines);
    return sender;
}
