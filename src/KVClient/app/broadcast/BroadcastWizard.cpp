/*
 * Holds the wizard's process-wide page pointers and finish flag, and places the sheet on its first
 * show message.
 */
#include "KVClient/app/broadcast/BroadcastWizard.h"

#include "KVClient/foundation/WindowPlacement.h"

BroadcastWizardPages OpenWizardPages;
bool BroadcastFinished = false;

DEFINE_RESPONSE_TABLE1(BroadcastWizardSheet, OWL::TPropertySheet)
    EV_MESSAGE(WM_SHOWWINDOW, EvShowWindow),
END_RESPONSE_TABLE;

LRESULT BroadcastWizardSheet::EvShowWindow(WPARAM show, LPARAM) {
    if (show && !centred_) {
        // Later shows leave the window where it is.
        centred_ = true;
        PlaceWindow(GetHandle(), false, true);
    }
    return DefaultProcessing();
}
