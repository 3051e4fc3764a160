#include "KVClient/app/settings/About.h"

#include "KVClient/foundation/MessageText.h"
#include "KVClient/res/resource.h"
#include "owl/Controls.h"

About::About(OWL::TPropertySheet* sheet, int resourceId) : OWL::TPropertyPage(sheet, resourceId) {
    new OWL::TEdit(this, IDC_ABOUT_TEXT);  // no text limit: takes no part in transfer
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
