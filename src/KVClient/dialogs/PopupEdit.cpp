/*
 * Pairs an edit with an owner-drawn button placed at its right, both children of the same parent.
 * The edit creates the button in its constructor, and each keeps a pointer to the other that is
 * cleared when either dies. A click, Down or Alt+Down ends in the edit's Popup, while enabling and
 * showing the edit is passed on to the button. The button draws from a strip of cels prepared in
 * advance, whose width also decides how much room Layout takes from the edit.
 */
#include "KVClient/dialogs/PopupEdit.h"

#include "owl/GdiHandles.h"
#include "KVClient/dialogs/PopupCels.h"
#include "KVClient/foundation/WindowPlacement.h"
#include "owl/Application.h"

DEFINE_RESPONSE_TABLE1(TPopupButton, OWL::TButton)
    EV_MESSAGE(WM_DRAWITEM, EvDrawItem),
    EV_MESSAGE(WM_SYSCOLORCHANGE, EvSysColorChange),
    EV_COMMAND_AT_CHILD(BN_CLICKED, BnClicked),
END_RESPONSE_TABLE;

DEFINE_RESPONSE_TABLE1(TPopupEdit, OWL::TEdit)
    EV_MESSAGE(WM_ENABLE, EvEnable),
    EV_MESSAGE(WM_KEYDOWN, EvKeyDown),
    EV_MESSAGE(WM_SYSKEYDOWN, EvSysKeyDown),
    EV_MESSAGE(WM_SHOWWINDOW, EvShowWindow),
END_RESPONSE_TABLE;

TPopupButton::TPopupButton(OWL::TWindow* parent, TPopupEdit* edit, int bitmapId, HINSTANCE module)
    : OWL::TButton(parent, 0, "", 0, 0, 0, 0, false, module), bitmapId_(bitmapId), edit_(edit) {
    // The button type is a number in the low style bits, not a flag, so the old type must be
    // cleared before BS_OWNERDRAW is set. Without WS_TABSTOP the Tab key passes over the button.
    Attr.Style = (Attr.Style & ~(WS_TABSTOP | BS_TYPEMASK)) | BS_OWNERDRAW;
    BuildCels();
}

TPopupButton::~TPopupButton() {
    // When the button is deleted first, this keeps the edit's destructor from deleting it again.
    if (edit_)
        edit_->button_ = nullptr;
}

void TPopupButton::BuildCels() {
    HINSTANCE module = GetModule() ? GetModule() : OWL::ResourceModule();
    OWL::GdiObject<HBITMAP> glyph(LoadBitmapA(module, MAKEINTRESOURCEA(bitmapId_)));
    if (!glyph)
        return;
    BITMAP info{};
    GetObjectA(glyph.Get(), sizeof info, &info);
    const int w = info.bmWidth;
    // The glyph has half the bitmap's height: a 9 x 14 bitmap gives a 9 x 7 glyph, and with 4
    // pixels added each way for a cel, a strip of 39 x 11.
    const int h = info.bmHeight / 2;
    if (w <= 0 || h <= 0)
        return;

    OWL::GdiObject<HBITMAP> face;
    {
        const OWL::WindowDC screen(nullptr);
        // The strip is created once; a later call redraws into the same bitmap, so the cel size
        // that Layout used stays valid.
        if (!cels_) {
            HBITMAP strip = CreateCompatibleBitmap(screen, 3 * PopupCelWidth(w), PopupCelHeight(h));
            if (strip)
                cels_ = std::make_unique<OWL::TCelArray>(strip, 3);
        }
        face.Reset(CreateCompatibleBitmap(screen, w, h));
    }
    if (!cels_ || !face)
        return;
    {
        // This scope deselects face before DrawPopupCels selects it into its own context, since a
        // bitmap can be in only one at a time.
        OWL::MemoryDC dc;
        OWL::SelectGuard sel(dc, face.Get());
        const RECT all{0, 0, w, h};
        FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
        DrawMaskedBitmap(dc, 0, 0, glyph.Get(), 0, 0);
    }
    DrawPopupCels(cels_->GetBitmap(), face.Get(), w, h);
}

