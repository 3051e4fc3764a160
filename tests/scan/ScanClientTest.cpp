// Scanning in the real client under Wine, through the real TWAIN path: the tray's scan to file
// with the folder picker, the options dialog and the page prompts answered as a user would,
// and the other main commands refused while the scan runs; scan and fax whose scan brought no
// page.
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <algorithm>

#include "KVClient/foundation/MessageText.h"
#include "KVClient/res/resource.h"
#include "app/ClientProcess.h"
#include "app/EditorWindow.h"
#include "scan/ScanTestSupport.h"
#include "support/RealInput.h"

using namespace clienttest;

namespace {

constexpr UINT kBroadcastWizard = 933;

// Whether a command returns at once (refused) rather than opening a window that waits.
bool ReturnsAtOnce(HWND pane, UINT id) {
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(pane, WM_COMMAND, id, 0, SMTO_NORMAL, 20000, &answer) != 0;
}

TEST(ScanClient, ScanToFileRefusesOtherCommandsAndSavesEveryPageInTheChosenFolder) {
    testenv::TempDir root;
    ClientWorld world(root.Path());
    ASSERT_TRUE(world.InstallBuilt(imagelib::kFileName));
    CreateDirectoryA(world.pickup.c_str(), nullptr);
    world.WriteIni(world.pickup);
    testenv::TempDir sourceDir;
    scantest::SourceSetup source(sourceDir.Path(), {"Pages=5", "Image1=" + scantest::Fixture("page_bw.bmp")});

    ClientProcess client;
    ASSERT_TRUE(client.Start(world, "", {source.Environment()}));
    HWND pane = client.WaitForPane();
    ASSERT_NE(pane, nullptr);

    PostMessageA(pane, WM_COMMAND, kScanToFile, 0);
    HWND picker = WaitForOtherDialog(client.Pid(), {}, 60000);
    ASSERT_NE(picker, nullptr) << "folder picker";
    // While the picker is open the other main commands are refused.
    EXPECT_TRUE(ReturnsAtOnce(pane, kScanToFile));
    EXPECT_TRUE(ReturnsAtOnce(pane, kScanAndFax));
    EXPECT_TRUE(ReturnsAtOnce(pane, kBroadcastWizard));
    EXPECT_EQ(DialogsOf(client.Pid()).size(), 1u);
    // The picker opens on the desktop; OK takes it.
    char folder[MAX_PATH] = "";
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, folder), S_OK);
    const auto before = testenv::FileNames(folder, "KVX*.TIF");
    PostMessageA(picker, WM_COMMAND, IDOK, 0);

    HWND options = WaitForDialog(client.Pid(), testenv::Cp932(scantest::kOptionsCaption), 60000);
    ASSERT_NE(options, nullptr) << "options dialog";
    EXPECT_TRUE(ReturnsAtOnce(pane, kScanToFile));
    EXPECT_EQ(DialogsOf(client.Pid()).size(), 1u);
    SetDlgItemTextA(options, IDC_SCAN_PAGES, "2");
    PostMessageA(options, WM_COMMAND, IDOK, 0);
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        HWND prompt = WaitForDialog(client.Pid(), testenv::Cp932(scantest::kPromptCaption), 60000);
        ASSERT_NE(prompt, nullptr) << "page prompt";
        PostMessageA(prompt, WM_COMMAND, IDOK, 0);
        WaitUntil([&] { return !IsWindow(prompt); });
    }
    // Both pages reach the chosen folder as TIFF files.
    std::vector<std::string> added;
    EXPECT_TRUE(WaitUntil([&] {
        added.clear();
        for (const std::string& name : testenv::FileNames(folder, "KVX*.TIF"))
            if (std::find(before.begin(), before.end(), name) == before.end())
                added.push_back(name);
        return added.size() == 2;
    }));
    for (const std::string& name : added) {
        const std::string path = std::string(folder) + "\\" + name;
        EXPECT_EQ(testenv::ReadFileBytes(path).substr(0, 4), std::string("II*\0", 4));
        DeleteFileA(path.c_str());
    }
    const auto lines = source.Log();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "enable ui=1"), 2);
    EXPECT_TRUE(WaitUntil([&] { return DialogsOf(client.Pid()).empty(); }));
    client.Stop();
}

