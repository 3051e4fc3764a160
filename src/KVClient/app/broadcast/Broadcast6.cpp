#include "KVClient/app/broadcast/Broadcast6.h"

#include "KVClient/app/AppMessages.h"
#include "KVClient/app/broadcast/BroadcastWizard.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/WorkingWindow.h"
#include "KVClient/res/resource.h"

Broadcast6::Broadcast6(OWL::TPropertySheet* sheet) : BroadcastPage(sheet, IDD_BROADCAST_READY) {}

int Broadcast6::SetActive(PSHNOTIFY& info) {
    if (OWL::TPropertySheet* sheet = GetSheet()) {
        SetButtons(PSWIZB_BACK | PSWIZB_FINISH);
        sheet->SetFinishText(LoadResString(IDS_BROADCAST_FINISH));
    }
    return BroadcastPage::SetActive(info);
}

bool Broadcast6::WizFinish(PSHNOTIFY&) {
    // Posted: the list file is written once the wizard has closed.
    BroadcastFinished = true;
    ::PostMessageA(WorkingWindowHandle(), WM_COMMAND, CM_SEND_BROADCAST, 0);
    return true;
}
