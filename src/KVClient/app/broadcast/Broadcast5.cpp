/*
 * Takes the sender's details, priority and billing code into the record; on leaving the page or
 * applying, CheckPriority replaces a priority out of range, and the other fields pass as typed.
 */
#include "KVClient/app/broadcast/Broadcast5.h"

#include "KVClient/app/broadcast/BroadcastChecks.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/res/resource.h"

Broadcast5::Broadcast5(OWL::TPropertySheet* sheet, BroadcastSenderData& data)
    : BroadcastPage(sheet, IDD_BROADCAST_SENDER),
      data_(data),
      name_(this, IDC_BC_SENDER_NAME, sizeof data.SenderName),
      email_(this, IDC_BC_SENDER_EMAIL, sizeof data.SenderEmail),
      priority_(this, IDC_BC_PRIORITY, sizeof data.Priority),
      billingCode_(this, IDC_BC_BILLING_CODE, sizeof data.BillingCode) {
    SetTransferBuffer(&data_);
}

int Broadcast5::SetActive(PSHNOTIFY& info) {
    SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return BroadcastPage::SetActive(info);
}

bool Broadcast5::CheckPriority() {
    TransferData(OWL::TTransferDirection::GetData);
    // CheckedPriority returns a string of its own, so the field it was given can be overwritten.
    CopyCut(data_.Priority, CheckedPriority(data_.Priority).c_str());
    // Shows the user the priority that will be used: after "150" the box reads "80".
    TransferData(OWL::TTransferDirection::SetData);
    return true;
}

int Broadcast5::WizNext(PSHNOTIFY&) { return CheckPriority() ? 0 : -1; }

int Broadcast5::Apply(PSHNOTIFY&) {
    CheckPriority();
    return PSNRET_NOERROR;
}
