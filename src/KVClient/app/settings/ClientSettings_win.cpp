/*
 * Connects the client settings record to its dialog controls. The constructor loads the record and
 * registers it as transfer buffer, Validate reads the controls back into it, and Save writes it to
 * the store. Save therefore depends on a Validate before it: without one it would store the values
 * as loaded.
 */
#include "KVClient/app/settings/ClientSettings.h"

#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/res/resource.h"
#include "owl/Controls.h"

DEFINE_RESPONSE_TABLE1(ClientSettings, UIDialog)
    EV_COMMAND(IDC_CLI_SAVE_SETTINGS, CmSaveSettings),
END_RESPONSE_TABLE;

ClientSettings::ClientSettings(UIEditor* editor, int resourceId) : UIDialog(editor, resourceId, IDS_PAGE_OK) {
    LoadClientSettings(data_, SettingsStore::Instance());
    // Creation order is the record's field order.
    new OWL::TCheckBox(this, IDC_CLI_SAVE_SETTINGS);
    new OWL::TCheckBox(this, IDC_CLI_SAVE_SUBJECT);
    new OWL::TCheckBox(this, IDC_CLI_AUTO_EXIT);
    new OWL::TCheckBox(this, IDC_CLI_EACH_PAGE);
    new OWL::TEdit(this, IDC_CLI_KEY_FAX, sizeof data_.FaxKeyword);
    new OWL::TEdit(this, IDC_CLI_KEY_EMAIL, sizeof data_.EmailKeyword);
    new OWL::TEdit(this, IDC_CLI_KEY_NAME, sizeof data_.NameKeyword);
    new OWL::TEdit(this, IDC_CLI_KEY_COMPANY, sizeof data_.CompanyKeyword);
    new OWL::TEdit(this, IDC_CLI_KEY_SUBJECT, sizeof data_.SubjectKeyword);
    new OWL::TEdit(this, IDC_CLI_KEY_COMMENTS, sizeof data_.CommentsKeyword);
    // The transfer matches controls to fields by position alone, so a control created out of turn
    // would read and write its neighbour's bytes.
    SetTransferBuffer(&data_);
}

void ClientSettings::SetupWindow() {
    // The base call comes first because the subject box must exist before it can be enabled or
    // disabled.
    UIDialog::SetupWindow();
    ::EnableWindow(GetDlgItem(IDC_CLI_SAVE_SUBJECT), data_.SaveSettings ? TRUE : FALSE);
}

// The subject box keeps its own check state while disabled.
void ClientSettings::CmSaveSettings() {
    // Asks the button itself, since data_ keeps its earlier value until Validate.
    const bool on = IsDlgButtonChecked(GetHandle(), IDC_CLI_SAVE_SETTINGS) == BST_CHECKED;
    ::EnableWindow(GetDlgItem(IDC_CLI_SAVE_SUBJECT), on ? TRUE : FALSE);
}

bool ClientSettings::Validate(std::string&) {
    TransferData(OWL::TTransferDirection::GetData);
    return true;
}

void ClientSettings::Save() { SaveClientSettings(data_, SettingsStore::Instance()); }
