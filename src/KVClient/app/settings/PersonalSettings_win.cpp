/*
 * Edits the sender record in place: the constructor loads it and binds it to the controls,
 * Validate reads and completes it, and Save writes it back. Save uses whatever the last Validate
 * left in the record.
 */
#include "KVClient/app/settings/PersonalSettings.h"

#include "KVClient/app/settings/SecretEdit.h"
#include "KVClient/app/settings/SettingsFields.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/res/resource.h"
#include "owl/Controls.h"

PersonalSettings::PersonalSettings(UIEditor* editor, int resourceId)
    : UIDialog(editor, resourceId, IDS_PAGE_OK) {
    data_.Load(SettingsStore::Instance());
    // Creation order is the record's field order.
    new OWL::TCheckBox(this, IDC_PER_ZIP_CITY);
    new OWL::TEdit(this, IDC_PER_REAL_NAME, sizeof data_.RealName);
    new OWL::TEdit(this, IDC_PER_EMAIL, sizeof data_.Email);
    new OWL::TEdit(this, IDC_PER_STREET1, sizeof data_.Street1);
    new OWL::TEdit(this, IDC_PER_STREET2, sizeof data_.Street2);
    new OWL::TEdit(this, IDC_PER_CITY, sizeof data_.City);
    new OWL::TEdit(this, IDC_PER_STATE, sizeof data_.State);
    new OWL::TEdit(this, IDC_PER_ZIP, sizeof data_.ZIP);
    new OWL::TEdit(this, IDC_PER_COMPANY, sizeof data_.Company);
    new OWL::TEdit(this, IDC_PER_HOME_PHONE, sizeof data_.HomePhone);
    new OWL::TEdit(this, IDC_PER_HOME_FAX, sizeof data_.HomeFax);
    new OWL::TEdit(this, IDC_PER_BUSINESS_PHONE, sizeof data_.BusinessPhone);
    new OWL::TEdit(this, IDC_PER_BUSINESS_FAX, sizeof data_.BusinessFax);
    new OWL::TEdit(this, IDC_PER_BILLING_CODE, sizeof data_.BillingCode);
    // The password gets two limits, the size of its field and the longest secret the store allows.
    new SecretEdit(this, IDC_PER_FAX_PASSWORD, sizeof data_.FaxPassword, SettingsStore::kMaxSecretLength);
    SetTransferBuffer(&data_);
}

// The record holds the password as long as the page exists, so it is wiped here whether or not the
// page was saved.
PersonalSettings::~PersonalSettings() { WipeField(data_.FaxPassword); }

bool PersonalSettings::Validate(std::string&) {
    // Read, complete, write back, in this order: an emptied e-mail field arrives as an empty text,
    // becomes "FaxMaster", and the user sees that in the edit. Without the first transfer the
    // completion would work on old values.
    TransferData(OWL::TTransferDirection::GetData);
    CompletePersonalInfo(data_);
    TransferData(OWL::TTransferDirection::SetData);
    return true;
}

void PersonalSettings::Save() { data_.Save(SettingsStore::Instance()); }
