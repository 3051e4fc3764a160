/*
 * Keeps the fax's recipient list and its texts, and decides whether they are complete enough to
 * send. Adding and removing work directly on the list control, while the text fields reach the
 * FaxParametersData record through TransferData. Validate brings the record up to date, and Save
 * then rewrites some texts in it and stores them, so Save must come after Validate. The recipient
 * limit and the fax number field's modified flag are shared by several handlers: the one greys the
 * adding buttons, the other catches a number typed but never added.
 */
#include "KVClient/app/compose/FaxParameters.h"

#include <cstdio>

#include "KVClient/app/compose/ComposeApplication.h"
#include "KVClient/app/compose/FaxCoverPages.h"
#include "KVClient/app/compose/FaxSheet.h"
#include "KVClient/app/contacts/ContactPicks.h"
#include "KVClient/app/contacts/InputDialog.h"
#include "KVClient/app/contacts/RecipientEntry.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/res/resource.h"
#include "owl/Controls.h"

namespace {

constexpr int kListExtentPixels = 1000;

// [Personal] BillingCode straight from the file: 20 bytes, so at most 19 characters.
void ReadBillingCode(char (&code)[kBillingCodeSize]) {
    char text[20];
    GetPrivateProfileStringA("Personal", "BillingCode", "<Default>", text, sizeof text,
                             SettingsStore::Instance().IniPath());
    std::snprintf(code, sizeof code, "%s", text);
}

void WriteBillingCode(const char* code) {
    SettingsStore::Instance().WriteText("Personal", "BillingCode", code);
}

void InformationBox(UINT textId) {
    const std::string text = LoadResString(textId);
    const std::string caption = LoadResString(IDS_PROGRAM_INFORMATION);
    ShowMessageBox(nullptr, text.c_str(), caption.c_str(), MB_ICONINFORMATION);
}

}  // namespace

DEFINE_RESPONSE_TABLE1(FaxParameters, ComposePage)
    EV_COMMAND(CM_SCAN_FINISHED, CmScanFinished),
    EV_COMMAND(IDC_CONTACTS, CmContacts),
    EV_COMMAND(CM_CONTACTS_ADDRESS_BOOK, CmContactsAddressBook),
    EV_COMMAND(CM_CONTACTS_VIEWER, CmContactsViewer),
    EV_COMMAND(IDC_REMOVE_RECIPIENTS, CmRemoveRecipients),
    EV_COMMAND(IDC_ADD_RECIPIENT, CmAddRecipient),
    EV_COMMAND(IDC_EMAIL_RECIPIENT, CmEmailRecipient),
END_RESPONSE_TABLE;

FaxParameters::FaxParameters(UIEditor* editor, const char* initialRecipient, int resourceId)
    : ComposePage(editor, resourceId) {
    recipients_ = new OWL::TListBox(this, IDC_RECIPIENT_LIST);
    faxNumber_ = new OWL::TEdit(this, IDC_FAX_NUMBER, sizeof FaxParametersData::FaxNumber);
    name_ = new OWL::TEdit(this, IDC_RECIPIENT_NAME, sizeof FaxParametersData::RecipientName);
    company_ = new OWL::TEdit(this, IDC_RECIPIENT_COMPANY, sizeof FaxParametersData::RecipientCompany);
    subject_ = new OWL::TEdit(this, IDC_FAX_SUBJECT, sizeof FaxParametersData::Subject);
    billingCode_ = new OWL::TEdit(this, IDC_BILLING_CODE, sizeof FaxParametersData::BillingCode);
    comments_ = new OWL::TEdit(this, IDC_FAX_COMMENTS, sizeof FaxParametersData::Comments);
    contacts_ = new OWL::TButton(this, IDC_CONTACTS);
    data_ = std::make_unique<FaxParametersData>();
    // The list control has no window yet, so the entry goes into the record, from which the page's
    // first transfer fills the list.
    if (initialRecipient && *initialRecipient)
        data_->Recipients.AddString(EmailRecipientEntry(initialRecipient));
    SetTransferBuffer(data_.get());
    // Read once, so a changed setting takes effect only with a new page.
    limit_ = SettingsStore::Instance().GetMaxRcptsPerMessage();
}

// Destroys the window while the record it transfers to is still alive.
FaxParameters::~FaxParameters() { Destroy(); }

void FaxParameters::SetupWindow() {
    ComposePage::SetupWindow();
    faxNumber_->SetFocus();
    // A list box scrolls sideways only as far as its extent, which it does not work out from its
    // entries.
    recipients_->SendMessage(LB_SETHORIZONTALEXTENT, kListExtentPixels);
    if (Composer.ScanImageCompose && data_->Comments[0] == '\0')
        comments_->SetText(LoadResString(IDS_SCAN_MEMO_HINT));
    const bool noCover = Composer.CoverPages && Composer.CoverPages->Data().NoCoverPage != 0;
    comments_->EnableWindow(!noCover);
    SetNumberTyped(false);  // what the page was filled with at open is not the user's typing
}

