// The tray icon as the shell reports it to the client (its callback message with the mouse
// messages of a click), and its menu worked with real key presses: which items are greyed while a
// window of the client is open (read from the drawn menu: Wine answers no menu query about
// another process's menu), and what the toggle, Properties and About do when clicked.
#include <gtest/gtest.h>
#include <windows.h>

#include <prsht.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "KVClient/foundation/MessageText.h"
#include "app/EditorWindow.h"
#include "broadcast/WizardDriver.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "support/TestWindow.h"

using namespace clienttest;
using testenv::TempDir;

namespace {

// The tray icon's callback message and icon id, as the shell sends them.
constexpr UINT kTrayNotify = 901;
constexpr UINT kTrayIconId = 1002;

// The shell's messages for a double click, and for a click of the right button.
void DoubleClickTrayIcon(HWND pane) {
    for (UINT mouse : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        PostMessageA(pane, kTrayNotify, kTrayIconId, mouse);
}
void RightClickTrayIcon(HWND pane) {
    for (UINT mouse : {WM_RBUTTONDOWN, WM_RBUTTONUP})
        PostMessageA(pane, kTrayNotify, kTrayIconId, mouse);
}

// The tray menu's text items in their order (separators left out).
const std::vector<UINT> kMenuItems = {2016, 2018, 2017, 929, 932, 930, 4201, 4200, 1428, 933, 926, 903, 902};
constexpr UINT kAbout = 2016, kToggleAutoExit = 1428;

// Opens the tray menu as a right click on the icon does, with the pointer where the tray is, and
// waits until all its items are drawn; the menu window, or null.
HWND OpenTrayMenu(const ClientProcess& client) {
    testenv::MovePointer(GetSystemMetrics(SM_CXSCREEN) - 40, GetSystemMetrics(SM_CYSCREEN) - 10);
    RightClickTrayIcon(client.Pane());
    HWND menu = nullptr;
    WaitUntil([&] {
        menu = PopupMenuOf(client.Pid());
        return menu && DrawnMenuItems(menu).size() == kMenuItems.size();
    }, 10000);
    return menu;
}

// The greyed items of the open menu, by command id.
std::set<UINT> GreyedItems(HWND menu) {
    const std::vector<DrawnMenuItem> drawn = DrawnMenuItems(menu);
    std::set<UINT> greyed;
    for (size_t i = 0; i < drawn.size() && i < kMenuItems.size(); ++i)
        if (!drawn[i].enabled)
            greyed.insert(kMenuItems[i]);
    return greyed;
}

// Closes the menu with a click beside it (where no window is). Keys reach a popup menu only while
// the X focus lets them, which earlier programs on the display decide.
void CloseMenu(DWORD pid, HWND menu) {
    RECT r{};
    GetWindowRect(menu, &r);
    ASSERT_TRUE(testenv::ClickAt(r.left > 20 ? 10 : GetSystemMetrics(SM_CXSCREEN) - 10, GetSystemMetrics(SM_CYSCREEN) - 10));
    ASSERT_TRUE(WaitUntil([&] { return !PopupMenuOf(pid); }, 10000)) << "a click beside the menu closes it";
}

// Chooses an item of the tray menu with a click of the mouse.
void ChooseFromTrayMenu(const ClientProcess& client, UINT id) {
    HWND menu = OpenTrayMenu(client);
    ASSERT_NE(nullptr, menu);
    const std::vector<DrawnMenuItem> drawn = DrawnMenuItems(menu);
    const size_t index = std::find(kMenuItems.begin(), kMenuItems.end(), id) - kMenuItems.begin();
    ASSERT_LT(index, drawn.size());
    RECT r{};
    GetWindowRect(menu, &r);
    ASSERT_TRUE(testenv::ClickAt((r.left + r.right) / 2, (drawn[index].top + drawn[index].bottom) / 2));
    ASSERT_TRUE(WaitUntil([&] { return !PopupMenuOf(client.Pid()); }, 10000)) << "the click chose item " << id;
}

TEST(TrayIcon, ADoubleClickOpensTheComposerOrBringsTheOpenWizardForward) {
    TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni(world.pickup);
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    HWND pane = client.WaitForPane();
    ASSERT_NE(nullptr, pane);

    DoubleClickTrayIcon(pane);
    EditorWindow composer;
    ASSERT_TRUE(composer.Find(client.Pid())) << "the double click opens the composer";
    ASSERT_TRUE(composer.ClickLater(IDCANCEL));
    ASSERT_TRUE(WaitUntil([&] { return !composer.Open(); }));

    client.Command(wizardtest::kBroadcastWizard);
    wizardtest::WizardDriver wizard;
    ASSERT_TRUE(wizard.Find(client.Pid()));
    OtherProgramWindow other;
    other.ToFront();
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == other.Get(); }, 10000));
    DoubleClickTrayIcon(pane);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == wizard.Sheet(); }, 10000)) << "the wizard comes forward";
    EXPECT_TRUE(Above(wizard.Sheet(), other.Get()));
    Settle(pane);
    EXPECT_EQ(nullptr, FindDialog(client.Pid(), kEditorCaption)) << "no composer while the wizard is open";
    HWND sheet = wizard.Sheet();
    wizard.Press(PSBTN_CANCEL);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(sheet); }));
}

