/*
 * Runs the dial-up page against the system's phone book. The constructor loads the record and
 * binds it to the controls, and SetupWindow lists the entries and sets which controls are usable.
 * RAS functions are looked up at run time, so the page also opens where they are missing. Handlers
 * read the controls into data_ before they use it, since the record is current only after such a
 * transfer. Validate must precede Save, which writes the record as Validate left it.
 */
#include "KVClient/app/settings/RasSettings.h"

#include <ras.h>
#include <rasdlg.h>

#include <memory>

#include "KVClient/app/settings/SecretEdit.h"
#include "KVClient/app/settings/SettingsFields.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/SystemLibrary.h"
#include "KVClient/res/resource.h"
#include "KVClient/transport/RasState.h"
#include "owl/Controls.h"

namespace {

using RasEnumEntriesAFn = DWORD(WINAPI*)(LPCSTR, LPCSTR, LPRASENTRYNAMEA, LPDWORD, LPDWORD);
using RasEntryDlgWFn = BOOL(WINAPI*)(LPWSTR, LPWSTR, LPRASENTRYDLGW);

// The controls that ConnectFirst switches on and off, the hang-up button and the note included.
constexpr int kDialUpControls[] = {IDC_DUP_ATTEMPTS,     IDC_DUP_WAIT,          IDC_DUP_PROFILES,
                                   IDC_DUP_LOGON_NAME,   IDC_DUP_LOGON_PASSWORD, IDC_DUP_KEEP_ALIVE,
                                   IDC_DUP_TIMED_SESSION, IDC_DUP_MINUTES,      IDC_DUP_NEW_PROFILE,
                                   IDC_DUP_EDIT_PROFILE, IDC_DUP_HANG_UP,       IDC_DUP_MINUTES_NOTE};

// The phone book's entry names in the order RAS gives them; empty when the library or the call
// fails.
std::vector<std::string> PhonebookEntries() {
    std::vector<std::string> entries;
    auto enumerate = RasFunction<RasEnumEntriesAFn>("RasEnumEntriesA");
    if (!enumerate)
        return entries;
    std::vector<RASENTRYNAMEA> names(kMaxPhonebookEntries);
    // RAS reads the structure size from the first element only, so the others can stay zero.
    names[0].dwSize = sizeof(RASENTRYNAMEA);
    // The size goes in as bytes for the whole array, not as a number of entries.
    DWORD bytes = static_cast<DWORD>(names.size() * sizeof(RASENTRYNAMEA));
    DWORD count = 0;
    if (enumerate(nullptr, nullptr, names.data(), &bytes, &count) != 0)
        return entries;
    // count comes from RAS, so the loop is bounded by the array as well.
    for (DWORD i = 0; i < count && i < names.size(); ++i) {
        // Ends the name at the array's last element, so building the string cannot run past it.
        names[i].szEntryName[RAS_MaxEntryName] = '\0';
        entries.emplace_back(names[i].szEntryName);
    }
    return entries;
}

void ShowPhonebookFailure() {
    const std::string text = LoadResString(IDS_RAS_PHONEBOOK_FAILED);
    const std::string caption = LoadResString(IDS_PROGRAM_INFORMATION);
    AppMessageBox(nullptr, text.c_str(), caption.c_str(), MB_ICONINFORMATION);
}

}  // namespace

EntryDialogOutcome RunEntryDialog(const char* entryName, DWORD flags) {
    // Held until the function returns, because the dialog's code lies in this library.
    ScopedLibrary library(LoadSystemLibrary("rasdlg.dll"));
    if (!library)
        return EntryDialogOutcome::NoLibrary;
    auto dialog = reinterpret_cast<RasEntryDlgWFn>(
        reinterpret_cast<void*>(GetProcAddress(library.Get(), "RasEntryDlgW")));
    if (!dialog)
        return EntryDialogOutcome::NoFunction;
    // The zeroed dwError matters: after a false return, it is what tells a failure from a cancel.
    auto record = std::make_unique<RASENTRYDLGW>();  // zeroed; no owner window
    record->dwSize = sizeof(RASENTRYDLGW);
    record->dwFlags = flags;
    wchar_t name[RAS_MaxEntryName + 1] = L"";
    // The length of -1 converts the NUL too, so the whole name must fit the buffer. On failure the
    // buffer may be partly filled and is emptied.
    if (entryName && !MultiByteToWideChar(CP_ACP, 0, entryName, -1, name, RAS_MaxEntryName + 1))
        name[0] = L'\0';
    name[RAS_MaxEntryName] = L'\0';
    // The null test is on entryName, not on the converted text: only a null entry asks for a new
    // one, while an empty name is still passed as a name.
    if (dialog(nullptr, entryName ? name : nullptr, record.get()))
        return EntryDialogOutcome::Changed;
    // A cancel returns false too, with no error.
    return record->dwError != 0 ? EntryDialogOutcome::Failed : EntryDialogOutcome::NotChanged;
}

DEFINE_RESPONSE_TABLE1(RasSettings, UIDialog)
    EV_COMMAND(IDC_DUP_CONNECT_FIRST, EnableControls),
    EV_COMMAND(IDC_DUP_NEW_PROFILE, CmNewProfile),
    EV_COMMAND(IDC_DUP_EDIT_PROFILE, CmEditProfile),
    EV_COMMAND(IDC_DUP_HANG_UP, CmDisconnect),
