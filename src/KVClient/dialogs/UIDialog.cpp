#include "KVClient/dialogs/UIDialog.h"

#include "KVClient/dialogs/AppLink.h"
#include "KVClient/dialogs/PageMessages.h"
#include "KVClient/dialogs/UIEditor.h"
#include "KVClient/dialogs/UITree.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/res/resource.h"

namespace {
constexpr int kHelpId = 9;
}

DEFINE_RESPONSE_TABLE1(UIDialog, OWL::TDialog)
    EV_COMMAND(IDOK, CmOk),
    EV_COMMAND(IDCANCEL, CmCancel),
    EV_COMMAND(kHelpId, CmHelp),
    EV_COMMAND(CM_FOCUS_PAGE, CmFocusPage),
    EV_COMMAND(CM_PAGE_SHOWN, CmPageShownEntry),
    EV_COMMAND(CM_PAGE_HIDDEN, CmPageHiddenEntry),
    EV_MESSAGE(WM_SIZE, EvSize),
END_RESPONSE_TABLE;

UIDialog::UIDialog(UIEditor* editor, int resourceId, int firstCaptionId, HINSTANCE module)
    : OWL::TDialog(editor, resourceId, module),
      editor_(editor),
      okWidth_(firstCaptionId == IDS_PAGE_SEND_FAX ? 90 : 65) {
    okButton_ = new OWL::TButton(this, IDOK, LoadResString(firstCaptionId), 0, 0, okWidth_, kButtonHeight);
    cancelButton_ = new OWL::TButton(this, IDCANCEL, LoadResString(IDS_PAGE_CANCEL), 0, 0, 80, kButtonHeight);
    helpButton_ = new OWL::TButton(this, kHelpId, LoadResString(IDS_PAGE_HELP), 0, 0, 80, kButtonHeight);
}

// The buttons are children of the page and go with it.
UIDialog::~UIDialog() = default;

void UIDialog::SetupWindow() {
    OWL::TDialog::SetupWindow();
    const RECT r = GetClientRect();
    const int top = r.bottom - 32;
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
    okButton_->SetWindowPos(nullptr, r.right - 150 - okWidth_, top, okWidth_, kButtonHeight, flags);
    cancelButton_->SetWindowPos(nullptr, r.right - 145, top, 65, kButtonHeight, flags);
    helpButton_->SetWindowPos(nullptr, r.right - 75, top, 65, kButtonHeight, flags);
    // The page's own font: a font of 8 pixels was readable only as a raster font that snapped to
    // its smallest size; a scalable one drawn that small is a smudge.
    const WPARAM font = static_cast<WPARAM>(SendMessage(WM_GETFONT));
    for (OWL::TButton* button : {okButton_, cancelButton_, helpButton_})
        button->SendMessage(WM_SETFONT, font ? font : reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    anchors_ = std::make_unique<AnchorList>(GetHandle());
    anchors_->Add(IDCANCEL, kAnchorFlags);
    anchors_->Add(IDOK, kAnchorFlags);
    anchors_->Add(kHelpId, kAnchorFlags);
}

bool UIDialog::PreProcessMsg(MSG& msg) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && editor_)
        return false;
    return OWL::TDialog::PreProcessMsg(msg);
}

void UIDialog::CmOk() {
    if (editor_)
        editor_->PostMessage(WM_COMMAND, CM_EDITOR_OK, 0);
}

void UIDialog::CmCancel() {
    if (editor_)
        editor_->PostMessage(WM_COMMAND, CM_EDITOR_CANCEL, 0);
}

void UIDialog::CmHelp() { AppShowHelp(GetResourceId()); }

void UIDialog::CmFocusPage() { SetFocus(); }

void UIDialog::FocusRefusedField() {
    if (!GetHandle())
        return;
    HWND field = refusedField_ ? GetDlgItem(refusedField_) : nullptr;
    if (!field || !::IsWindowVisible(field) || !::IsWindowEnabled(field))
        field = ::GetNextDlgTabItem(GetHandle(), nullptr, FALSE);
    if (!field)
        return;
    ::SetFocus(field);
    // As Tab enters it: the whole text selected, ready to be typed over.
    if (::SendMessageA(field, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        ::SendMessageA(field, EM_SETSEL, 0, -1);
}

void UIDialog::CmPageShownEntry() {
    // A page shown while the user moves in the tree leaves the keyboard there, whatever the page
    // does with the focus when shown; a page the program chose gets it where the page puts it.
    const bool byProgram = chosenByProgram_;
    chosenByProgram_ = false;
    const UITree* tree = editor_ && editor_->GetTreeDialog() ? editor_->GetTreeDialog()->GetTree() : nullptr;
    HWND treeHandle = tree ? tree->GetHandle() : nullptr;
    const bool inTree = !byProgram && treeHandle && ::GetFocus() == treeHandle;
    CmPageShown();
    if (inTree && ::GetFocus() != treeHandle)
        ::SetFocus(treeHandle);
}

LRESULT UIDialog::EvSize(WPARAM sizeType, LPARAM size) {
    if (anchors_)
        anchors_->Layout(static_cast<UINT>(sizeType), size);
    return DefaultProcessing();
}
