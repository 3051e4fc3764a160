// The tray's menu, its tip and the notice's template as the client's resources hold them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "KVClient/app/PaneWnd.h"
#include "KVClient/res/resource.h"

namespace {

// Calls TrayTipText directly, so no tray icon is needed. Empty and null tips fall back to the same
// default as one that is too long, and the percent sign in "12% sent" must come back untouched.
TEST(TrayTip, ShownUpTo62CharactersElseTheDefault) {
    const std::string fits(62, 'x');
    const std::string tooLong(63, 'x');
    struct TipCase {
        const char* name;
        // A plain pointer, so that the null case can be stored; it points into fits and tooLong,
        // which must outlive the table.
        const char* tip;
        std::string shown;
    };
    const TipCase cases[] = {
        {"62 characters", fits.c_str(), fits},
        {"63 characters", tooLong.c_str(), "Pellinor SMTP Client v7.2.2"},
        {"empty", "", "Pellinor SMTP Client v7.2.2"},
        {"none", nullptr, "Pellinor SMTP Client v7.2.2"},
        {"progress", "12% sent", "12% sent"},
    };
    for (const TipCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shown, TrayTipText(c.tip));
    }
}

TEST(TrayMenu, ItemsInTheirOrderWithTheWorkingWindowsCommands) {
    // Loaded from the running test program itself, so the client's resources have to be linked
    // into it.
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDM_TRAY));
    ASSERT_NE(nullptr, menu);
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_NE(nullptr, popup);
    std::vector<int> ids;
    // GetMenuItemID gives -1 for an item that opens a submenu, so a nested menu would also break
    // the comparison.
    for (int i = 0; i < GetMenuItemCount(popup); ++i)
        ids.push_back(static_cast<int>(GetMenuItemID(popup, i)));
    // 0 stands for a separator.
    const std::vector<int> expected = {2016, 2018, 0, 2017, 0, 929, 932, 930, 0, 4201, 4200, 1428, 0, 933, 926, 0, 903, 0, 902};
    EXPECT_EQ(expected, ids);
    DestroyMenu(menu);
}

// FALSE leaves every message to the dialog manager's default handling.
INT_PTR CALLBACK Quiet(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST(NoticeTemplate, NoCloseBoxAndItsControls) {
    // Created modeless, so the call returns at once and the styles are read from real windows
    // without a message loop.
    HWND notice = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_DELIVERY_NOTICE), nullptr, Quiet, 0);
    ASSERT_NE(nullptr, notice);
    EXPECT_EQ(0, GetWindowLongA(notice, GWL_STYLE) & WS_SYSMENU);
    for (int id : {IDC_NOTICE_RESEND, IDC_NOTICE_CANCEL_FAX, IDC_NOTICE_PROPERTIES, IDC_NOTICE_TEXT, IDC_NOTICE_FILE}) {
        SCOPED_TRACE(id);
        EXPECT_NE(nullptr, GetDlgItem(notice, id));
    }
    EXPECT_NE(0, GetWindowLongA(GetDlgItem(notice, IDC_NOTICE_TEXT), GWL_STYLE) & ES_READONLY);
    EXPECT_NE(0, GetWindowLongA(GetDlgItem(notice, IDC_NOTICE_TEXT), GWL_STYLE) & ES_MULTILINE);
    EXPECT_NE(0, GetWindowLongA(GetDlgItem(notice, IDC_NOTICE_FILE), GWL_STYLE) & ES_READONLY);
    DestroyWindow(notice);
}

}  // namespace
