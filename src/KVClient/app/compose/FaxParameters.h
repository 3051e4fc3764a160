// The composer's first page: the recipient list and the fax's texts (number, name, company,
// subject, billing code, comments). Created with the sheet, so its validation and save run on
// every Send.
#pragma once
#include <memory>
#include <string>

#include "KVClient/app/compose/ComposePage.h"
#include "KVClient/app/contacts/ContactsCommands.h"  // the contacts menu's commands
#include "KVClient/messages/ComposeRecords.h"

namespace OWL {
class TEdit;
class TListBox;
class TButton;
}  // namespace OWL

// Command the page posts to itself after a scanner start.
constexpr UINT CM_SCAN_FINISHED = 931;

class FaxParameters : public ComposePage {
public:
    // initialRecipient: an e-mail address that starts the list (null or empty: none).
    FaxParameters(UIEditor* editor, const char* initialRecipient, int resourceId);
    ~FaxParameters() override;

    void SetupWindow() override;
    void CmPageShown() override;
    bool Validate(std::string& error) override;
    void Save() override;

    FaxParametersData& Data() { return *data_; }
    // 0: no limit.
    int RecipientLimit() const { return limit_; }
    // Entries in the list control (the record's before the window exists).
    int RecipientCount() const;
    // A fax viewer's record sent to the working window while the composer is open.
    void AddContactRecord(const char* text);

    void CmScanFinished();
    void CmContacts();
    void CmContactsAddressBook();
    void CmContactsViewer();
    void CmRemoveRecipients();
    void CmAddRecipient();
    void CmEmailRecipient();
    void CheckRecipientLimit();

    DECLARE_RESPONSE_TABLE(FaxParameters);

private:
    OWL::TListBox* recipients_;
    OWL::TEdit* faxNumber_;
    OWL::TEdit* name_;
    OWL::TEdit* company_;
    OWL::TEdit* subject_;
    OWL::TEdit* billingCode_;
    OWL::TEdit* comments_;
    OWL::TButton* contacts_;
    std::unique_ptr<FaxParametersData> data_;
    int limit_;

    // The list's entry for the fax number field's number, however written (IsEntryForFaxNumber), or -1.
    int EntryForFaxNumber() const;
    // Selects the entry and gives the keyboard back to the fax number field.
    void ShowListedEntry(int index);
    void EnableSend();
    // The number field holds a number the user typed since the page was filled or the last add,
    // and no entry of the list is for it: Send would silently leave it out.
    bool NumberTypedButNotAdded() const;
    // The list holds as many entries as the recipient limit allows (Add and the e-mail button greyed).
    bool ListFull() const;
    // The field's own record of the user's typing, which the page's transfers must not change.
    bool NumberTyped() const;
    void SetNumberTyped(bool typed);
};
