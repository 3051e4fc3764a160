#include "KVClient/app/broadcast/Broadcast6.h"

#include "KVClient/app/AppMessages.h"
#include "KVClient/app/broadcast/BroadcastWizard.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/WorkingWindow.h"
#include "KVClient/res/resource.h"

Broadcast6::Broadcast6(OWL::TPropertySheet* sheet) : BroadcastPage(sheet, IDD_BROADCAST_READY) {}

namespace {
// The sheet's Finish button (the system's id).
constexpr int kFinishButton = 0x3025;
}  // namespace

int Broadcast6::SetActive(PSHNOTIFY& info) {
    if (OWL::TPropertySheet* sheet = GetSheet()) {
        SetButtons(PSWIZB_BACK | PSWIZB_FINISH);
        // The sheet's own finish text would hide Back and the focused Next button with it: the
        // text goes on the Finish button, and once the page shows the keyboard is on it.
        HWND finish = ::GetDlgItem(sheet->GetHandle(), kFinishButton);
        ::SetWindowTextA(finish, LoadResString(IDS_BROADCAST_FINISH));
        ::PostMessageA(sheet->GetHandle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(finish), TRUE);
    }
    return BroadcastPage::SetActive(info);
}

bool Broadcast6::WizFinish(PSHNOTIFY&) {
    // Posted: the list file is written once the wizard has closed.
    BroadcastFinished = true;
    ::PostMessageA(WorkingWindowHandle(), WM_COMMAND, CM_SEND_BROADCAST, 0);
    return true;
}
