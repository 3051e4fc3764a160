#include "app/EditorWindow.h"

#include <commctrl.h>

#include "support/RealInput.h"

namespace clienttest {

bool EditorWindow::Find(DWORD pid, DWORD waitMs) {
    host_ = WaitForDialog(pid, kEditorCaption, waitMs);
    return host_ != nullptr;
}

HWND EditorWindow::Control(int id) const {
    struct Search {
        int id;
        HWND found;
    } search{id, nullptr};
    EnumChildWindows(
        host_,
        [](HWND child, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (GetDlgCtrlID(child) == s->id && IsWindowVisible(child)) {
                s->found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

namespace {

DWORD_PTR TreeAsk(HWND tree, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(tree, message, wParam, lParam, SMTO_NORMAL, 30000, &result);
    return result;
}

}  // namespace

HWND EditorWindow::Tree() const {
    HWND tree = nullptr;
    EnumChildWindows(
        host_,
        [](HWND child, LPARAM found) -> BOOL {
            char name[32] = "";
            GetClassNameA(child, name, sizeof name);
            if (lstrcmpiA(name, WC_TREEVIEWA) != 0)
                return TRUE;
            *reinterpret_cast<HWND*>(found) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&tree));
    return tree;
}

int EditorWindow::CaretNode() const {
    // Item handles are plain numbers across processes: the caret's is compared with the header's
    // and its children's in order.
    HWND tree = Tree();
    const DWORD_PTR caret = TreeAsk(tree, TVM_GETNEXTITEM, TVGN_CARET);
    if (!caret)
        return -1;
    DWORD_PTR item = TreeAsk(tree, TVM_GETNEXTITEM, TVGN_ROOT);
    if (item == caret)
        return 0;
    item = TreeAsk(tree, TVM_GETNEXTITEM, TVGN_CHILD, item);
    for (int slot = 1; item; ++slot) {
        if (item == caret)
            return slot;
        item = TreeAsk(tree, TVM_GETNEXTITEM, TVGN_NEXT, item);
    }
    return -1;
}

bool EditorWindow::ClickNode(int slot) const {
    // Row n of the tree from its first visible row (the header's, nothing scrolled here) is n item
    // heights down; a child's text starts past two indents (lines at the root).
    HWND tree = Tree();
    const int height = static_cast<int>(TreeAsk(tree, TVM_GETITEMHEIGHT));
    const int indent = static_cast<int>(TreeAsk(tree, TVM_GETINDENT));
    if (!tree || height <= 0)
        return false;
    POINT at{(slot == 0 ? indent : 2 * indent) + 12, slot * height + height / 2};
    ClientToScreen(tree, &at);
    return testenv::ClickAt(at.x, at.y);
}

bool EditorWindow::ShowPage(int slot, int controlOnPage) {
    // As the user does it: the page's node is chosen in the tree (slot n is the n-th node after
    // the header node); asked again now and then, since choosing the shown page changes nothing.
    HWND tree = Tree();
    DWORD asked = 0;
    return WaitUntil(
        [&] {
            if (GetTickCount() - asked > 2000) {
                DWORD_PTR item = 0;
                SendMessageTimeoutA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0, SMTO_NORMAL, 30000, &item);
                SendMessageTimeoutA(tree, TVM_GETNEXTITEM, TVGN_CHILD, item, SMTO_NORMAL, 30000, &item);
                for (int i = 1; i < slot && item; ++i)
                    SendMessageTimeoutA(tree, TVM_GETNEXTITEM, TVGN_NEXT, item, SMTO_NORMAL, 30000, &item);
                DWORD_PTR done = 0;
                SendMessageTimeoutA(tree, TVM_SELECTITEM, TVGN_CARET, item, SMTO_NORMAL, 30000, &done);
                asked = GetTickCount();
            }
            return Control(controlOnPage) != nullptr;
        },
        60000);
}

void EditorWindow::SetText(int id, const std::string& text) const {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL, 30000,
                        &result);
}

std::string EditorWindow::Text(int id) const {
    char text[2048] = "";
    DWORD_PTR result = 0;
    SendMessageTimeoutA(Control(id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 30000,
                        &result);
    return text;
}

bool EditorWindow::Checked(int id) const {
    DWORD_PTR state = 0;
    SendMessageTimeoutA(Control(id), BM_GETCHECK, 0, 0, SMTO_NORMAL, 30000, &state);
    return state == BST_CHECKED;
}

void EditorWindow::SetChecked(int id, bool on) const {
    if (Checked(id) != on)
        Click(id);
}

bool EditorWindow::Click(int id) const {
    HWND button = Control(id);
    if (!button || !IsWindowEnabled(button))
        return false;
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_NORMAL, 60000, &result) != 0;
}

bool EditorWindow::ClickLater(int id) const {
    HWND button = Control(id);
    if (!button || !IsWindowEnabled(button))
        return false;
    return PostMessageA(button, BM_CLICK, 0, 0) != FALSE;
}

std::vector<std::string> EditorWindow::ListEntries(int id) const {
    // Between processes Wine hands a list's texts over as UTF-16: read them so and convert back to
    // the code page the client uses.
    std::vector<std::string> entries;
    HWND list = Control(id);
    DWORD_PTR count = 0;
    SendMessageTimeoutW(list, LB_GETCOUNT, 0, 0, SMTO_NORMAL, 30000, &count);
    for (int i = 0; i < static_cast<int>(count); ++i) {
        wchar_t text[1024] = L"";
        DWORD_PTR length = 0;
        SendMessageTimeoutW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 30000, &length);
        char narrow[2048] = "";
        WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
        entries.push_back(narrow);
    }
    return entries;
}

}  // namespace clienttest
