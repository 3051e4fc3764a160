// Page 6 of the broadcast wizard: ready to send; Finish asks the working window to send.
#pragma once
#include "KVClient/app/broadcast/BroadcastPage.h"

class Broadcast6 : public BroadcastPage {
public:
    explicit Broadcast6(OWL::TPropertySheet* sheet);

    int SetActive(PSHNOTIFY& info) override;
    bool WizFinish(PSHNOTIFY& info) override;
};