void TPopupButton::SetupWindow() {
    OWL::TButton::SetupWindow();
    EnableWindow(edit_ && edit_->IsWindowEnabled());
    // Narrowing belongs to set-up alone, because each Layout(true) takes another button's width
    // off the edit.
    Layout(true);
}

void TPopupButton::Layout(bool narrow) {
    if (!edit_ || !edit_->GetHandle() || !GetHandle())
        return;
    HWND parent = GetParent(GetHandle());
    RECT r = edit_->GetWindowRect();
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    if (narrow) {
        // The pair keeps the edit's old width: with an edit of 100 and a cel of 13, the edit
        // shrinks to 86, one pixel stays free and the button fills the last 13.
        r.right -= (cels_ ? cels_->CelSize().cx : 0) + 1;
        edit_->SetWindowPos(nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const int celWidth = cels_ ? cels_->CelSize().cx : 0;
    // Inserting the button after the edit puts it right behind the edit in the Z order, which is
    // also the dialog's order of controls.
    SetWindowPos(edit_->GetHandle(), r.right + 1, r.top, celWidth, r.bottom - r.top, SWP_NOACTIVATE);
}

LRESULT TPopupButton::EvDrawItem(WPARAM, LPARAM item) {
    const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(item);
    if (!draw || !cels_)
        return TRUE;
    const RECT& r = draw->rcItem;
    cels_->BitBlt(CelForState(draw->itemState), draw->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top);
    return TRUE;
}

LRESULT TPopupButton::EvSysColorChange(WPARAM, LPARAM) {
    // The cels hold the system colours of the time they were drawn, so they are rebuilt before the
    // repaint.
    BuildCels();
    Invalidate(false);
    return DefaultProcessing();
}

void TPopupButton::BnClicked() {
    if (edit_)
        edit_->Popup();
}

TPopupEdit::TPopupEdit(OWL::TWindow* parent, int resourceId, int bitmapId, int textLimit, HINSTANCE module)
    : OWL::TEdit(parent, resourceId, textLimit, module) {
    CreateButton(bitmapId, module);
}

TPopupEdit::~TPopupEdit() {
    if (button_) {
        // Cleared first, so that the button's destructor does not write back into the edit being
        // destroyed.
        button_->edit_ = nullptr;
        delete button_;
    }
}

void TPopupEdit::CreateButton(int bitmapId, HINSTANCE module) {
    button_ = new TPopupButton(GetParentObject(), this, bitmapId, module);
}

LRESULT TPopupEdit::EvEnable(WPARAM enable, LPARAM) {
    // A change that comes before the button has a window is not lost: its SetupWindow reads the
    // edit's enabled state.
    if (button_ && button_->GetHandle())
        button_->EnableWindow(enable != 0);
    return DefaultProcessing();
}

LRESULT TPopupEdit::EvKeyDown(WPARAM key, LPARAM) {
    if (key == VK_DOWN) {
        Popup();
        return 0;
    }
    return DefaultProcessing();
}

LRESULT TPopupEdit::EvSysKeyDown(WPARAM key, LPARAM flags) {
    // WM_SYSKEYDOWN also arrives without Alt when no window has the focus; the KF_ALTDOWN bit
    // tells the two apart.
    if (key == VK_DOWN && (HIWORD(flags) & KF_ALTDOWN)) {
        Popup();
        return 0;
    }
    return DefaultProcessing();
}

LRESULT TPopupEdit::EvShowWindow(WPARAM show, LPARAM) {
    const LRESULT result = DefaultProcessing();
    if (button_ && button_->GetHandle())
        button_->Show(show ? SW_SHOW : SW_HIDE);
    return result;
}
