// Scanning in the real client under Wine, through the real TWAIN path: the tray's scan to file
// with the folder picker, the options dialog and the page prompts answered as a user would,
// and the other main commands refused while the scan runs; scan and fax whose scan brought no
// page.
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <memory>

#include "KVClient/foundation/MessageText.h"
#include "KVClient/res/resource.h"
#include "app/ClientProcess.h"
#include "app/EditorWindow.h"
#include "scan/ScanTestSupport.h"
#include "support/RealInput.h"
#include "support/TestWindow.h"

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

// How a scan and fax ends, as the user meets it.
enum class ScanEnd {
    Finished,            // one page scanned: "finished" is told in a box
    SourceFails,         // the source fails: the client's error box
    OptionsCancelled,    // Esc in the scan options
    CancelledInSource,   // the source's own dialog cancels the page: the scan call succeeds, no page
};

struct ScanAndFaxRun {
    testenv::TempDir root;
    ClientWorld world{root.Path()};
    testenv::TempDir sourceDir;
    std::unique_ptr<scantest::SourceSetup> source;
    ClientProcess client;
    EditorWindow composer;
};

// A window of another program (the test's own) put over the other programs' windows (Wine's tray)
// before the client opens its composer, so that it lies under the client's windows: the next in
// line when the platform activates another window in place of one of the client's that goes. It
// records whether it was ever activated.
class WindowUnderneath {
public:
    WindowUnderneath() : window_(testenv::CreateOwnedWindow("ScanClientTestUnderneath", Proc, this)) {}
    ~WindowUnderneath() { DestroyWindow(window_); }
    WindowUnderneath(const WindowUnderneath&) = delete;
    WindowUnderneath& operator=(const WindowUnderneath&) = delete;

    // Shows it on top of the windows there are now, away from where the pointer goes.
    void ShowOnTop() const {
        SetWindowPos(window_, HWND_TOP, 0, 880, 240, 120, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    }
    // Whether it was activated, once its thread has taken what was sent to it.
    bool WasActivated() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        return activated_;
    }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
        if (message == WM_ACTIVATE && LOWORD(wp) != WA_INACTIVE)
            if (auto* self = testenv::OwnerOf<WindowUnderneath>(window))
                self->activated_ = true;
        return DefWindowProcA(window, message, wp, lp);
    }

    HWND window_;
    bool activated_ = false;
};

// Starts a client whose source ends the way asked, and runs scan and fax up to the composer; a
// window underneath, when given, is shown just before the composer opens.
void StartScanAndFax(ScanAndFaxRun& run, ScanEnd end, const WindowUnderneath* underneath = nullptr) {
    ASSERT_TRUE(run.world.InstallBuilt(imagelib::kFileName));
    // The previous client's icon is gone, and the tray with it.
    WaitUntil([] { return !WineTrayShown(); }, 10000);
    run.world.WriteIni(run.world.pickup);
    run.world.Set("FaxParms", "QuickScan", end == ScanEnd::OptionsCancelled ? "No" : "Yes");
    run.world.Set("FaxParms", "UseADF", "No");
    const std::string mode = end == ScanEnd::SourceFails        ? "FailEnable=1"
                             : end == ScanEnd::CancelledInSource ? "CancelPage=1"
                                                                 : "Pages=1";
    run.source = std::make_unique<scantest::SourceSetup>(
        run.sourceDir.Path(), std::vector<std::string>{mode, "Image1=" + scantest::Fixture("page_bw.bmp")});
    ASSERT_TRUE(run.client.Start(run.world, "", {run.source->Environment()}));
    HWND pane = run.client.WaitForPane();
    ASSERT_NE(pane, nullptr);
    // The composer opens after the tray has shown the icon: a composer whose scan ended without a
    // box would otherwise lose the X keyboard focus to the tray, which no user's desktop does.
    WaitUntil(WineTrayShown, 10000);
    Settle(pane);
    if (underneath)
        underneath->ShowOnTop();
    PostMessageA(pane, WM_COMMAND, kScanAndFax, 0);
    ASSERT_TRUE(run.composer.Find(run.client.Pid()));
}

