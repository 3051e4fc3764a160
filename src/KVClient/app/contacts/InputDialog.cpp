/*
 * A one-line text prompt whose field can also be filled from an address book. The contacts button
 * opens a menu, and its command comes back through the response table and starts a pick. A file
 * result goes through CmContactsExported, a viewer record through OfferContactRecordToEmailPrompt,
 * and both end in SetText. The global OpenEmailPrompt leads to the open prompt and must be cleared
 * before that dialog goes away.
 */
#include "KVClient/app/contacts/InputDialog.h"

#include <windows.h>

#include <cstring>
#include <fstream>

#include "KVClient/app/contacts/ContactPicks.h"
#include "KVClient/app/contacts/RecipientEntry.h"
#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/HeaderField.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/foundation/WindowPlacement.h"

// Does not own the dialog. SetupWindow sets it, except for the page prompt; CleanupWindow and the
// destructor clear it.
InputDialog* OpenEmailPrompt = nullptr;

namespace {

constexpr UINT IDS_INPUT_VALUE_REQUIRED = 8024;
constexpr UINT IDS_PROGRAM_INFORMATION = 20067;
constexpr size_t kExportLineSize = 511;  // 510 characters kept of an export line
constexpr size_t kEmailPrefixLength = 7;  // "Email: "

// size counts the terminator, so at most size - 1 bytes are kept, ending at a whole character.
// Null gives "".
std::string Bounded(const char* text, size_t size) {
    const std::string value = text ? text : "";
    return value.substr(0, CharacterBoundary(value.c_str(), size - 1));
}

}  // namespace

DEFINE_RESPONSE_TABLE1(InputDialog, OWL::TDialog)
    EV_COMMAND(CM_CONTACTS_EXPORTED, CmContactsExported),
    EV_COMMAND(IDOK, CmOk),
    EV_COMMAND(IDCANCEL, CmCancel),
    EV_COMMAND(InputDialog::kContactsButtonId, CmContacts),
    EV_COMMAND(CM_CONTACTS_ADDRESS_BOOK, CmContactsAddressBook),
    EV_COMMAND(CM_CONTACTS_VIEWER, CmContactsViewer),
END_RESPONSE_TABLE;

// The template decides the kind of prompt: with kPagePromptTemplate empty text is accepted and the
// dialog does not become OpenEmailPrompt.
InputDialog::InputDialog(OWL::TWindow* parent, const char* caption, const char* prompt, int templateId)
    : TDialog(parent, templateId),
      caption_(Bounded(caption, kCaptionSize)),
      prompt_(Bounded(prompt, kCaptionSize)),
      pagePrompt_(templateId == kPagePromptTemplate),
      promptStatic_(this, kPromptId),
      edit_(this, kTextId, static_cast<int>(kTextSize)) {
    // data_ is a member, so the buffer lives as long as the dialog and can be filled before the
    // window exists.
    SetTransferBuffer(&data_);
}

InputDialog::~InputDialog() {
    // Cleared only when it still points here, so destroying this dialog does not unregister
    // another prompt.
    if (OpenEmailPrompt == this)
        OpenEmailPrompt = nullptr;
    // Removes a result that was not read, for instance when the dialog closes before the tool
    // reports.
    if (!contactOutputPath_.empty())
        DeleteFileA(contactOutputPath_.c_str());
}

void InputDialog::SetupWindow() {
    TDialog::SetupWindow();
    CenterOverParent(GetHandle());
    // An empty caption or prompt leaves the template's own text in place.
    if (!caption_.empty())
        SetCaption(caption_.c_str());
    if (!prompt_.empty())
        promptStatic_.SetText(prompt_.c_str());
    // Made the open e-mail prompt by every caller, so viewer picks reach it wherever it runs.
    if (!pagePrompt_)
        OpenEmailPrompt = this;
}

void InputDialog::CleanupWindow() {
    // Done before the window goes, so that a late viewer record is not offered to a closing
    // prompt.
    if (OpenEmailPrompt == this)
        OpenEmailPrompt = nullptr;
    TDialog::CleanupWindow();
}

