#include "KVClient/dialogs/UIEditor.h"

#include <shellapi.h>

#include "KVClient/dialogs/AppLink.h"
#include "KVClient/dialogs/PageMessages.h"
#include "KVClient/dialogs/UIDialog.h"
#include "KVClient/dialogs/UITree.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/foundation/WindowPlacement.h"
#include "KVClient/res/resource.h"

std::string PendingEditorPage;

namespace {

// [WindowPositions] SplitterPercent of the client INI file, read directly; never written.
float ReadTreeShare() {
    const SettingsStore* store = SettingsStore::InstanceOrNull();
    const int percent =
        store ? static_cast<int>(GetPrivateProfileIntA("WindowPositions", "SplitterPercent", 35, store->IniPath())) : 35;
    return static_cast<float>(percent / 100.0);
}

// Switches a window's redrawing off for the guard's lifetime.
class NoRedraw {
public:
    explicit NoRedraw(HWND hwnd) : hwnd_(hwnd) {
        if (hwnd_)
            ::SendMessageA(hwnd_, WM_SETREDRAW, FALSE, 0);
    }
    ~NoRedraw() {
        if (hwnd_) {
            ::SendMessageA(hwnd_, WM_SETREDRAW, TRUE, 0);
            RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        }
    }
    NoRedraw(const NoRedraw&) = delete;
    NoRedraw& operator=(const NoRedraw&) = delete;

private:
    HWND hwnd_;
};

}  // namespace

DEFINE_RESPONSE_TABLE1(UIEditor, OWL::TPaneSplitter)
    EV_COMMAND(CM_EDITOR_OK, CmOk),
    EV_COMMAND(CM_FOCUS_PAGE, CmFocusPage),
    EV_COMMAND(CM_EDITOR_CANCEL, CmCancel),
    EV_COMMAND(CM_SHOW_REFUSAL, CmShowRefusal),
    EV_MESSAGE(UM_SELECT_PAGE, EvSelectPage),
END_RESPONSE_TABLE;

UIEditor::UIEditor(const char* title, int options)
    : OWL::TPaneSplitter(nullptr, title), title_(title ? title : ""), options_(options) {
    CutToCharacters(title_, PageTable::kMaxName);
    treeShare_ = ReadTreeShare();
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
    // The host's dialog manager looks through the splitter into the tree pane and the page.
    Attr.ExStyle |= WS_EX_CONTROLPARENT;
    treeDialog_ = new UITreeDialog(this, options_, IDD_UITREE);
    treeDialog_->EnableAutoCreate();
    if (!PendingEditorPage.empty()) {
        initialPageName_ = PendingEditorPage;
        CutToCharacters(initialPageName_, PageTable::kMaxName);
        PendingEditorPage.clear();
    }
}

UIEditor::~UIEditor() {
    delete treeDialog_;
    treeDialog_ = nullptr;
    for (int i = 0; i < PageTable::kSlots && table_[i].used; ++i) {
        delete table_[i].page;
        table_[i].page = nullptr;
    }
}

void UIEditor::AddPage(UIDialog* page, const char* name, bool preCreate) {
    if (!table_.Add(page, name, preCreate) && page)
        page->SetParent(nullptr);  // not the editor's: the caller keeps it
}

int UIEditor::GetHelpTopic() { return current_ ? current_->GetResourceId() : 0; }

void UIEditor::SetupWindow() {
    OWL::TPaneSplitter::SetupWindow();
    FillTree();
    UITree* tree = treeDialog_->GetTree();

    initialIndex_ = table_.InitialIndex(initialPageName_.c_str());
    PageSlot& slot = table_[initialIndex_];
    if (slot.used && slot.page) {
        slot.visited = true;
        current_ = slot.page;
        SplitPane(treeDialog_, current_, treeShare_);
        // The page an editor opens on is the program's choice: a field the page takes when shown
        // keeps the keyboard, so a fax number can be typed at once.
        current_->MarkChosenByProgram();
        current_->PostMessage(WM_COMMAND, CM_PAGE_SHOWN, 0);
    } else {
        SplitPane(treeDialog_, nullptr, treeShare_);
    }
    if (HTREEITEM root = tree->GetRoot())
        tree->SelectItem(root, TVGN_FIRSTVISIBLE);
    tree->MoveCaretTo(initialIndex_);
    tree->SetFocus();

    NoRedraw quiet(GetHandle());
    for (int i = 0; i < PageTable::kSlots && table_[i].used; ++i)
        if (table_[i].preCreate && table_[i].page && !table_[i].page->GetHandle())
            CreateHidden(table_[i].page);
    tree->SetFocus();
}

void UIEditor::FillTree() {
    UITree* tree = treeDialog_->GetTree();
    tree->Reset();
    for (int i = 0; i < PageTable::kSlots && table_[i].used; ++i) {
        const std::string& name = table_[i].name;
        if (name.empty())
            continue;
        tree->AddNode(PageTable::DisplayName(name).c_str(), i == 0 || name[0] == '+', i);
    }
}

void UIEditor::CreateHidden(UIDialog* page) {
    if (page->GetParentObject() != this)
        page->SetParent(this);
    page->Create();
    page->Show(SW_HIDE);
}

void UIEditor::SelectPage(int index) { ShowSlot(index, true); }

