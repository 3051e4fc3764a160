/*
 * Lets the user pick one of two contacts managers and start it. The whole choice lives in useWab_:
 * SetupWindow reads it from the stored setting, the two button handlers keep it in step with the
 * screen, and Save stores it. There is no transfer record.
 */
#include "KVClient/app/settings/ContactSettings.h"

#include "KVClient/app/contacts/ContactsProvider.h"
#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/Process.h"
#include "KVClient/res/resource.h"

DEFINE_RESPONSE_TABLE1(ContactSettings, UIDialog)
    EV_COMMAND(IDC_CON_USE_WAB, CmUseWab),
    EV_COMMAND(IDC_CON_USE_QEB, CmUseQeb),
    EV_COMMAND(IDC_CON_EDIT, CmEditContacts),
END_RESPONSE_TABLE;

ContactSettings::ContactSettings(UIEditor* editor, int resourceId) : UIDialog(editor, resourceId, IDS_PAGE_OK) {}

void ContactSettings::SetupWindow() {
    UIDialog::SetupWindow();
    useWab_ = GetContactsProvider();
    CheckDlgButton(GetHandle(), IDC_CON_USE_WAB, useWab_ ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(GetHandle(), IDC_CON_USE_QEB, useWab_ ? BST_UNCHECKED : BST_CHECKED);
    // Decided once: switching the manager later does not change it until the editor opens again.
    const bool present = FileExists(ContactsProviderProgramPath(useWab_).c_str());
    ::EnableWindow(GetDlgItem(IDC_CON_EDIT), present ? TRUE : FALSE);
}

void ContactSettings::CmUseWab() {
    // Each handler reads its own button and gives the other the opposite state, so exactly one
    // stays checked.
    useWab_ = IsDlgButtonChecked(GetHandle(), IDC_CON_USE_WAB) == BST_CHECKED;
    CheckDlgButton(GetHandle(), IDC_CON_USE_QEB, useWab_ ? BST_UNCHECKED : BST_CHECKED);
}

void ContactSettings::CmUseQeb() {
    // The test is inverted because this button stands for the other manager: unchecked here makes
    // useWab_ true and checks the other button.
    useWab_ = IsDlgButtonChecked(GetHandle(), IDC_CON_USE_QEB) != BST_CHECKED;
    CheckDlgButton(GetHandle(), IDC_CON_USE_WAB, useWab_ ? BST_CHECKED : BST_UNCHECKED);
}

// The manager as now shown, saved or not.
void ContactSettings::CmEditContacts() {
    const std::string program = ContactsProviderProgramPath(useWab_);
    // Tested again because the button was enabled for the manager chosen at setup; after a switch
    // the other program may be absent.
    if (!FileExists(program.c_str()))
        return;
    long exitCode = 0;
    // The run does not wait, and exitCode is not looked at.
    RunProcess(EditContactsCommandLine(program, useWab_).c_str(), exitCode, kRunNoWait);
}

// Nothing to read back: the handlers have already updated useWab_.
bool ContactSettings::Validate(std::string&) { return true; }

void ContactSettings::Save() { SetContactsProvider(useWab_); }
