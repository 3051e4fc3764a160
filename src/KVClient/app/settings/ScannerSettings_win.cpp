/*
 * Fills the record from the store before three check boxes are bound to it. Validate copies the
 * boxes back into the record and Save writes only the record, so Validate must run first for the
 * user's changes to be kept.
 */
#include "KVClient/app/settings/ScannerSettings.h"

#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/res/resource.h"
#include "owl/Controls.h"

ScannerSettings::ScannerSettings(UIEditor* editor, int resourceId) : UIDialog(editor, resourceId, IDS_PAGE_OK) {
    LoadScannerSettings(data_, SettingsStore::Instance());
    // Creation order is the record's field order.
    new OWL::TCheckBox(this, IDC_SCN_BUTTON_START);
    new OWL::TCheckBox(this, IDC_SCN_QUICK_SCAN);
    new OWL::TCheckBox(this, IDC_SCN_USE_ADF);
    SetTransferBuffer(&data_);
}

bool ScannerSettings::Validate(std::string&) {
    TransferData(OWL::TTransferDirection::GetData);
    return true;
}

void ScannerSettings::Save() { SaveScannerSettings(data_, SettingsStore::Instance()); }
