// A tree-of-pages editor: the tree of page names on the left, the current page on the right, in a
// modal host dialog (UIEditorDlg). The application adds its pages in order, hosts the editor, runs
// the host and deletes the editor afterwards; the editor deletes its pages.
//
//   auto* editor = new UIEditor("Settings", 0);
//   editor->AddPage(nullptr, "+Settings", false);          // a header node
//   editor->AddPage(new PersonalPage(editor), "Personal", false);
//   UIEditorDlg host(nullptr, editor);
//   host.SetCaption("...");
//   const int result = host.Execute();                     // IDOK after every visited page saved
//   delete editor;
#pragma once
#include <string>

#include "KVClient/dialogs/PageTable.h"
#include "owl/Dialog.h"
#include "owl/Frames.h"

class UIDialog;
class UITreeDialog;
class UIEditorDlg;

// Which help topic a window stands for.
class THelpTopic {
public:
    virtual ~THelpTopic() = default;
    virtual int GetHelpTopic() = 0;
};

// The page the next editor opens first (by name); the editor's constructor takes it and empties it.
extern std::string PendingEditorPage;

class UIEditor : public OWL::TPaneSplitter, public THelpTopic {
public:
    // options bit 0: expand every top-level node that gets children (otherwise only the first).
    UIEditor(const char* title, int options);
    ~UIEditor() override;

    // Takes the first free slot (50 in all; more are ignored and stay the caller's). Call before
    // the editor's window exists. preCreate: the page's window is made, hidden, at set-up and the
    // page counts as visited from the start.
    void AddPage(UIDialog* page, const char* name, bool preCreate);
    int FindPage(const char* name) const { return table_.Find(name); }
    // Shows the page of the slot (a header shows the first page after it), chosen by the program:
    // the page takes the keyboard as it does when shown.
    void SelectPage(int index);
    void SetHost(UIEditorDlg* host) { host_ = host; }
    UIEditorDlg* GetHost() const { return host_; }
    UIDialog* GetCurrentPage() const { return current_; }
    int GetHelpTopic() override;

    const std::string& GetTitle() const { return title_; }
    float GetTreeShare() const { return treeShare_; }
    UITreeDialog* GetTreeDialog() const { return treeDialog_; }
    const PageTable& Pages() const { return table_; }

    void SetupWindow() override;

    void CmOk();
    void CmCancel();
    void CmShowRefusal();
    void CmFocusPage();
    LRESULT EvSelectPage(WPARAM index, LPARAM);

    DECLARE_RESPONSE_TABLE(UIEditor);

private:
    std::string title_;
    int initialIndex_ = -1;
    int options_;
    float treeShare_ = 0.35f;
    std::string initialPageName_;
    PageTable table_;
    UITreeDialog* treeDialog_;
    UIEditorDlg* host_ = nullptr;
    UIDialog* current_ = nullptr;
    bool inOk_ = false;
    bool cancelPending_ = false;
    UIDialog* refusedPage_ = nullptr;  // refused OK's page, told on CM_SHOW_REFUSAL
    std::string refusalText_;

    void FillTree();
    // byProgram: not the user's move in the tree (see UIDialog::MarkChosenByProgram).
    void ShowSlot(int index, bool byProgram);
    void ShowPage(UIDialog* oldPage, UIDialog* newPage);
    void CreateHidden(UIDialog* page);
    void EndHost(int result);
};

// The modal host of an editor (template 13697): centred, accepts dropped files, and lets the
// editor fill its client area.
class UIEditorDlg : public OWL::TDialog {
public:
    UIEditorDlg(OWL::TWindow* parent, UIEditor* editor, int resourceId = 13697, HINSTANCE module = nullptr);
    ~UIEditorDlg() override;

    void SetupWindow() override;
    UIEditor* GetEditor() const { return editor_; }

    LRESULT EvDropFiles(WPARAM drop, LPARAM);

    DECLARE_RESPONSE_TABLE(UIEditorDlg);

private:
    UIEditor* editor_;
};