void FaxParameters::CmPageShown() {
    faxNumber_->SetFocus();
    RefreshSendButton();
    ComposeApplication& app = ComposeApp();
    // This follows the refresh so that Send ends up enabled for a scan-and-email start whatever
    // the refresh decided.
    if (app.ScanAndEmail())
        EnableSend();
    if (app.ScanAndEmail() || app.ScannerStart()) {
        // The start flags are cleared before the command is posted, so showing the page again does
        // not report the scan twice. Posting lets this handler finish before the message box
        // opens.
        app.ClearScanStart();
        PostMessage(WM_COMMAND, CM_SCAN_FINISHED);
    }
}

void FaxParameters::CmScanFinished() { InformationBox(IDS_SCAN_FINISHED); }

int FaxParameters::RecipientCount() const {
    // While the window exists the control is the one to count, since Add and Remove change it
    // without updating the record.
    if (GetHandle())
        return recipients_->GetCount();
    return static_cast<int>(data_->Recipients.Strings.size());
}

// Checks run in a fixed order and stop at the first refusal, which sets the error text and names
// the field. The record must be read first, because the checks look at it.
bool FaxParameters::Validate(std::string& error) {
    TransferData(OWL::TTransferDirection::GetData);
    if (Composer.ScanImageCompose && data_->Comments[0] == '\0') {
        error = LoadResString(IDS_SCAN_MEMO_NEEDED);
        NameRefusedField(IDC_FAX_COMMENTS);
        return false;
    }
    if (data_->Recipients.Strings.empty()) {
        error = LoadResString(IDS_NO_RECIPIENT);
        NameRefusedField(IDC_FAX_NUMBER);
        return false;
    }
    if (NumberTypedButNotAdded()) {
        // A full list greys Add: the refusal then says what the user can do instead.
        error = LoadResString(ListFull() ? IDS_FAX_NUMBER_LIST_FULL : IDS_FAX_NUMBER_NOT_ADDED);
        NameRefusedField(IDC_FAX_NUMBER);
        return false;
    }
    // Setting an edit control's text clears its modified flag, so the flag is saved around the
    // transfer. Otherwise a user whose send went no further could remove the entry for a typed
    // number, and the next Validate would no longer notice that the number is missing from the
    // list.
    const bool typed = NumberTyped();
    TransferData(OWL::TTransferDirection::SetData);
    SetNumberTyped(typed);
    return true;
}

// A limit of 0 means none, so the list then never counts as full.
bool FaxParameters::ListFull() const { return limit_ != 0 && RecipientCount() >= limit_; }

bool FaxParameters::NumberTyped() const { return GetHandle() && faxNumber_->SendMessage(EM_GETMODIFY) != 0; }

void FaxParameters::SetNumberTyped(bool typed) {
    if (GetHandle())
        faxNumber_->SendMessage(EM_SETMODIFY, typed ? TRUE : FALSE);
}

// A number that merely came with the page does not count, nor does one already listed in some
// spelling.
bool FaxParameters::NumberTypedButNotAdded() const {
    return data_->FaxNumber[0] != '\0' && NumberTyped() && EntryForFaxNumber() < 0;
}

// Compares the entries of the control with the number in the record, so callers must transfer with
// GetData first, as Validate and CmAddRecipient do.
int FaxParameters::EntryForFaxNumber() const {
    const int count = recipients_->GetCount();
    for (int i = 0; i < count; ++i)
        if (IsEntryForFaxNumber(recipients_->GetString(i), data_->FaxNumber))
            return i;
    return -1;
}

void FaxParameters::Save() {
    // Must come before WriteBillingCode below: it keeps the code that was stored before this save
    // replaces it.
    ReadBillingCode(Composer.PendingBillingCode);
    // Each dot becomes one space, so "J. Lee" turns into "J  Lee" with two spaces and its length
    // does not change.
    ReplaceChar(data_->RecipientName, '.', ' ');
    ReplaceChar(data_->RecipientCompany, '.', ' ');
    // A line break becomes the two characters "%e", so "a", break, "b" is kept as "a%eb" on a
    // single line. Both forms are two characters long, so the text does not outgrow its field.
    if (data_->Comments[0])
        ReplaceAllNoCase(data_->Comments, "\r\n", "%e", sizeof data_->Comments);
    TransferData(OWL::TTransferDirection::SetData);

    SettingsStore& store = SettingsStore::Instance();
    if (store.GetBool("FaxParms", "SaveSettings", "No")) {
        store.SetLastFaxNumber(data_->FaxNumber);
        store.SetLastRecipientName(data_->RecipientName);
        store.SetLastRecipientCompany(data_->RecipientCompany);
        store.SetLastComments(data_->Comments);
        WriteBillingCode(data_->BillingCode);
        // The subject is kept only when both SaveSettings and SaveSubject are on; otherwise an
        // empty one replaces the last.
        const bool saveSubject = store.GetBool("FaxParms", "SaveSubject", "No");
        store.SetLastFaxSubject(saveSubject ? data_->Subject : "");
    } else {
        // Without SaveSettings the remembered texts are blanked, but the billing code is still
        // written.
        store.SetLastFaxSubject("");
        store.SetLastFaxNumber("");
        store.SetLastRecipientName("");
        store.SetLastRecipientCompany("");
        store.SetLastComments("");
        WriteBillingCode(data_->BillingCode);
    }
}

