/*
 * Builds a window from a dialog template and runs it either modeless or modally. Create patches a
 * private copy of the template and makes the window; Execute disables the owner, calls Create and
 * pumps messages until Destroy sets ended_. Destroy also records result_, which Execute returns,
 * and disabledOwner_ remembers which window must be enabled again.
 */
#include "owl/Dialog.h"

#include <cstring>
#include <vector>

#include "owl/Application.h"

namespace OWL {

DEFINE_RESPONSE_TABLE1(TDialog, TWindow)
    EV_COMMAND(IDOK, CmOk),
    EV_COMMAND(IDCANCEL, CmCancel),
END_RESPONSE_TABLE;

TDialog::TDialog(TWindow* parent, int resourceId, HINSTANCE module)
    : TWindow(parent, nullptr, module), resourceId_(resourceId) {
    ClearFlag(wfAutoCreate);  // a dialog's window is made by Create or Execute
}

TDialog::~TDialog() {
    Destroy(IDCANCEL);
    // Destroy enables the owner only while modal_ is set; this call covers the other case and does
    // nothing once disabledOwner_ is null.
    EnableOwner();
}

void TDialog::OverrideTemplateStyle(DWORD style, DWORD exStyle) {
    styleOverride_ = true;
    overrideStyle_ = style;
    overrideExStyle_ = exStyle;
}

bool TDialog::Create() {
    if (HWindow)
        return true;
    HINSTANCE module = GetModule();
    HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(resourceId_), reinterpret_cast<LPCSTR>(RT_DIALOG));
    HGLOBAL loaded = res ? LoadResource(module, res) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    const DWORD size = res ? SizeofResource(module, res) : 0;
    // DLGTEMPLATE is 18 bytes, so this check also keeps the style patch below in bounds: its
    // furthest access ends at byte 16.
    if (!data || size < sizeof(DLGTEMPLATE))
        return false;
    // Resource memory is read-only, so the styles are changed in a copy.
    std::vector<unsigned char> tmpl(static_cast<const unsigned char*>(data),
                                    static_cast<const unsigned char*>(data) + size);
    if (styleOverride_) {
        WORD head[2];
        std::memcpy(head, tmpl.data(), sizeof(head));
        // An extended template starts with version 1 and signature 0xFFFF, then help id, ex style, style.
        const bool extended = head[0] == 1 && head[1] == 0xFFFF;
        const size_t styleAt = extended ? 12 : 0;
        const size_t exStyleAt = extended ? 8 : 4;
        // The font bits say whether the template carries font data: they stay as they are.
        DWORD style = 0;
        std::memcpy(&style, tmpl.data() + styleAt, sizeof(DWORD));
        style = overrideStyle_ | (style & (DS_SETFONT | DS_FIXEDSYS));
        std::memcpy(tmpl.data() + styleAt, &style, sizeof(DWORD));
        std::memcpy(tmpl.data() + exStyleAt, &overrideExStyle_, sizeof(DWORD));
    }
    ended_ = false;
    HWND parentHandle = GetParentObject() ? GetParentObject()->GetHandle() : nullptr;
    BeginCreate(this);
    CreateDialogIndirectParamA(module, reinterpret_cast<const DLGTEMPLATE*>(tmpl.data()), parentHandle,
                               ToolkitDialogProc, 0);
    EndCreate(this);
    return HWindow != nullptr;
}

int TDialog::Execute() {
    if (HWindow)
        return -1;
    modal_ = true;
    ended_ = false;
    // A run cut short by WM_QUIT returns this preset value.
    result_ = IDCANCEL;
    TWindow* parent = GetParentObject();
    // The parent may be a child window such as a pane, but the whole top-level window has to be
    // blocked.
    HWND owner = parent && parent->GetHandle() ? GetAncestor(parent->GetHandle(), GA_ROOT) : nullptr;
    // Taken before the owner is disabled, while its control still has the focus; being a local, it
    // is destroyed after the owner is enabled again.
    const TFocusReturn focusReturn(owner);
    // An owner that is already disabled, say by an outer modal dialog, is not recorded, so ending
    // this run does not enable it too early.
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        disabledOwner_ = owner;
    }
    const bool created = Create();
    bool quit = false;
    WPARAM quitCode = 0;
    if (created) {
        while (!ended_ && HWindow) {
            MSG msg;
            const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
            if (got == 0) {
                quit = true;
                quitCode = msg.wParam;
                break;
            }
            if (got == -1)
                break;
            ProcessMessage(msg);
            DeleteCondemned();
        }
    }
    // A dialog that ends itself during set-up may leave Create returning false, yet its result
    // counts: Destroy(IDOK) there yields IDOK, not -1.
    const int result = created || ended_ ? result_ : -1;
    EnableOwner();
    if (HWindow)
        DestroyWindow(HWindow);
    modal_ = false;
    if (quit)
        PostQuitMessage(static_cast<int>(quitCode));
    return result;
}

void TDialog::EnableOwner() {
    if (disabledOwner_) {
        ::EnableWindow(disabledOwner_, TRUE);
        disabledOwner_ = nullptr;
    }
}

void TDialog::SetupWindow() {
    if (!Title.empty())
        ::SetWindowTextA(HWindow, Title.c_str());
    TWindow::SetupWindow();
}

// True means IsDialogMessage has already handled the message, so it must not be dispatched again.
bool TDialog::PreProcessMsg(MSG& msg) { return HWindow && IsDialogMessageA(HWindow, &msg); }

void TDialog::CloseWindow(int retVal) {
    if (!HWindow || !CanClose())
        return;
    // Must come before Destroy, since the values are read from control windows that still exist.
    TransferData(TTransferDirection::GetData);
    Destroy(retVal);
}

void TDialog::Destroy(int retVal) {
    if (modal_) {
        // The first result wins: a later Destroy, such as the destructor's with IDCANCEL, does not
        // overwrite it.
        if (!ended_) {
            ended_ = true;
            result_ = retVal;
            // Ended by a message sent from another thread or process, the loop would otherwise
            // sleep in GetMessage until some posted message came.
            ::PostMessageA(nullptr, WM_NULL, 0, 0);
        }
        EnableOwner();  // before the window goes, so the owner becomes active again
    }
    TWindow::Destroy(retVal);
}

void TDialog::CmOk() { CloseWindow(IDOK); }

void TDialog::CmCancel() { Destroy(IDCANCEL); }

}  // namespace OWL
