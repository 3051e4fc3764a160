/*
 * Lets the user send at once or at a chosen date and time, and turns that choice into the schedule
 * text. The radio buttons and date pass through the FaxSchedulerData record, while the hour,
 * minute and am/pm texts are read straight from the combos. Validate refreshes the record and
 * tries out the text; Save builds it again for keeping, so it relies on Validate having run.
 */
#include "KVClient/app/compose/FaxScheduler.h"

#include "KVClient/app/compose/ComposeText.h"
#include "KVClient/dialogs/CalendarEdit.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/res/resource.h"
#include "owl/Controls.h"

namespace {

// The combos' texts are read up to this many characters.
constexpr size_t kTimeTextLimit = 9;

// What the combo shows: its edit part's text (typed or chosen from the list).
std::string SelectionText(const OWL::TComboBox& combo) {
    std::string text = combo.GetText();
    text.resize(CharacterBoundary(text.c_str(), kTimeTextLimit));
    return text;
}

}  // namespace

int CalendarLanguageFor(LCID locale) {
    // The low byte of a locale holds its language and the bits above tell regions apart: 0x0C0C,
    // Canadian French, leaves 0x0C, which is 12 and gives 1.
    switch (locale & 0xFF) {
    case 7:
        return 2;  // German
    case 10:
        return 3;  // Spanish
    case 12:
        return 1;  // French
    default:
        return 0;  // English
    }
}

DEFINE_RESPONSE_TABLE1(FaxScheduler, ComposePage)
    EV_COMMAND(IDC_SEND_NOW, CmScheduleChoice),
    EV_COMMAND(IDC_SEND_AT, CmScheduleChoice),
END_RESPONSE_TABLE;

FaxScheduler::FaxScheduler(UIEditor* editor, int resourceId) : ComposePage(editor, resourceId) {
    sendNow_ = new OWL::TRadioButton(this, IDC_SEND_NOW);
    sendAt_ = new OWL::TRadioButton(this, IDC_SEND_AT);
    date_ = new TCalendarEdit(this, IDC_SCHEDULE_DATE, sizeof FaxSchedulerData::Date);
    // One more than the limit, as the size includes the terminating null.
    hours_ = new OWL::TComboBox(this, IDC_SCHEDULE_HOURS, static_cast<int>(kTimeTextLimit) + 1);
    minutes_ = new OWL::TComboBox(this, IDC_SCHEDULE_MINUTES, static_cast<int>(kTimeTextLimit) + 1);
    ampm_ = new OWL::TComboBox(this, IDC_SCHEDULE_AMPM);
    data_ = std::make_unique<FaxSchedulerData>();
    SetTransferBuffer(data_.get());
}

// The window goes first, while its transfer record still exists.
FaxScheduler::~FaxScheduler() { Destroy(); }

void FaxScheduler::SetupWindow() {
    ComposePage::SetupWindow();
    TCalendarEdit::SetDateLanguage(CalendarLanguageFor(GetUserDefaultLCID()));
    if (!data_->Time.TwelveHour)
        ampm_->Show(SW_HIDE);
    // Sets the fields' first enabled state, which otherwise changes only on a click.
    CmScheduleChoice();
    UpdateWindow();
}

void FaxScheduler::CmScheduleChoice() {
    TransferData(OWL::TTransferDirection::GetData);
    const bool at = data_->SendAt != 0;
    date_->EnableWindow(at);
    hours_->EnableWindow(at);
    minutes_->EnableWindow(at);
    ampm_->EnableWindow(at);
}

// The date comes from the record, so a GetData transfer must precede the call. False means that no
// usable text was made.
bool FaxScheduler::MakeSchedule(char (&schedule)[sizeof FaxSchedulerData::Schedule]) const {
    const std::string hour = SelectionText(*hours_);
    const std::string minute = SelectionText(*minutes_);
    const std::string ampm = SelectionText(*ampm_);
    return ScheduleText(data_->Time, data_->Date, hour.c_str(), minute.c_str(), ampm.c_str(), schedule,
                        sizeof schedule);
}

bool FaxScheduler::Validate(std::string& error) {
    TransferData(OWL::TTransferDirection::GetData);
    // A trial buffer: a refused schedule leaves the record's own text untouched.
    char schedule[sizeof FaxSchedulerData::Schedule];
    // A date and time too long for the schedule field are refused like a missing date.
    if (data_->SendAt && (data_->Date[0] == '\0' || !MakeSchedule(schedule))) {
        error = LoadResString(IDS_SCHEDULE_DATE_NEEDED);
        NameRefusedField(IDC_SCHEDULE_DATE);
        return false;
    }
    TransferData(OWL::TTransferDirection::SetData);
    return true;
}

void FaxScheduler::Save() {
    // Sending at once is kept as an empty schedule, so a text from an earlier save must not
    // remain.
    data_->Schedule[0] = '\0';
    if (data_->SendAt)
        MakeSchedule(data_->Schedule);
    SettingsStore& store = SettingsStore::Instance();
    store.SetLastSchedule(store.GetBool("FaxParms", "SaveSettings", "No") ? data_->Schedule : "");
}
