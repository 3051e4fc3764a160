// TTreeWindow: the system tree view as a toolkit control. Items are the system's HTREEITEM handles;
// every item carries an LPARAM of item data.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "owl/Controls.h"

namespace OWL {

class TTreeWindow : public TControl {
public:
    TTreeWindow(TWindow* parent, int id, int x, int y, int w, int h,
                DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, HINSTANCE module = nullptr);
    TTreeWindow(TWindow* parent, int resourceId, HINSTANCE module = nullptr);
    const char* GetClassName() const override { return WC_TREEVIEWA; }

    // Adds an item under parent (TVI_ROOT for a top-level item) after `after`.
    HTREEITEM InsertItem(HTREEITEM parent, const char* text, LPARAM data, HTREEITEM after = TVI_LAST);
    bool DeleteAllItems();
    HTREEITEM GetRoot() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetSelection() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetFirstVisible() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisible(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
    HTREEITEM GetNextItem(HTREEITEM item, UINT flag) const;
    // TVGN_CARET selects; TVGN_FIRSTVISIBLE scrolls the item to the top.
    bool SelectItem(HTREEITEM item, UINT flag = TVGN_CARET);
    bool Expand(HTREEITEM item, UINT action = TVE_EXPAND);
    bool EnsureVisible(HTREEITEM item);
    LPARAM GetItemData(HTREEITEM item) const;
    std::string GetItemText(HTREEITEM item) const;
    int GetCount() const;
};

}  // namespace OWL