void UIEditor::ShowSlot(int index, bool byProgram) {
    const int target = table_.Resolve(index);
    if (target < 0)
        return;
    UIDialog* page = table_[target].page;
    if (current_)
        current_->PostMessage(WM_COMMAND, CM_PAGE_HIDDEN, 0);
    ShowPage(current_, page);
    table_[target].visited = true;
    current_ = page;
    // Whoever chose the page, the tree shows it: a caret left on another node would make a click
    // on that node change nothing.
    treeDialog_->GetTree()->MoveCaretTo(target);
    if (byProgram)
        page->MarkChosenByProgram();
    page->PostMessage(WM_COMMAND, CM_PAGE_SHOWN, 0);
}

void UIEditor::ShowPage(UIDialog* oldPage, UIDialog* newPage) {
    if (oldPage == newPage || !newPage)
        return;
    if (!newPage->GetHandle()) {
        NoRedraw quiet(GetHandle());
        CreateHidden(newPage);
        treeDialog_->GetTree()->SetFocus();
    }
    if (oldPage && GetRightPane() == oldPage)
        ReplacePane(oldPage, newPage);
    else
        SplitPane(treeDialog_, newPage, treeShare_);
}

LRESULT UIEditor::EvSelectPage(WPARAM index, LPARAM) {
    // Asked by the tree (the user's move there) or by the working window's commands; the index
    // may come from any process: only slots of the table count.
    if (index < static_cast<WPARAM>(table_.Count()))
        ShowSlot(static_cast<int>(index), false);
    return 0;
}

void UIEditor::CmFocusPage() {
    if (current_)
        current_->CmFocusPage();
}

void UIEditor::CmOk() {
    if (inOk_)
        return;  // already validating (a page's message box runs a nested loop)
    inOk_ = true;
    cancelPending_ = false;
    for (int i = 0; i < PageTable::kSlots && table_[i].used; ++i) {
        PageSlot& slot = table_[i];
        if (!slot.page || !slot.visited)
            continue;
        std::string error;
        slot.page->NameRefusedField(0);
        const bool valid = slot.page->Validate(error);
        if (cancelPending_)
            break;
        if (!valid) {
            SelectPage(i);
            // Told once the page has handled its CM_PAGE_SHOWN (posted before this), so that what
            // the page does when shown cannot take the keyboard from the named field afterwards.
            refusedPage_ = slot.page;
            refusalText_ = std::move(error);
            PostMessage(WM_COMMAND, CM_SHOW_REFUSAL, 0);
            return;  // still in OK until the refusal is told
        }
    }
    if (cancelPending_) {
        inOk_ = false;
        EndHost(IDCANCEL);
        return;
    }
    for (int i = 0; i < PageTable::kSlots && table_[i].used; ++i)
        if (table_[i].page && table_[i].visited)
            table_[i].page->Save();
    inOk_ = false;
    EndHost(IDOK);
}

void UIEditor::CmShowRefusal() {
    UIDialog* page = refusedPage_;
    refusedPage_ = nullptr;
    if (!inOk_ || !page)
        return;
    if (!cancelPending_) {
        // Set before the box too: the box gives the keyboard back to where it was when it came.
        if (page == current_)
            page->FocusRefusedField();
        if (!refusalText_.empty()) {
            CutToCharacters(refusalText_, kPageErrorTextSize - 1);
            std::string caption = LoadResString(IDS_PROGRAM_INFORMATION);
            AppMessageBox(nullptr, refusalText_.c_str(), caption.c_str(), MB_ICONINFORMATION);
        }
        if (!cancelPending_ && page == current_)
            page->FocusRefusedField();
    }
    refusalText_.clear();
    inOk_ = false;
    if (cancelPending_)
        EndHost(IDCANCEL);
}

void UIEditor::CmCancel() {
    if (inOk_) {
        cancelPending_ = true;  // ends the editor once the running validation returns
        return;
    }
    EndHost(IDCANCEL);
}

void UIEditor::EndHost(int result) {
    if (!host_ || !host_->GetHandle())
        return;
    if (result == IDOK)
        host_->CloseWindow(IDOK);
    else
        host_->Destroy(IDCANCEL);
}

DEFINE_RESPONSE_TABLE1(UIEditorDlg, OWL::TDialog)
    EV_MESSAGE(WM_DROPFILES, EvDropFiles),
END_RESPONSE_TABLE;

UIEditorDlg::UIEditorDlg(OWL::TWindow* parent, UIEditor* editor, int resourceId, HINSTANCE module)
    : OWL::TDialog(parent, resourceId, module), editor_(editor) {}

UIEditorDlg::~UIEditorDlg() {
    // The editor is the application's, which may have deleted it already: release it from the
    // child list (looked up by address only) so that this dialog does not delete it.
    for (OWL::TWindow* child : GetChildren())
        if (child == editor_) {
            editor_->SetParent(nullptr);
            break;
        }
}

void UIEditorDlg::SetupWindow() {
    OWL::TDialog::SetupWindow();
    CenterWindow(GetHandle());
    BringWindowToTop(GetHandle());
    SetFocus();
    DragAcceptFiles(GetHandle(), TRUE);
    if (!editor_)
        return;
    const RECT r = GetClientRect();
    editor_->SetParent(this);
    editor_->SetHost(this);
    editor_->Attr.X = r.left;
    editor_->Attr.Y = r.top;
    editor_->Attr.W = r.right - r.left;
    editor_->Attr.H = r.bottom - r.top;
    editor_->Create();
    editor_->MoveWindow(r, true);
}

LRESULT UIEditorDlg::EvDropFiles(WPARAM drop, LPARAM) {
    AppDispatchDrop(editor_ ? editor_->GetCurrentPage() : nullptr, reinterpret_cast<HDROP>(drop));
    return 0;
}
