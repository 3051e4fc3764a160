// The contacts settings page: which contacts manager picks recipients (the Windows Address Book or
// the address-book tool), and a button that opens the chosen one for editing the contacts.
#pragma once
#include <string>

#include "KVClient/dialogs/UIDialog.h"
#include "KVClient/res/ids_settings.h"

class UIEditor;

// The command line that opens the manager for editing: its path quoted, and for the tool the one
// argument "/edit" (the Windows Address Book takes none).
std::string EditContactsCommandLine(const std::string& programPath, bool useWindowsAddressBook);

class ContactSettings : public UIDialog {
public:
    explicit ContactSettings(UIEditor* editor, int resourceId = IDD_CONTACT_SETTINGS);

    void SetupWindow() override;
    bool Validate(std::string& error) override;
    void Save() override;

    void CmUseWab();
    void CmUseQeb();
    void CmEditContacts();

    bool UsesWindowsAddressBook() const { return useWab_; }

    DECLARE_RESPONSE_TABLE(ContactSettings);

private:
    bool useWab_ = false;
};