END_RESPONSE_TABLE;

RasSettings::RasSettings(UIEditor* editor, int resourceId) : UIDialog(editor, resourceId, IDS_PAGE_OK) {
    // The record is filled before it becomes the transfer buffer, so the controls start with the
    // stored values.
    LoadRasSettings(data_, SettingsStore::Instance());
    // Creation order is the record's field order.
    new OWL::TCheckBox(this, IDC_DUP_CONNECT_FIRST);
    new OWL::TEdit(this, IDC_DUP_ATTEMPTS, sizeof data_.Attempts);
    new OWL::TEdit(this, IDC_DUP_WAIT, sizeof data_.Wait);
    // The combo box takes no size: its field is a TComboBoxData with the strings and the
    // selection, not a character array.
    new OWL::TComboBox(this, IDC_DUP_PROFILES);
    new SecretEdit(this, IDC_DUP_LOGON_NAME, sizeof data_.LogonName, SettingsStore::kMaxSecretLength);
    new SecretEdit(this, IDC_DUP_LOGON_PASSWORD, sizeof data_.LogonPassword, SettingsStore::kMaxSecretLength);
    // Each radio button has its own 16-bit word in the record, so the pair fills KeepAlive and
    // then TimedSession.
    new OWL::TRadioButton(this, IDC_DUP_KEEP_ALIVE);
    new OWL::TRadioButton(this, IDC_DUP_TIMED_SESSION);
    new OWL::TEdit(this, IDC_DUP_MINUTES, sizeof data_.Minutes);
    SetTransferBuffer(&data_);
}

// Runs after a cancel as well as after a save.
RasSettings::~RasSettings() { WipeRasSecrets(data_); }

void RasSettings::SetupWindow() {
    UIDialog::SetupWindow();
    // The list is filled first, so that the transfer in EnableControls also brings the selected
    // entry into the record. The hang-up button is handled last, because EnableControls would
    // otherwise switch it on with the rest.
    FillProfileCombo();
    EnableControls();
    if (!RasConnection)
        ::EnableWindow(GetDlgItem(IDC_DUP_HANG_UP), FALSE);
}

void RasSettings::FillProfileCombo() {
    // Without the RAS function the list and the record stay as they are.
    if (!RasFunction<RasEnumEntriesAFn>("RasEnumEntriesA"))
        return;
    TransferData(OWL::TTransferDirection::GetData);  // what the user typed survives the refill
    // Only the list is replaced. The transfer before it saved the other fields, which the one
    // after it writes back unchanged.
    data_.Profiles.Clear();
    for (const std::string& entry : PhonebookEntries())
        data_.Profiles.AddString(entry);
    TransferData(OWL::TTransferDirection::SetData);
    const std::string stored = SettingsStore::Instance().GetHostProfile();
    const int index = ProfileIndexFor(data_.Profiles.Strings, stored.c_str());
    // This selects in the control alone; SelIndex in the record follows at the next transfer from
    // the controls. With no match, nothing is selected here.
    if (index >= 0)
        SendDlgItemMessage(IDC_DUP_PROFILES, CB_SETCURSEL, static_cast<WPARAM>(index));
}

void RasSettings::EnableControls() {
    // Serves both the setup and a click on the ConnectFirst box, so it takes the box's present
    // state from the screen.
    TransferData(OWL::TTransferDirection::GetData);
    const BOOL enable = data_.ConnectFirst ? TRUE : FALSE;
    for (int id : kDialUpControls)
        ::EnableWindow(GetDlgItem(id), enable);
}

void RasSettings::CmNewProfile() {
    if (!RasLibraryLoaded())
        return;
    const EntryDialogOutcome outcome = RunEntryDialog(nullptr, RASEDFLAG_NewPhoneEntry);
    // A cancel stays silent. A missing library, a missing function and a reported error all show
    // the same message.
    if (outcome == EntryDialogOutcome::Changed)
        FillProfileCombo();
    else if (outcome != EntryDialogOutcome::NotChanged)
        ShowPhonebookFailure();
}

void RasSettings::CmEditProfile() {
    if (!RasLibraryLoaded())
        return;
    // Brings in the present selection, which ChosenProfile reads from the record.
    TransferData(OWL::TTransferDirection::GetData);
    const std::string entry = ChosenProfile(data_);
    // The flag keeps the entry's name fixed, so a stored profile still finds it after the edit.
    if (RunEntryDialog(entry.c_str(), RASEDFLAG_NoRename) == EntryDialogOutcome::Changed)
        FillProfileCombo();
}

void RasSettings::CmDisconnect() {
    HangUpDialUp();
    ::EnableWindow(GetDlgItem(IDC_DUP_HANG_UP), FALSE);
}

bool RasSettings::Validate(std::string& error) {
    TransferData(OWL::TTransferDirection::GetData);
    // The check comes before the corrections, so a refused page keeps the numbers as the user
    // typed them.
    if (!CheckRasProfile(data_, error)) {
        NameRefusedField(IDC_DUP_PROFILES);
        return false;
    }
    CorrectRasSettings(data_);
    // Shows the corrected numbers in the controls, so the screen agrees with what Save writes.
    TransferData(OWL::TTransferDirection::SetData);
    return true;
}

void RasSettings::Save() { SaveRasSettings(data_, SettingsStore::Instance()); }
