#include "KVClient/app/settings/About.h"

#include "KVClient/foundation/MessageText.h"
#include "KVClient/res/resource.h"
#include "owl/Controls.h"

namespace {

// The page's read-only text. A multi-line field asks the dialog manager for every key, so Enter
// and Esc would end in it and never reach the sheet's buttons; it keeps what reading needs.
class NoticeText : public OWL::TEdit {
public:
    NoticeText(OWL::TWindow* parent, int id) : OWL::TEdit(parent, id) {}  // no text limit: no transfer
    LRESULT EvGetDlgCode(WPARAM, LPARAM) { return DefaultProcessing() & ~static_cast<LRESULT>(DLGC_WANTALLKEYS); }
    DECLARE_RESPONSE_TABLE(NoticeText);
};

DEFINE_RESPONSE_TABLE1(NoticeText, OWL::TEdit)
    EV_MESSAGE(WM_GETDLGCODE, EvGetDlgCode),
END_RESPONSE_TABLE;

}  // namespace

About::About(OWL::TPropertySheet* sheet, int resourceId) : OWL::TPropertyPage(sheet, resourceId) {
    new NoticeText(this, IDC_ABOUT_TEXT);
}

void About::SetupWindow() {
    OWL::TPropertyPage::SetupWindow();
    const std::string text = AboutText([](unsigned id) { return std::string(LoadResString(id)); });
    HWND field = GetDlgItem(IDC_ABOUT_TEXT);
    ::SetWindowTextA(field, text.c_str());
    // The dialog manager selects the whole text when the field takes the focus; show it from its
    // start instead, nothing selected.
    ::PostMessageA(field, EM_SETSEL, 0, 0);
    ::PostMessageA(field, EM_SCROLLCARET, 0, 0);
}