// Scan and fax whose scan brings no page, answered with the user's keys: the source fails (the
// client says so in its own box) or the user cancels the scan options. The composer then shows
// its recipients page and no message says the scan finished.
TEST(ScanClient, AScanAndFaxThatFailedOrWasCancelledIsNotAnnouncedAsFinished) {
    static const struct {
        const char* name;
        bool sourceFails;  // else the options dialog is cancelled
    } cases[] = {
        {"the source fails", true},
        {"the options are cancelled", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testenv::TempDir root;
        ClientWorld world(root.Path());
        ASSERT_TRUE(world.InstallBuilt(imagelib::kFileName));
        world.WriteIni(world.pickup);
        world.Set("FaxParms", "QuickScan", c.sourceFails ? "Yes" : "No");
        world.Set("FaxParms", "UseADF", "No");
        testenv::TempDir sourceDir;
        scantest::SourceSetup source(sourceDir.Path(), {c.sourceFails ? "FailEnable=1" : "Pages=1",
                                                        "Image1=" + scantest::Fixture("page_bw.bmp")});
        ClientProcess client;
        ASSERT_TRUE(client.Start(world, "", {source.Environment()}));
        HWND pane = client.WaitForPane();
        ASSERT_NE(pane, nullptr);
        PostMessageA(pane, WM_COMMAND, kScanAndFax, 0);
        EditorWindow composer;
        ASSERT_TRUE(composer.Find(client.Pid()));

        if (c.sourceFails) {
            HWND box = WaitForMessageBox(client.Pid(), 60000);
            ASSERT_NE(box, nullptr) << "the scan's error";
            EXPECT_EQ(LoadResString(IDS_SCAN_ERROR), BoxText(box));
            ASSERT_TRUE(testenv::PressKeysOver(box, "Return"));
            ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 5000));
        } else {
            HWND options = WaitForDialog(client.Pid(), testenv::Cp932(scantest::kOptionsCaption), 60000);
            ASSERT_NE(options, nullptr) << "options dialog";
            ASSERT_TRUE(testenv::PressKeysOver(options, "Escape"));
            ASSERT_TRUE(WaitUntil([&] { return !IsWindow(options); }, 5000));
        }

        // The recipients page comes; the user types a number into it. Keys are taken after what
        // the composer had posted itself, so once they are in the field, a "finished" message
        // would be on the screen.
        ASSERT_TRUE(WaitUntil([&] { return composer.Control(IDC_FAX_NUMBER) != nullptr; }, 60000));
        HWND field = composer.Control(IDC_FAX_NUMBER);
        const bool typed = testenv::ClickWindow(field) &&
                           WaitUntil([&] { return testenv::FocusOfThreadOf(field) == field; }, 5000) &&
                           testenv::PressKeys("End shift+Home BackSpace") && testenv::TypeText("555-0100") &&
                           WaitUntil([&] { return composer.Text(IDC_FAX_NUMBER) == "555-0100"; }, 5000);
        for (const auto& [window, caption] : DialogsOf(client.Pid()))
            if (window != composer.Host())
                ADD_FAILURE() << "a box after the scan: " << caption << ": " << BoxText(window);
        EXPECT_TRUE(typed) << "the keys reach the fax number field";
        EXPECT_TRUE(composer.Open());
        const auto log = source.Log();
        EXPECT_EQ(std::count(log.begin(), log.end(), "enable ui=0"), c.sourceFails ? 1 : 0) << "one acquisition, or none";
        client.Stop();
    }
}

}  // namespace
