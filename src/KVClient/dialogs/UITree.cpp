/*
 * Fills the left pane of the editor with page names and turns the user's moves there into page
 * changes. Each node carries its page's slot index. A changed selection posts that index from the
 * tree to its dialog, which posts it on to the editor. In the other direction the editor moves the
 * caret itself when it shows a page, and a flag keeps that move from coming back as a request.
 */
#include "KVClient/dialogs/UITree.h"

#include <commctrl.h>

#include "KVClient/dialogs/PageMessages.h"

DEFINE_RESPONSE_TABLE1(UITree, OWL::TTreeWindow)
    EV_NOTIFY_AT_CHILD(TVN_SELCHANGEDA, EvSelChanged),
    EV_MESSAGE(WM_SYSKEYDOWN, EvSysKeyDown),
END_RESPONSE_TABLE;

UITree::UITree(OWL::TWindow* parent, int options, HINSTANCE module)
    : OWL::TTreeWindow(parent, kId, 0, 0, 100, 100, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                       module),
      parentDialog_(parent),
      options_(options) {
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
}

void UITree::SetupWindow() {
    OWL::TTreeWindow::SetupWindow();
    Reset();
}

void UITree::Reset() {
    if (GetHandle())
        SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    // The handle died with the items; a child added next would otherwise be inserted under a
    // deleted node.
    lastTopLevel_ = nullptr;
    topLevelCount_ = 0;
}

// Order matters: a child goes under the top-level node added last, or becomes top-level itself
// when there is none yet. Without a window nothing is added.
void UITree::AddNode(const char* text, bool newTopLevel, int slotIndex) {
    if (!GetHandle())
        return;
    TVINSERTSTRUCTA insert{};
    insert.hParent = newTopLevel || !lastTopLevel_ ? TVI_ROOT : lastTopLevel_;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(text ? text : "");
    insert.item.lParam = slotIndex;
    auto item = reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    if (insert.hParent == TVI_ROOT) {
        lastTopLevel_ = item;
        ++topLevelCount_;
    } else if (topLevelCount_ == 1 || (options_ & 1)) {
        SendMessage(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(lastTopLevel_));
    }
}

HTREEITEM UITree::FindNode(int index) const {
    if (index < 0 || !GetHandle())
        return nullptr;
    auto item = reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, TVGN_ROOT, 0));
    while (item) {
        TVITEMA data{};
        data.mask = TVIF_PARAM;
        data.hItem = item;
        if (SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data)) && data.lParam == index)
            return item;
        item = reinterpret_cast<HTREEITEM>(
            SendMessage(TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(item)));
    }
    return nullptr;
}

void UITree::MoveCaretTo(int slotIndex) {
    HTREEITEM node = FindNode(slotIndex);
    if (!node || GetSelection() == node)
        return;
    // The control sends its selection notice inside SelectItem, so the flag needs to cover just
    // this call. Unflagged, ShowSlot's own caret move would post a second request for the page it
    // is showing.
    movingCaret_ = true;
    SelectItem(node, TVGN_CARET);
    movingCaret_ = false;
}

LRESULT UITree::EvSelChanged(NMHDR& header) {
    const auto& change = reinterpret_cast<const NMTREEVIEWA&>(header);
    if (movingCaret_ || !change.itemNew.hItem || !parentDialog_)
        return 0;
    TVITEMA data{};
    data.mask = TVIF_PARAM;
    data.hItem = change.itemNew.hItem;
    if (!SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data)))
        return 0;
    // Posted, so the page is switched after the control has finished its notification.
    parentDialog_->PostMessage(UM_SELECT_PAGE, static_cast<WPARAM>(data.lParam), 0);
    return 0;
}

LRESULT UITree::EvSysKeyDown(WPARAM key, LPARAM data) {
    // Alt+F4 skips the tree control and reaches the default procedure, which makes a close command
    // of it.
    if (key == VK_F4)
        return ::DefWindowProcA(GetHandle(), WM_SYSKEYDOWN, key, data);
    return DefaultProcessing();
}

DEFINE_RESPONSE_TABLE1(UITreeDialog, OWL::TDialog)
    EV_MESSAGE(UM_SELECT_PAGE, EvSelectPage),
    EV_COMMAND(IDOK, CmIgnore),
    EV_COMMAND(IDCANCEL, CmCancel),
END_RESPONSE_TABLE;

UITreeDialog::UITreeDialog(OWL::TWindow* editor, int options, int resourceId, HINSTANCE module)
    : OWL::TDialog(editor, resourceId, module), editor_(editor) {
    tree_ = new UITree(this, options, module);
}

bool UITreeDialog::PreProcessMsg(MSG& msg) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB) {
        // Shift+Tab goes to the host's dialog manager, which enters the page from its end.
        if (GetKeyState(VK_SHIFT) < 0)
            return false;
        // The editor hands the focus to its current page; returning true ends the key's handling
        // here.
        if (editor_)
            editor_->PostMessage(WM_COMMAND, CM_FOCUS_PAGE, 0);
        return true;
    }
    return OWL::TDialog::PreProcessMsg(msg);
}

void UITreeDialog::SetupWindow() {
    OWL::TDialog::SetupWindow();
    const RECT r = GetClientRect();
    tree_->MoveWindow(r.left + 15, r.top + 15, (r.right - r.left) - 130, r.bottom - r.top, false);
}

void UITreeDialog::CmCancel() {
    if (editor_)
        editor_->PostMessage(WM_COMMAND, CM_EDITOR_CANCEL, 0);
}

LRESULT UITreeDialog::EvSelectPage(WPARAM index, LPARAM) {
    // The index is passed on unchecked; the editor compares it with its slot count.
    if (editor_)
        editor_->PostMessage(UM_SELECT_PAGE, index, 0);
    return 0;
}
