/*
 * Keeps child windows fitted to their parent's client area. The frame stretches a single client
 * over all of it, while the splitter divides the width between two panes by share_. Both lay out
 * again on WM_SIZE, and the layout code skips windows that do not exist yet.
 */
#include "owl/Frames.h"

namespace OWL {

DEFINE_RESPONSE_TABLE1(TDecoratedFrame, TWindow)
    EV_MESSAGE(WM_SIZE, EvSize),
END_RESPONSE_TABLE;

TDecoratedFrame::TDecoratedFrame(TWindow* parent, const char* title, TWindow* clientWnd, bool, HINSTANCE module)
    : TWindow(parent, title, module), client_(clientWnd) {
    Attr.Style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    if (client_) {
        client_->SetParent(this);
        // WS_CHILD and WS_POPUP exclude each other, and a client inside the frame needs no caption
        // or sizing border of its own.
        client_->Attr.Style = (client_->Attr.Style & ~(WS_POPUP | WS_OVERLAPPEDWINDOW)) | WS_CHILD | WS_VISIBLE;
        client_->EnableAutoCreate();
    }
}

void TDecoratedFrame::SetupWindow() {
    TWindow::SetupWindow();
    LayoutClient();
}

void TDecoratedFrame::LayoutClient() {
    if (client_ && client_->GetHandle()) {
        const RECT r = GetClientRect();
        client_->MoveWindow(r, true);
    }
}

LRESULT TDecoratedFrame::EvSize(WPARAM, LPARAM) {
    const LRESULT result = DefaultProcessing();
    LayoutClient();
    return result;
}

DEFINE_RESPONSE_TABLE1(TPaneSplitter, TWindow)
    EV_MESSAGE(WM_SIZE, EvSize),
END_RESPONSE_TABLE;

TPaneSplitter::TPaneSplitter(TWindow* parent, const char* title, HINSTANCE module) : TWindow(parent, title, module) {
    Attr.Style |= WS_CLIPCHILDREN;
}

void TPaneSplitter::Adopt(TWindow* pane) {
    if (!pane)
        return;
    // The object's parent and the window's parent are tracked separately, so each is checked and
    // changed by itself. Before the splitter has a window, only the object's parent is set.
    if (pane->GetParentObject() != this)
        pane->SetParent(this);
    if (!pane->GetHandle() && HWindow)
        pane->Create();
    else if (pane->GetHandle() && HWindow && ::GetParent(pane->GetHandle()) != HWindow)
        ::SetParent(pane->GetHandle(), HWindow);
}

void TPaneSplitter::SplitPane(TWindow* left, TWindow* right, float leftShare) {
    left_ = left;
    right_ = right;
    // Clamped to 0..1 so that neither pane gets a negative width.
    share_ = leftShare < 0 ? 0 : (leftShare > 1 ? 1 : leftShare);
    Adopt(left_);
    Adopt(right_);
    Layout();
    if (left_)
        left_->Show(SW_SHOW);
    if (right_)
        right_->Show(SW_SHOW);
}

bool TPaneSplitter::ReplacePane(TWindow* oldPane, TWindow* newPane) {
    if (!oldPane || !newPane || oldPane == newPane || (oldPane != left_ && oldPane != right_))
        return false;
    (oldPane == left_ ? left_ : right_) = newPane;
    Adopt(newPane);
    oldPane->Show(SW_HIDE);
    // Detached only after newPane has taken over the slot, so Layout no longer touches the old
    // pane.
    oldPane->SetParent(nullptr);  // the window stays under the splitter, hidden
    Layout();
    newPane->Show(SW_SHOW);
    return true;
}

void TPaneSplitter::Layout() {
    if (!HWindow)
        return;
    const RECT r = GetClientRect();
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // The fraction is dropped and the right pane takes the remainder, leaving no gap: width 801 at
    // share 0.5 gives 400 and 401. A lone pane gets the full width.
    const int leftWidth = right_ ? static_cast<int>(width * share_) : width;
    if (left_ && left_->GetHandle())
        left_->MoveWindow(0, 0, leftWidth, height, true);
    if (right_ && right_->GetHandle())
        right_->MoveWindow(left_ ? leftWidth : 0, 0, left_ ? width - leftWidth : width, height, true);
}

LRESULT TPaneSplitter::EvSize(WPARAM, LPARAM) {
    const LRESULT result = DefaultProcessing();
    Layout();
    return result;
}

}  // namespace OWL