void FaxParameters::EnableSend() {
    if (HWND send = GetDlgItem(IDOK))
        ::EnableWindow(send, TRUE);
}

// The entry goes to the list control, so nothing is added before the window exists; a null text is
// passed on as an empty one.
void FaxParameters::AddContactRecord(const char* text) {
    if (GetHandle())
        AddRecipientEntry(recipients_->GetHandle(), text ? text : "", limit_);
    RefreshSendButton();
}

void FaxParameters::CmAddRecipient() {
    TransferData(OWL::TTransferDirection::GetData);
    if (data_->FaxNumber[0] == '\0')
        return;
    SetNumberTyped(false);  // the user has done with the number what Add does
    // A number already listed adds nothing: its entry is selected instead, and the name and
    // company typed with it are not used.
    const int listed = EntryForFaxNumber();
    if (listed >= 0) {
        ShowListedEntry(listed);
    } else {
        recipients_->AddString(
            FaxRecipientEntry(data_->FaxNumber, data_->RecipientName, data_->RecipientCompany).c_str());
        RefreshSendButton();
    }
    CheckRecipientLimit();
}

void FaxParameters::ShowListedEntry(int index) {
    // The number dials one machine however it is written: the user sees its entry, not a second one.
    recipients_->SetSelIndex(index);
    recipients_->SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);  // scrolled into view
    faxNumber_->SetFocus();
}

void FaxParameters::CmRemoveRecipients() {
    std::vector<int> selected = recipients_->GetSelIndexes();
    if (selected.empty())
        return;
    // Deleting an entry moves the later ones up, so the selection is walked from its end. With 1
    // and 3 selected, deleting 1 first would make the old 3 into 2, and the wrong entry would go.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        recipients_->DeleteString(*it);
    RefreshSendButton();
    CheckRecipientLimit();
}

void FaxParameters::CmEmailRecipient() {
    const std::string caption = LoadResString(IDS_FAX_SEND_CAPTION);
    const std::string prompt = LoadResString(IDS_FAX_IMAGE_DESTINATION);
    // While it runs the prompt is the open e-mail prompt: the fax viewer's picks go into it.
    InputDialog dialog(this, caption.c_str(), prompt.c_str(), InputDialog::kEmailTemplate);
    if (dialog.Execute() == IDOK) {
        recipients_->AddString(EmailRecipientEntry(dialog.GetText()).c_str());
        RefreshSendButton();
    }
    CheckRecipientLimit();
}

void FaxParameters::CmContacts() { ShowContactsMenu(GetHandle()); }

void FaxParameters::CmContactsAddressBook() {
    if (PickFaxRecipients(GetHandle(), recipients_->GetHandle(), limit_) > 0)
        EnableSend();
    CheckRecipientLimit();
}

void FaxParameters::CmContactsViewer() {
    RunFaxViewerPick(ContactPick::FaxRecipients);
    CheckRecipientLimit();
}

// Call this after any change to the list. With a limit of 5, the fifth entry brings the warning
// once and greys the two adding buttons; removing one enables them and resets the flag, so filling
// the list again warns again. The flag lives in Composer, not in the page.
void FaxParameters::CheckRecipientLimit() {
    if (limit_ == 0)
        return;
    const int count = recipients_->GetCount();
    if (count >= limit_ && !Composer.RecipientLimitWarned) {
        Composer.RecipientLimitWarned = true;
        InformationBox(IDS_RECIPIENT_LIMIT);
    } else if (count < limit_ && Composer.RecipientLimitWarned) {
        Composer.RecipientLimitWarned = false;
    }
    // Counted afresh, because the message box runs its own message loop and the list may have
    // changed meanwhile.
    const bool room = recipients_->GetCount() < limit_;
    for (int id : {IDC_ADD_RECIPIENT, IDC_EMAIL_RECIPIENT}) {
        HWND button = GetDlgItem(id);
        if (!button)
            continue;
        // A greyed button keeps no keyboard focus: it goes to the fax number field.
        if (!room && ::GetFocus() == button)
            faxNumber_->SetFocus();
        ::EnableWindow(button, room);
    }
}
