// Page 5 of the broadcast wizard: sender, priority and billing code.
#pragma once
#include "KVClient/app/broadcast/BroadcastPage.h"
#include "KVClient/app/broadcast/BroadcastRecords.h"

class Broadcast5 : public BroadcastPage {
public:
    Broadcast5(OWL::TPropertySheet* sheet, BroadcastSenderData& data);

    int SetActive(PSHNOTIFY& info) override;
    int WizNext(PSHNOTIFY& info) override;
    int Apply(PSHNOTIFY& info) override;

    // A priority outside 1 to 100 becomes "80"; always passes.
    bool CheckPriority();

private:
    BroadcastSenderData& data_;
    OWL::TEdit name_;
    OWL::TEdit email_;
    OWL::TEdit priority_;
    OWL::TEdit billingCode_;
};