TEST(TrayMenu, GreysWhatAnOpenWindowForbidsAndRunsItsToggleAndWindows) {
    TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni(world.pickup);
    world.Set("FaxParms", "AutoExit", "No");
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(nullptr, client.WaitForPane());

    {
        SCOPED_TRACE("no window open");
        HWND menu = OpenTrayMenu(client);
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ(std::set<UINT>{}, GreyedItems(menu));
        CloseMenu(client.Pid(), menu);
    }
    {
        SCOPED_TRACE("the composer open");
        client.Command(kNewFax);
        EditorWindow composer;
        ASSERT_TRUE(composer.Find(client.Pid()));
        HWND menu = OpenTrayMenu(client);
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ((std::set<UINT>{929, 930, 932, 933, 926}), GreyedItems(menu));
        CloseMenu(client.Pid(), menu);
        ASSERT_TRUE(composer.ClickLater(IDCANCEL));
        ASSERT_TRUE(WaitUntil([&] { return !composer.Open(); }));
    }
    {
        SCOPED_TRACE("the toggle: exit after sending");
        ChooseFromTrayMenu(client, kToggleAutoExit);
        EXPECT_TRUE(WaitUntil([&] { return world.Get("FaxParms", "AutoExit") == "Yes"; }, 10000));
        ChooseFromTrayMenu(client, kToggleAutoExit);
        EXPECT_TRUE(WaitUntil([&] { return world.Get("FaxParms", "AutoExit") == "No"; }, 10000));
    }
    {
        SCOPED_TRACE("Properties, then the menu while the settings editor is open");
        ChooseFromTrayMenu(client, kProperties);
        EditorWindow editor;
        ASSERT_TRUE(editor.Find(client.Pid(), 10000)) << "the settings editor opens";
        HWND menu = OpenTrayMenu(client);
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ((std::set<UINT>{903}), GreyedItems(menu));
        CloseMenu(client.Pid(), menu);
        ASSERT_TRUE(editor.ClickLater(IDCANCEL));
        ASSERT_TRUE(WaitUntil([&] { return !editor.Open(); }));
    }
    {
        SCOPED_TRACE("About");
        ChooseFromTrayMenu(client, kAbout);
        const std::string title = LoadResString(20066);
        HWND about = WaitForDialog(client.Pid(), title, 10000);
        ASSERT_NE(nullptr, about) << "the About sheet opens";
        HWND page = reinterpret_cast<HWND>(SendMessageA(about, PSM_GETCURRENTPAGEHWND, 0, 0));
        EXPECT_TRUE(testenv::ItemText(page, 4801).starts_with("Pellinor Client: v7.2.2\r\n\r\n"));
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == about; }, 10000));
        // The keyboard is in the text (where the sheet puts it, and where a click to read puts it).
        HWND text = GetDlgItem(page, 4801);
        ASSERT_TRUE(testenv::ClickWindow(text));
        ASSERT_TRUE(WaitUntil([&] { return testenv::FocusOfThreadOf(about) == text; }, 10000));
        ASSERT_TRUE(testenv::PressKeys("Escape"));
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(about); }, 10000)) << "Esc closes it";
    }
}

}  // namespace
