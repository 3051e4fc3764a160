// The broadcast wizard of the real client worked with real keys (X events through xdotool): Esc in
// any box of a page, a multi-line one too, ends the wizard and queues nothing; Tab goes from every
// page on to the wizard's buttons and round.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WizardDriver.h"
#include "app/ClientProcess.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"

using namespace clienttest;
using namespace wizardtest;
using testenv::WriteFileBytes;

namespace {

// The sheet's own buttons (the system's ids).
constexpr int kBackButton = 0x3023, kNextButton = 0x3024, kFinishButton = 0x3025, kHelpButton = IDHELP;

// Brings the wizard, as a user fills it, to the page that holds pageControl (kOdbc, kConvert,
// kCoverList, kPriority; 0: the ready page): a source of four recipients, a fax-ready image, no
// cover page. The page, or null.
HWND BringToPageWith(WizardRun& run, int pageControl) {
    const std::string source = run.world.root + "\\four.txt";
    const std::string image = run.world.root + "\\scan.tif";
    WriteFileBytes(source, "555-0101, \"One\"\r\n555-0102, \"Two\"\r\n555-0103, \"Three\"\r\n555-0104, \"Four\"\r\n");
    WriteFileBytes(image, "II*\x01 a fax-ready scan");
    WizardDriver& wizard = run.wizard;
    wizard.SetText(kPath, source);
    // Each page's own control, and what it needs before Next passes.
    const struct {
        int own;
        void (*fill)(const WizardDriver&, const std::string& image);
    } pages[] = {
        {kOdbc, [](const WizardDriver&, const std::string&) {}},
        {kConvert,
         [](const WizardDriver& w, const std::string& image) {
             w.SetText(kPath, image);
             w.SetCheck(kConvert, false);
         }},
        {kCoverList, [](const WizardDriver& w, const std::string&) { w.SetCheck(kNoCover, true); }},
        {kPriority, [](const WizardDriver&, const std::string&) {}},
    };
    for (const auto& page : pages) {
        HWND shown = wizard.WaitForPageWith(page.own);
        if (!shown)
            return nullptr;
        if (page.own == pageControl)
            return shown;
        page.fill(wizard, image);
        wizard.Press(PSBTN_NEXT);
    }
    HWND last = nullptr;
    WaitUntil([&] { return (last = wizard.Page()) != nullptr && !GetDlgItem(last, kPriority); });
    return pageControl == 0 ? last : nullptr;
}

// Esc pressed in any box of a page, a multi-line one too, does what it does from a single-line
// field: the wizard ends and nothing is queued, however the program is asked to send afterwards.
TEST(PageKeyboard, EscInAnyBoxEndsTheWizardAndQueuesNothing) {
    const struct {
        const char* name;
        int page, box;
    } cases[] = {
        {"the source path", kOdbc, kPath},
        {"the source's sample (multi-line, read-only)", kOdbc, kSample},
        {"the cover's subject", kCoverList, kSubject},
        {"the cover's comments (multi-line)", kCoverList, kComments},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WizardRun run({});
        ASSERT_TRUE(run.started);
        HWND page = BringToPageWith(run, c.page);
        ASSERT_NE(nullptr, page);
        HWND box = GetDlgItem(page, c.box);
        if (c.box == kSample) {
            ASSERT_TRUE(WaitUntil([&] { return run.wizard.Text(kSample).find("555-0104") != std::string::npos; }))
                << "the sample shows the four recipients";
        }
        ASSERT_TRUE(testenv::ClickWindow(box));
        ASSERT_TRUE(WaitUntil([&] { return testenv::FocusOfThreadOf(run.wizard.Sheet()) == box; }, 5000));
        if (c.box == kComments) {
            ASSERT_TRUE(testenv::TypeText("Line one"));
            ASSERT_TRUE(testenv::PressKeys("Return"));
            ASSERT_TRUE(testenv::TypeText("Line two"));
            ASSERT_TRUE(WaitUntil([&] { return run.wizard.Text(kComments) == "Line one\r\nLine two"; }, 5000))
                << "Return stays a line break in the comments: " << run.wizard.Text(kComments);
        }
        ASSERT_TRUE(testenv::PressKeys("Escape"));
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(run.wizard.Sheet()); }, 10000)) << "the wizard ended";
        constexpr UINT kSendBroadcast = 2019;
        ASSERT_TRUE(SendCommand(run.client.Pane(), kSendBroadcast)) << "as another process may post it";
        ASSERT_TRUE(SendCommand(run.client.Pane(), kSendQueued));
        EXPECT_TRUE(FileNames(run.world.queue, "*.MSG").empty());
        EXPECT_TRUE(FileNames(run.world.pickup, "*.MSG").empty());
    }
}

// The window's control id, with its parent's role: "page:ID" or "sheet:ID".
std::string Where(HWND window, HWND sheet) {
    if (!window)
        return "none";
    return std::string(GetParent(window) == sheet ? "sheet:" : "page:") + std::to_string(GetDlgCtrlID(window));
}

// Tab from a page's first box goes through the page, on to the wizard's buttons and round to the
// box again, on every page; the ready page starts on Finish.
TEST(PageKeyboard, TabFromEveryPageReachesTheWizardsButtons) {
    const struct {
        const char* name;
        int page, box;  // box: where the user clicks; 0: the ready page, none clicked
        std::vector<int> buttons;
    } cases[] = {
        {"the source page", kOdbc, kPath, {kNextButton, IDCANCEL, kHelpButton}},
        {"the image page", kConvert, kPath, {kBackButton, kNextButton, IDCANCEL, kHelpButton}},
        {"the cover page", kCoverList, kSubject, {kBackButton, kNextButton, IDCANCEL, kHelpButton}},
        {"the sender page", kPriority, kSenderName, {kBackButton, kNextButton, IDCANCEL, kHelpButton}},
        {"the ready page", 0, 0, {kBackButton, IDCANCEL, kHelpButton, kFinishButton}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WizardRun run({});
        ASSERT_TRUE(run.started);
        HWND page = BringToPageWith(run, c.page);
        ASSERT_NE(nullptr, page);
        HWND sheet = run.wizard.Sheet();
        HWND start = c.box ? GetDlgItem(page, c.box) : GetDlgItem(sheet, kFinishButton);
        if (c.box) {
            ASSERT_TRUE(testenv::ClickWindow(start));
        }
        ASSERT_TRUE(WaitUntil([&] { return testenv::FocusOfThreadOf(sheet) == start; }, 5000))
            << Where(testenv::FocusOfThreadOf(sheet), sheet);
        std::vector<int> reached;
        std::string walk = Where(start, sheet);
        for (int press = 0; press < 16; ++press) {
            HWND before = testenv::FocusOfThreadOf(sheet);
            ASSERT_TRUE(testenv::PressKeys("Tab"));
            WaitUntil([&] { return testenv::FocusOfThreadOf(sheet) != before; }, 2000);
            HWND focus = testenv::FocusOfThreadOf(sheet);
            walk += " > " + Where(focus, sheet);
            if (focus && GetParent(focus) == sheet)
                reached.push_back(GetDlgCtrlID(focus));
            if (focus == start)
                break;
        }
        for (int button : c.buttons)
            EXPECT_NE(reached.end(), std::find(reached.begin(), reached.end(), button))
                << "button " << button << " reached: " << walk;
        EXPECT_EQ(start, testenv::FocusOfThreadOf(sheet)) << "round to the start: " << walk;
    }
}

}  // namespace
