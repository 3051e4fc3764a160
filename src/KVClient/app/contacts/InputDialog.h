// The client's small modal prompt for one line of text: the e-mail address form (template 3514,
// with a Contacts button that picks the address from an address book) and the scanner's page
// prompt (template 3516, OK or Cancel only). Run it with Execute(); after IDOK, GetText() is the
// answer.
#pragma once
#include <string>

#include "KVClient/app/contacts/ContactsCommands.h"
#include "owl/Controls.h"
#include "owl/Dialog.h"

class InputDialog : public OWL::TDialog {
public:
    static constexpr int kEmailTemplate = 3514;
    static constexpr int kPagePromptTemplate = 3516;
    static constexpr int kPromptId = 3500;
    static constexpr int kTextId = 3501;
    static constexpr int kContactsButtonId = 3507;
    static constexpr size_t kTextSize = 128;  // 127 characters and the NUL
    static constexpr size_t kCaptionSize = 256;

    struct InputDialogData {
        char Text[kTextSize];
    };

    // caption and prompt are copied (at most 255 characters each); an empty one leaves the
    // template's.
    InputDialog(OWL::TWindow* parent, const char* caption, const char* prompt, int templateId);
    // Deletes the last contact pick's export or exchange file.
    ~InputDialog() override;

    void SetupWindow() override;
    void CleanupWindow() override;

    const char* GetText() const { return data_.Text; }
    // Puts text (cut at its first CR or LF, at most 127 characters) into the edit and repaints.
    void SetText(const char* text);
    // The page prompt always passes; the e-mail form needs a text (else a box, and false).
    bool CheckText();
    bool IsPagePrompt() const { return pagePrompt_; }
    // The file of the last contact pick; empty before the first.
    const std::string& ContactOutputPath() const { return contactOutputPath_; }

    void CmOk();
    void CmCancel();
    void CmContacts();
    void CmContactsAddressBook();
    void CmContactsViewer();
    void CmContactsExported();

    DECLARE_RESPONSE_TABLE(InputDialog);

private:
    std::string caption_;
    std::string prompt_;
    bool pagePrompt_;
    std::string contactOutputPath_;
    InputDialogData data_{};
    OWL::TStatic promptStatic_;
    OWL::TEdit edit_;
};

// The e-mail prompt on screen, or null: while an e-mail form runs it is this prompt (it sets and
// clears itself), so the working window can put the fax viewer's picks into it. Process-wide,
// user-interface thread only.
extern InputDialog* OpenEmailPrompt;

// The working window's share of a fax viewer's contact record: when an e-mail prompt is open, its
// text becomes the record after the "Email: " prefix (the first seven characters; empty when the
// record is shorter). True when a prompt took it.
bool OfferContactRecordToEmailPrompt(const char* record);
