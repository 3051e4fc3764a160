// The wizard's pages in process, driven from a second thread as a user would (texts set, boxes
// clicked, list entries chosen, the sheet's buttons pressed): the source page passes with a
// missing file, the cover-only box, and the cover page over a temporary cover folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

#include "KVClient/app/broadcast/Broadcast1.h"
#include "KVClient/app/broadcast/Broadcast2.h"
#include "KVClient/app/broadcast/Broadcast3.h"
#include "KVClient/app/broadcast/Broadcast5.h"
#include "KVClient/app/broadcast/Broadcast6.h"
#include "KVClient/foundation/SettingsStore.h"
#include "WizardDriver.h"
#include "owl/Application.h"
#include "support/TestEnv.h"

using namespace wizardtest;
using testenv::TempDir;
using testenv::WriteFileBytes;

namespace {

// What the driver saw, checked on the test's own thread.
struct Seen {
    bool found = false;
    bool sourcePassed = false;
    bool imageDisabled = false;
    // A value no page can leave behind: if the image page is never reached, the later comparison
    // with the empty string fails instead of passing by chance.
    std::string imageText = "<unread>";
    bool convertDisabled = false;
    // -1 means the cover page was never reached, which differs from 0, a list that is shown but
    // empty.
    int covers = -1;
    bool stayedOnDeletedCover = false;
    bool passedWithCover = false;
};

TEST(WizardPages, MissingSourceCoverOnlyAndCoversOfTheCoverFolder) {
    TempDir dir;
    const std::string covers = dir.File("covers\\");
    CreateDirectoryA(covers.c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(covers + "a.cpe", "a"));
    ASSERT_TRUE(WriteFileBytes(covers + "b.cov", "b"));
    ASSERT_TRUE(WriteFileBytes(dir.File("Tolvane.ini"), "[Directories]\r\nCoverPages=" + covers + "\r\n"));
    SettingsStore store(dir.File("Tolvane.ini").c_str());
    // The pages find their settings through this instance, so it is set before they are built and
    // cleared before the store goes out of scope.
    SettingsStore::SetInstance(&store);
    OWL::TApplication app;
    BroadcastRecords records;
    // Starts out filled, so the empty image at the end proves that the cover-only box cleared it.
    lstrcpynA(records.Image.Image, "C:\\kept\\until\\cover-only.tif", sizeof records.Image.Image);
    OWL::TPropertySheet sheet(nullptr, "Broadcast Fax Wizard", 0, true, PSH_NOAPPLYNOW | PSH_HASHELP);
    Broadcast1 source(&sheet, records.Source);
    Broadcast2 image(&sheet, records.Image);
    Broadcast3 cover(&sheet, records.Cover);
    Broadcast5 sender(&sheet, records.Sender);
    Broadcast6 ready(&sheet);

    Seen seen;
    // Execute holds this thread until the wizard ends, so the driver must be running first. It
    // alone writes seen, which is read only after join and therefore needs no lock.
    std::thread driver([&] {
        WizardDriver w;
        seen.found = w.Find(GetCurrentProcessId());
        if (!seen.found)
            return;
        w.SetText(kPath, dir.File("no such file.txt"));
        w.Press(PSBTN_NEXT);
        // Waits for kConvert because kPath exists on both the source and the image page and would
        // not tell them apart.
        seen.sourcePassed = w.WaitForPageWith(kConvert) != nullptr;
        if (seen.sourcePassed) {
            w.SetCheck(kCoverOnly, true);
            seen.imageDisabled = !IsWindowEnabled(GetDlgItem(w.Page(), kPath));
            seen.imageText = w.Text(kPath);
            seen.convertDisabled = !IsWindowEnabled(GetDlgItem(w.Page(), kConvert));
            w.Press(PSBTN_NEXT);
        }
        if (w.WaitForPageWith(kCoverList)) {
            seen.covers = static_cast<int>(SendMessageA(GetDlgItem(w.Page(), kCoverList), LB_GETCOUNT, 0, 0));
            // The list was filled earlier and still offers a.cpe at index 0, so Next meets a
            // chosen name without a file.
            DeleteFileA((covers + "a.cpe").c_str());  // deleted while listed
            w.Select(kCoverList, 0);
            w.Press(PSBTN_NEXT);
            // A refused Next leaves the same page current, so its list is still found there.
            seen.stayedOnDeletedCover = GetDlgItem(w.Page(), kCoverList) != nullptr;
            w.Select(kCoverList, 1);
            w.Press(PSBTN_NEXT);
            seen.passedWithCover = w.WaitForPageWith(kPriority) != nullptr;
        }
        // Outside the page checks, so a page that never came still ends the wizard and lets
        // Execute return.
        w.Press(PSBTN_CANCEL);
    });
    sheet.Execute();
    driver.join();
    SettingsStore::SetInstance(nullptr);

    ASSERT_TRUE(seen.found);
    EXPECT_TRUE(seen.sourcePassed) << "a path whose file is missing still passes";
    // Cancelling does not take back what the passed pages stored in the records.
    EXPECT_STREQ(records.Source.SourcePath, dir.File("no such file.txt").c_str());
    EXPECT_STREQ(records.Source.Sample, "");
    EXPECT_TRUE(seen.imageDisabled);
    EXPECT_TRUE(seen.convertDisabled);
    EXPECT_EQ("", seen.imageText) << "the cover-only box empties the image";
    EXPECT_EQ(1, records.Image.CoverOnly);
    EXPECT_STREQ(records.Image.Image, "");
    EXPECT_EQ(2, seen.covers);
    EXPECT_TRUE(seen.stayedOnDeletedCover) << "a cover deleted meanwhile does not pass";
    EXPECT_TRUE(seen.passedWithCover);
    // Stops here if nothing is selected, since the next line reads element 0.
    ASSERT_EQ(1u, records.Cover.CoverPages.SelIndices.size());
    // SelIndices holds positions in Strings: of a.cpe and b.cov, index 1 gives b.cov, so the
    // refused choice left no trace.
    EXPECT_EQ("b.cov", records.Cover.CoverPages.Strings[records.Cover.CoverPages.SelIndices[0]]);
}

}  // namespace