void InputDialog::SetText(const char* text) {
    const std::string line = CutAtLineEnd(text);
    // Zeroing first ends the text: at most kTextSize - 1 bytes are copied over it, so the last
    // byte stays 0.
    memset(data_.Text, 0, sizeof data_.Text);
    memcpy(data_.Text, line.data(), CharacterBoundary(line.c_str(), kTextSize - 1));
    // Without a window just data_ is filled; with one the control is updated and repainted at
    // once.
    if (GetHandle()) {
        TransferData(OWL::TTransferDirection::SetData);
        Invalidate();
        UpdateWindow();
    }
}

bool InputDialog::CheckText() {
    // Fetches the typed text first, so data_ is current for the test and for whoever reads it
    // after OK. A single blank counts as text.
    TransferData(OWL::TTransferDirection::GetData);
    if (pagePrompt_ || data_.Text[0] != '\0')
        return true;
    // The box gives the keyboard back to where it was when it came (OK, when clicked): the field.
    edit_.SetFocus();
    std::string text = LoadResString(IDS_INPUT_VALUE_REQUIRED);
    ShowMessageBox(GetHandle(), text.c_str(), LoadResString(IDS_PROGRAM_INFORMATION), MB_OK | MB_ICONINFORMATION);
    return false;
}

void InputDialog::CmOk() {
    if (!CheckText())
        return;
    // Reached only after the check passes; a refused OK leaves the dialog and the files as they
    // are.
    DeleteContactTempFiles();
    TDialog::CmOk();
}

void InputDialog::CmCancel() {
    DeleteContactTempFiles();
    TDialog::CmCancel();
}

// The menu sends its choice while this call runs, so the handlers below have finished when it
// returns.
void InputDialog::CmContacts() { ShowContactsMenu(GetHandle()); }

void InputDialog::CmContactsAddressBook() {
    // The Windows Address Book runs to its end here and its file is read directly. The tool is
    // started without waiting and reports later with CM_CONTACTS_EXPORTED.
    if (GetContactsProvider()) {
        std::string exchange;
        const bool ran = RunWindowsAddressBookPick(kEmailExchangeFile, exchange);
        // Remembered even when the program did not start, so the destructor can delete the file.
        if (!exchange.empty())
            contactOutputPath_ = exchange;
        if (ran)
            CmContactsExported();
        return;
    }
    std::string exportPath;
    RunAddressBookToolPick(ContactPick::EmailAddress, GetHandle(), exportPath);
    if (!exportPath.empty())
        contactOutputPath_ = exportPath;
}

void InputDialog::CmContactsViewer() { RunFaxViewerPick(ContactPick::EmailAddress); }

void InputDialog::CmContactsExported() {
    // The path stays set after the file is read and deleted, so this test makes a repeated report
    // do nothing.
    if (contactOutputPath_.empty() || !FileExists(contactOutputPath_.c_str()))
        return;
    {
        // The inner block closes the stream so that the delete below can succeed.
        std::ifstream in(contactOutputPath_);
        char header[kExportLineSize] = "";
        char address[kExportLineSize] = "";
        // The first line is skipped and the second holds the address. With fewer than two lines
        // address stays "" and the field is emptied.
        if (GetLineBounded(in, header, sizeof header, true))
            GetLineBounded(in, address, sizeof address, true);
        // Keeps the first column: "one", a tab and "two" give "one".
        CutAtChar(address, '\t');
        SetText(address);
    }
    DeleteFileA(contactOutputPath_.c_str());
}

// False tells the caller that no prompt is open and the record was not used.
bool OfferContactRecordToEmailPrompt(const char* record) {
    if (!OpenEmailPrompt)
        return false;
    const char* text = record ? record : "";
    // The prefix is skipped by length without being compared, so callers must pass records that
    // start with it. "Email: x" has 8 characters and gives "x"; 7 or fewer give "".
    OpenEmailPrompt->SetText(strlen(text) > kEmailPrefixLength ? text + kEmailPrefixLength : "");
    return true;
}
