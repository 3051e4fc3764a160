// The real client's tree-of-pages editors (the composer, the settings editor) seen from another
// process: found by their caption, a page shown by choosing its node in the tree, the shown page's
// controls found by id and driven with standard messages as a user's actions send them.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "app/ClientProcess.h"

namespace clienttest {

// The caption of both (kNewFax and kProperties open them).
constexpr const char* kEditorCaption = "Pellinor SMTP Client v7.2.2";

class EditorWindow {
public:
    // Waits for the editor of the process; false when none appeared.
    bool Find(DWORD pid, DWORD waitMs = 60000);
    HWND Host() const { return host_; }
    bool Open() const { return IsWindow(host_) && IsWindowVisible(host_); }

    // The visible control of that id (the shown page's), or null.
    HWND Control(int id) const;
    // Shows the page of the slot (the n-th node after the header) and waits until the given
    // control of the page is visible.
    bool ShowPage(int slot, int controlOnPage);
    // The page tree, and the node its caret is on, numbered as ShowPage's slots (0 the header;
    // -1: no caret, or not a node of the header's).
    HWND Tree() const;
    int CaretNode() const;
    // Clicks the node with the real mouse, on its text (numbered as ShowPage's slots).
    bool ClickNode(int slot) const;
    void SetText(int id, const std::string& text) const;
    std::string Text(int id) const;
    bool Checked(int id) const;
    // Clicks the check box when its state is not the wanted one.
    void SetChecked(int id, bool on) const;
    // A click as the mouse gives it (only on an enabled button), handled when it returns.
    bool Click(int id) const;
    // The same, returning at once (for a click that ends the editor or opens a box).
    bool ClickLater(int id) const;
    std::vector<std::string> ListEntries(int id) const;

private:
    HWND host_ = nullptr;
};

}  // namespace clienttest
