// The tree pane of a tree-of-pages editor: a dialog holding the tree of page names. Selecting a
// node asks the editor (by a posted UM_SELECT_PAGE) to show the page of that slot.
#pragma once
#include "owl/Dialog.h"
#include "owl/TreeWindow.h"

class UITree : public OWL::TTreeWindow {
public:
    static constexpr int kId = 400;

    UITree(OWL::TWindow* parent, int options, HINSTANCE module = nullptr);

    void SetupWindow() override;

    // Adds a node carrying the slot index of its page as item data (so a slot without a node
    // shifts no other node's index); a child goes under the last top-level node.
    void AddNode(const char* text, bool newTopLevel, int slotIndex);
    // The node whose item data is index, among the visible nodes in display order; null for a
    // negative index or none.
    HTREEITEM FindNode(int index) const;
    void Reset();
    // Moves the caret to the slot's node without asking for its page again: the page is shown
    // already, chosen by the program rather than in the tree.
    void MoveCaretTo(int slotIndex);

    LRESULT EvSelChanged(NMHDR& header);
    // Alt+F4 closes the editor's window, as from any other control: Wine's tree control swallows
    // it, so it goes to the default handling, which closes the top-level window.
    LRESULT EvSysKeyDown(WPARAM key, LPARAM data);

    DECLARE_RESPONSE_TABLE(UITree);

private:
    OWL::TWindow* parentDialog_;
    HTREEITEM lastTopLevel_ = nullptr;
    int options_;
    int topLevelCount_ = 0;
    bool movingCaret_ = false;
};

class UITreeDialog : public OWL::TDialog {
public:
    UITreeDialog(OWL::TWindow* editor, int options, int resourceId, HINSTANCE module = nullptr);

    bool PreProcessMsg(MSG& msg) override;
    void SetupWindow() override;

    UITree* GetTree() const { return tree_; }

    LRESULT EvSelectPage(WPARAM index, LPARAM);
    // The dialog manager runs on this child dialog while the keyboard is in the tree, so Return
    // and Esc come here, not to the editor's page. Return does nothing: a send never comes from a
    // key pressed in the tree.
    void CmIgnore() {}
    // Esc: the editor's cancel, as from a page.
    void CmCancel();

    DECLARE_RESPONSE_TABLE(UITreeDialog);

private:
    OWL::TWindow* editor_;
    UITree* tree_;  // a child: deleted with the dialog
};
