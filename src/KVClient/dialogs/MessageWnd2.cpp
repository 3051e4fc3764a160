/*
 * Centres the dialog over its parent at set-up and repaints through UpdateWindow, which paints
 * directly instead of waiting for a queued WM_PAINT.
 */
#include "KVClient/dialogs/MessageWnd2.h"

#include "KVClient/foundation/WindowPlacement.h"
#include "KVClient/res/resource.h"

MessageWnd2::MessageWnd2(OWL::TWindow* parent, int resourceId)
    : TDialog(parent, resourceId), text_(new OWL::TStatic(this, IDC_MESSAGEWND2_TEXT, 255)) {}

MessageWnd2::~MessageWnd2() {
    delete text_;
    Destroy(IDCANCEL);
}

void MessageWnd2::SetupWindow() {
    TDialog::SetupWindow();
    CenterOverParent(GetHandle());
    UpdateWindow();
}

void MessageWnd2::SetText(const char* text) {
    // The text object exists from construction on, its window only later, so both handles are
    // tested.
    if (!GetHandle() || !text_->GetHandle())
        return;
    text_->SetText(text);
    UpdateWindow();
}
