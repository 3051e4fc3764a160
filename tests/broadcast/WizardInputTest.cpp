// The broadcast wizard of the real client worked with real keys (X events through xdotool): Esc in
// any box of a page, a multi-line one too, ends the wizard and queues nothing.
#include <gtest/gtest.h>
#include <windows.h>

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

}  // namespace
