/*
 * Turns each call into a TVM_ message sent through TWindow::SendMessage, with HTREEITEM handles
 * passed as message parameters. No copy of the tree is held here, so queries ask the control
 * itself. Without a window SendMessage yields 0, and the methods then report null, false, 0 or an
 * empty string; items can therefore be inserted only once the window exists.
 */
#include "owl/TreeWindow.h"

namespace OWL {

TTreeWindow::TTreeWindow(TWindow* parent, int id, int x, int y, int w, int h, DWORD style, HINSTANCE module)
    : TControl(parent, id, nullptr, x, y, w, h, module) {
    EnsureCommonControls();
    Attr.Style |= WS_TABSTOP | WS_BORDER | style;
}

TTreeWindow::TTreeWindow(TWindow* parent, int resourceId, HINSTANCE module) : TControl(parent, resourceId, module) {
    EnsureCommonControls();
}

HTREEITEM TTreeWindow::InsertItem(HTREEITEM parent, const char* text, LPARAM data, HTREEITEM after) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(text ? text : "");
    insert.item.lParam = data;
    // The control copies the text during this call, so the caller's string need not outlive it.
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

bool TTreeWindow::DeleteAllItems() {
    return SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)) != 0;
}

HTREEITEM TTreeWindow::GetNextItem(HTREEITEM item, UINT flag) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, flag, reinterpret_cast<LPARAM>(item)));
}

bool TTreeWindow::SelectItem(HTREEITEM item, UINT flag) {
    return SendMessage(TVM_SELECTITEM, flag, reinterpret_cast<LPARAM>(item)) != 0;
}

bool TTreeWindow::Expand(HTREEITEM item, UINT action) {
    return SendMessage(TVM_EXPAND, action, reinterpret_cast<LPARAM>(item)) != 0;
}

bool TTreeWindow::EnsureVisible(HTREEITEM item) {
    return SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)) != 0;
}

LPARAM TTreeWindow::GetItemData(HTREEITEM item) const {
    TVITEMA tv{};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    // A 0 may mean a failed lookup or an item whose stored data is 0.
    return SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv)) ? tv.lParam : 0;
}

std::string TTreeWindow::GetItemText(HTREEITEM item) const {
    char text[512] = {};
    TVITEMA tv{};
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = sizeof(text);
    // The control may point pszText at its own text instead of filling the buffer, so the result
    // is read through tv.pszText.
    return SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv)) ? std::string(tv.pszText) : std::string();
}

int TTreeWindow::GetCount() const { return static_cast<int>(SendMessage(TVM_GETCOUNT)); }

}  // namespace OWL