// Answers the box or dialog the scan shows with the user's key; none for a scan that brought no
// page without an error.
void AnswerTheScan(ScanAndFaxRun& run, ScanEnd end) {
    const DWORD pid = run.client.Pid();
    if (end == ScanEnd::OptionsCancelled) {
        HWND options = WaitForDialog(pid, testenv::Cp932(scantest::kOptionsCaption), 60000);
        ASSERT_NE(options, nullptr) << "options dialog";
        ASSERT_TRUE(testenv::PressKeysOver(options, "Escape"));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(options); }, 5000));
    } else if (end == ScanEnd::SourceFails || end == ScanEnd::Finished) {
        HWND box = WaitForMessageBox(pid, 60000);
        ASSERT_NE(box, nullptr) << "the scan's box";
        EXPECT_EQ(LoadResString(end == ScanEnd::SourceFails ? IDS_SCAN_ERROR : IDS_SCAN_FINISHED), BoxText(box));
        // Found as soon as it is made: the key is for the box once it is the active window.
        ASSERT_TRUE(WaitUntil([&] { return testenv::ActiveOfThreadOf(box) == box; }, 10000)) << "the box in front";
        ASSERT_TRUE(testenv::PressKeysOver(box, "Return"));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 5000));
    }
}

// Scan and fax whose scan brings no page, answered with the user's keys: the source fails (the
// client says so in its own box), the user cancels the scan options, or the source's own dialog
// cancels the page (the scan call itself succeeds). The composer then shows its recipients page
// and no message says the scan finished.
TEST(ScanClient, AScanAndFaxThatFailedOrWasCancelledIsNotAnnouncedAsFinished) {
    static const struct {
        const char* name;
        ScanEnd end;
        int acquisitions;  // "enable ui=0" lines in the source's log
    } cases[] = {
        {"the source fails", ScanEnd::SourceFails, 1},
        {"the options are cancelled", ScanEnd::OptionsCancelled, 0},
        {"the source's own dialog cancels the page", ScanEnd::CancelledInSource, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScanAndFaxRun run;
        StartScanAndFax(run, c.end);
        if (HasFatalFailure())
            return;
        ClientProcess& client = run.client;
        EditorWindow& composer = run.composer;
        AnswerTheScan(run, c.end);
        if (HasFatalFailure())
            return;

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
        const auto log = run.source->Log();
        EXPECT_EQ(std::count(log.begin(), log.end(), "enable ui=0"), c.acquisitions) << "one acquisition, or none";
        client.Stop();
    }
}

// After each way a scan and fax ends (the "finished" box, the scanner's error box, cancelled
// options, a page cancelled in the source), the recipients page is shown with the keyboard in its
// fax number field, where the page puts it when shown: what the user types goes there unclicked.
// On the way no window of another program is activated, not even for a moment: the client takes it
// back, but that program then takes the X keyboard focus when it gets round to it, and a loaded
// machine saw the composer left inactive behind the desktop.
TEST(ScanClient, AfterTheScansBoxesTheKeyboardIsInTheFaxNumberField) {
    static const struct {
        const char* name;
        ScanEnd end;
    } cases[] = {
        {"finished", ScanEnd::Finished},
        {"the source fails", ScanEnd::SourceFails},
        {"the options are cancelled", ScanEnd::OptionsCancelled},
        {"the source's own dialog cancels the page", ScanEnd::CancelledInSource},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowUnderneath underneath;
        ScanAndFaxRun run;
        StartScanAndFax(run, c.end, &underneath);
        if (HasFatalFailure())
            return;
        AnswerTheScan(run, c.end);
        if (HasFatalFailure())
            return;
        EditorWindow& composer = run.composer;
        HWND host = composer.Host();
        ASSERT_TRUE(WaitUntil([&] { return composer.Control(IDC_FAX_NUMBER) != nullptr; }, 60000));
        HWND field = composer.Control(IDC_FAX_NUMBER);
        // Whatever the client had posted itself has run once the thread is idle twice over.
        Settle(host);
        Sleep(1000);
        Settle(host);
        EXPECT_TRUE(DialogsOf(run.client.Pid()).size() == 1) << "no box left";
        EXPECT_EQ(host, testenv::ActiveOfThreadOf(host)) << "the composer is active";
        EXPECT_EQ(host, GetForegroundWindow()) << "and in front, where the keys go";
        HWND focus = testenv::FocusOfThreadOf(host);
        char name[64] = "";
        GetClassNameA(focus, name, sizeof name);
        EXPECT_EQ(field, focus) << "the keyboard is in the fax number field, not on " << name << " "
                                << GetDlgCtrlID(focus);
        ASSERT_TRUE(testenv::TypeText("5550100"));
        EXPECT_TRUE(WaitUntil([&] { return composer.Text(IDC_FAX_NUMBER) == "5550100"; }, 5000))
            << "typing goes into the field: " << composer.Text(IDC_FAX_NUMBER);
        EXPECT_FALSE(underneath.WasActivated()) << "the window under the client's was activated";
        run.client.Stop();
    }
}

}  // namespace
