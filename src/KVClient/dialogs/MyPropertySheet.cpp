/*
 * Adds placement and self-closing to the base sheet, with PreProcessMsg checking for the end of a
 * run on each message it gets.
 */
#include "KVClient/dialogs/MyPropertySheet.h"

#include "KVClient/foundation/WindowPlacement.h"

MyPropertySheet::MyPropertySheet(OWL::TWindow* parent, const char* title, unsigned startPage, bool isWizard,
                                 DWORD flags, int topmost)
    : TPropertySheet(parent, title, startPage, isWizard, flags), topmost_(topmost) {
    // The object goes with its window, so it must come from new and its pointer is stale after
    // closing.
    SetFlag(OWL::wfDeleteOnClose);
}

bool MyPropertySheet::PreProcessMsg(MSG& msg) {
    if (GetHandle() && !GetCurrentPageHwnd()) {
        Destroy(IDCANCEL);
        return true;
    }
    return TPropertySheet::PreProcessMsg(msg);
}

void MyPropertySheet::SetupWindow() {
    TPropertySheet::SetupWindow();
    PlaceWindow(GetHandle(), topmost_ != 0, true);
}
