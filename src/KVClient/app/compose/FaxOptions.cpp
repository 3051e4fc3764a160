/*
 * Runs the page for a fax's priority and its two confirmation choices. The controls and one
 * FaxOptionsData record exchange values through TransferData. Save stores the record without
 * reading the controls, so Validate has to run first.
 */
#include "KVClient/app/compose/FaxOptions.h"

#include <cstdio>

#include "KVClient/app/compose/ComposeText.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/res/resource.h"
#include "owl/Controls.h"

DEFINE_RESPONSE_TABLE1(FaxOptions, ComposePage)
    EV_COMMAND(IDC_CONFIRM_SEND, CmConfirmSend),
END_RESPONSE_TABLE;

FaxOptions::FaxOptions(UIEditor* editor, int resourceId) : ComposePage(editor, resourceId) {
    priority_ = new OWL::TEdit(this, IDC_PRIORITY, sizeof FaxOptionsData::Priority);
    confirmSend_ = new OWL::TCheckBox(this, IDC_CONFIRM_SEND);
    attachFax_ = new OWL::TCheckBox(this, IDC_ATTACH_FAX);
    data_ = std::make_unique<FaxOptionsData>();
    SetTransferBuffer(data_.get());
}

// The window is destroyed here, while the transfer record still exists; members are freed only
// after this body.
FaxOptions::~FaxOptions() { Destroy(); }

void FaxOptions::SetupWindow() {
    ComposePage::SetupWindow();
    CmConfirmSend();
}

void FaxOptions::CmConfirmSend() {
    const bool confirm = confirmSend_->IsChecked();
    // Attaching the fax depends on the confirmation, so the box is cleared as well as greyed; a
    // greyed box could still transfer its tick.
    if (!confirm)
        attachFax_->Uncheck();
    attachFax_->EnableWindow(confirm);
}

bool FaxOptions::Validate(std::string&) {
    TransferData(OWL::TTransferDirection::GetData);
    std::snprintf(data_->Priority, sizeof data_->Priority, "%s", PriorityInRange(data_->Priority).c_str());
    TransferData(OWL::TTransferDirection::SetData);
    return true;
}

void FaxOptions::Save() {
    SettingsStore& store = SettingsStore::Instance();
    if (store.GetBool("FaxParms", "SaveSettings", "No")) {
        store.SetLastPriority(data_->Priority);
        store.SetBool("FaxParms", "ConfirmSend", data_->ConfirmSend != 0);
        store.SetBool("FaxParms", "AttachFax", data_->AttachFax != 0);
    } else {
        // Blank values overwrite what an earlier save left behind.
        store.SetLastPriority("");
        store.SetBool("FaxParms", "ConfirmSend", false);
        store.SetBool("FaxParms", "AttachFax", false);
    }
}
