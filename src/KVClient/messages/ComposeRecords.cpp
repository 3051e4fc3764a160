/*
 * Fills the compose records with their starting values, mostly from the SettingsStore. Text passes
 * through CopyText into fixed arrays and yes/no settings through Flag as 1 or 0, while the lists
 * start empty, except the time lists that FillTimeLists builds.
 */
#include "KVClient/messages/ComposeRecords.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/StringEdit.h"

namespace {

// Bounded copy of a store result (the store's buffer is overwritten by its next call).
template <size_t N>
void CopyText(char (&field)[N], const char* text) {
    // Null becomes an empty text, and longer text is cut to N - 1 characters: Priority, 5 bytes,
    // keeps 4.
    std::snprintf(field, N, "%s", text ? text : "");
}

uint16_t Flag(const char* key, const char* defaultText) {
    return SettingsStore::Instance().GetBool("FaxParms", key, defaultText) ? 1 : 0;
}

}  // namespace

FaxParametersData::FaxParametersData() {
    Recipients.Clear();
    SettingsStore& store = SettingsStore::Instance();
    CopyText(FaxNumber, store.GetLastFaxNumber());
    CopyText(RecipientName, store.GetLastRecipientName());
    CopyText(RecipientCompany, store.GetLastRecipientCompany());
    CopyText(Subject, store.GetLastFaxSubject());
    // Read straight from the file into 20 bytes, so at most 19 characters.
    char billing[20];
    GetPrivateProfileStringA("Personal", "BillingCode", "<Default>", billing, sizeof billing, store.IniPath());
    CopyText(BillingCode, billing);
    CopyText(Comments, store.GetLastComments());
    // "%e" and CR LF are both two characters long, so the text keeps its length.
    ReplaceAllNoCase(Comments, "%e", "\r\n", sizeof Comments);
}

FaxOptionsData::FaxOptionsData() {
    CopyText(Priority, SettingsStore::Instance().GetLastPriority());
    ConfirmSend = Flag("ConfirmSend", "No");
    AttachFax = Flag("AttachFax", "No");
}

FaxCoverPagesData::FaxCoverPagesData() {
    NoCoverPage = Flag("NoCoverPage", "No");
    DefaultCoverPage = Flag("DefaultCoverPage", "Yes");
    SpecificCoverPage = Flag("SpecificCoverPage", "No");
    CoverPages.Clear();
}

// Time, though declared last, is constructed before the body runs, so FillTimeLists can read it.
FaxSchedulerData::FaxSchedulerData() : SendNow(1), SendAt(0), Date(""), Schedule("") { FillTimeLists(); }

// The lists are cleared first, so a second call after Time has changed does not double the
// entries.
void FaxSchedulerData::FillTimeLists() {
    Hours.Clear();
    Minutes.Clear();
    AmPm.Clear();
    char text[16];
    for (int hour = Time.FirstHour(); hour <= Time.LastHour(); ++hour) {
        std::snprintf(text, sizeof text, "%02d", hour);
        Hours.AddString(text, hour == Time.FirstHour());
    }
    // Twelve entries, 00 to 55.
    for (int minute = 0; minute < 60; minute += 5) {
        std::snprintf(text, sizeof text, "%02d", minute);
        Minutes.AddString(text, minute == 0);
    }
    // Without TwelveHour the list stays empty.
    if (Time.TwelveHour) {
        AmPm.AddString(Time.AmText, true);
        AmPm.AddString(Time.PmText);
    }
}

FaxAttachmentsData::FaxAttachmentsData() : Path("") {
    Files.Clear();
    ClientSidePrint = Flag("ClientSidePrint", "Yes");
}
