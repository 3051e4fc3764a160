// The working window's scan procedure apart from its windows, with scripted answers in place of
// the dialogs, the real image library and the tests' TWAIN source: options, feeder and
// page-by-page runs, saving delivered pages, moving them into a folder; and the options dialog
// driven by messages.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "KVClient/app/ImageLibrary.h"
#include "KVClient/app/ScanRun.h"
#include "KVClient/app/ScanningParms.h"
#include "KVClient/foundation/NumberedFile.h"
#include "KVClient/res/resource.h"
#include "scan/ScanTestSupport.h"
#include "support/TestWindow.h"

using scantest::Fixture;
using scantest::SourceSetup;

namespace {

// Any path the system can give attributes for counts, folders included; a failed query counts as
// absent.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Whole lines are compared, so "enable ui=1" does not count a longer line that merely contains it.
size_t CountOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// Scripted answers: the options the dialog would leave, OK or Cancel per prompt.
struct ScriptedUi : ScanUi {
    // The answer AskOptions returns. The record is filled either way, so a cancelled dialog still
    // leaves its edits behind in it.
    bool optionsOk = true;
    const char* pages = nullptr;  // null: leave the record's
    int useFeeder = -1;           // -1: leave the record's
    // Bar positions, not signed values: 0 to 2000 with 1000 in the middle, which reads as 0. There
    // is no "leave it" value here; both are written at each call.
    int brightness = 1000, contrast = 1000;
    // Index into the record's Resolution.Strings; -1 leaves the record's choice. With the default
    // list it may go from 0 ("100 dpi") to 5 ("600 dpi").
    int resolutionIndex = -1;
    int cancelAtPage = 0;  // 0: never
    // Call counts, from which the tests tell both that a question was asked and that it was not.
    int optionsAsked = 0, promptsAsked = 0, notesShown = 0, errorsReported = 0;
    // The record as the scan handed it over, before the script changed anything.
    ScanningParmsData seen;

    bool AskOptions(ScanningParmsData& record) override {
        ++optionsAsked;
        // Copied ahead of the edits below, otherwise a test could not tell the presets made by
        // RunScan from the scripted answers.
        seen = record;
        if (pages)
            lstrcpynA(record.Pages, pages, sizeof record.Pages);
        if (useFeeder >= 0)
            record.UseFeeder = static_cast<uint16_t>(useFeeder);
        record.Brightness.Position = brightness;
        record.Contrast.Position = contrast;
        // Index and text are set together, as a real choice in the list would leave them: 3 gives
        // SelIndex 3 and "300 dpi".
        if (resolutionIndex >= 0) {
            record.Resolution.SelIndex = resolutionIndex;
            record.Resolution.Selection = record.Resolution.Strings[resolutionIndex];
        }
        return optionsOk;
    }
    bool AskPlacePage(int page) override {
        ++promptsAsked;
        // Pages are counted from 1, so the default 0 matches no prompt and each one is answered
        // with OK.
        return page != cancelAtPage;
    }
    void ShowQuickNote() override { ++notesShown; }
    void ReportAcquireError() override { ++errorsReported; }
};

// Each test gets a new folder, library and receiving window. Members go in reverse order: the
// window first, then the library, and the folder last, once nothing declared after it remains.
class ScanProcedure : public ::testing::Test {
protected:
    testenv::TempDir dir;
    ImageLibrary library{scantest::LibraryPath()};
    scantest::PageCollector window;
};

TEST_F(ScanProcedure, QuickScanAsksNothingAndAcquiresOnePageWithTheFeederSetting) {
    struct Case {
        bool feederSetting;
        const char* feeder;
    };
    // The same quick scan with the feeder setting off and on; only the feeder line expected in the
    // log differs.
    for (const Case& c : {Case{false, "set feeder 0"}, Case{true, "set feeder 1"}}) {
        SCOPED_TRACE(c.feeder);
        testenv::TempDir caseDir;
        // The source offers four pages, so the single page at the end shows that the scan itself
        // asked for just one.
        SourceSetup source(caseDir.Path(), {"Pages=4"});
        // A collector of its own for each case; the fixture's window would add up the pages of
        // both runs.
        scantest::PageCollector pages;
        ScriptedUi ui;
        EXPECT_TRUE(RunScan(library, pages.Handle(), true, c.feederSetting, ui));
        EXPECT_EQ(ui.optionsAsked, 0);
        EXPECT_EQ(ui.promptsAsked, 0);
        // Without questions the user gets the quick note instead, once per scan.
        EXPECT_EQ(ui.notesShown, 1);
        const auto log = source.Log();
        EXPECT_EQ(CountOf(log, "open"), 1u);
        EXPECT_TRUE(Has(log, c.feeder));
        EXPECT_TRUE(Has(log, "set xfercount 1"));
        EXPECT_TRUE(Has(log, "enable ui=0"));
        EXPECT_EQ(pages.pages.size(), 1u);
    }
}

TEST_F(ScanProcedure, FeederRunFromTheDialogTakesAllPagesWithTheSourceDialog) {
    SourceSetup source(dir.Path(), {"Pages=3"});
    ScriptedUi ui;
    // With the feeder on, "0" means every page there is: the log shows a transfer count of 10000,
    // and the run ends when the source has given its three.
    ui.pages = "0";
    ui.useFeeder = 1;
    // The log has the position less 1000: 1250 becomes brightness 250 and 900 becomes contrast
    // -100.
    ui.brightness = 1250;
    ui.contrast = 900;
    ui.resolutionIndex = 3;  // "300 dpi"
    EXPECT_TRUE(RunScan(library, window.Handle(), false, false, ui));
    EXPECT_EQ(ui.promptsAsked, 0);
    EXPECT_EQ(ui.notesShown, 0);
    const std::vector<std::string> expected = {
        "open",
        "identity Dovre Technologies|Messaging products|Pellinor|7.2|7.2.2|13|1",
        "set xfermech 0",
        "set feeder 1",
        "set autofeed 1",
        "set xfercount 10000",
        "set xres 300",
        "set yres 300",
        "set brightness 250",
        "set contrast -100",
        "enable ui=1",
        "page 1 native",
        "page 2 native",
        "page 3 native",
        "disable",
        "close",
    };
    // The whole log is compared, so an extra, missing or reordered call fails the test. The
    // settings must come after "open" and before "enable", and "disable" before "close".
    EXPECT_EQ(source.Log(), expected);
    EXPECT_EQ(window.pages.size(), 3u);
}

TEST_F(ScanProcedure, TheUseAdfSettingPresetsTheDialogRecord) {
    SourceSetup source(dir.Path(), {});
    ScriptedUi ui;
    // Cancel ends the run right after the question, which leaves only the presets to look at.
    ui.optionsOk = false;
    EXPECT_FALSE(RunScan(library, window.Handle(), false, true, ui));
    // The fourth argument of RunScan shows up in the record as feeder on and pages "0", where a
    // plain record has 0 and "1".
    EXPECT_EQ(ui.seen.UseFeeder, 1);
    EXPECT_STREQ(ui.seen.Pages, "0");
    EXPECT_TRUE(source.Log().empty());  // cancelled: the source was never opened
}

TEST_F(ScanProcedure, PageRunPromptsBeforeEachPageAndStopsAtCancel) {
    SourceSetup source(dir.Path(), {"Pages=5"});
    ScriptedUi ui;
    ui.pages = "3";
    // The first prompt gets OK and its page is scanned; the second gets Cancel. The run then
    // returns false although a page was already delivered.
    ui.cancelAtPage = 2;
    EXPECT_FALSE(RunScan(library, window.Handle(), false, false, ui));
    EXPECT_EQ(ui.promptsAsked, 2);
    EXPECT_EQ(window.pages.size(), 1u);  // the first page stays
    const auto log = source.Log();
    // The prompt comes before the acquisition, so the page refused at the second prompt never
    // reached the source.
    EXPECT_EQ(CountOf(log, "enable ui=1"), 1u);
    EXPECT_TRUE(Has(log, "set feeder 0"));
}

TEST_F(ScanProcedure, PageRunOfThreePagesMakesThreeAcquisitions) {
    SourceSetup source(dir.Path(), {"Pages=5"});
    ScriptedUi ui;
    ui.pages = "3";
    EXPECT_TRUE(RunScan(library, window.Handle(), false, false, ui));
    EXPECT_EQ(ui.promptsAsked, 3);
    EXPECT_EQ(window.pages.size(), 3u);
    const auto log = source.Log();
    // Without the feeder, three pages are three separate acquisitions of one page each, not one
    // acquisition with a count of 3.
    EXPECT_EQ(CountOf(log, "enable ui=1"), 3u);
    EXPECT_EQ(CountOf(log, "set xfercount 1"), 3u);
}

TEST_F(ScanProcedure, NoPagesOrAFailingSourceEndTheScanWithFalse) {
    {
        SourceSetup source(dir.Path(), {});
        ScriptedUi ui;
        // No pages and no feeder leave nothing to do: the scan ends before any prompt, without
        // opening the source and without an error box.
        ui.pages = "0";
        EXPECT_FALSE(RunScan(library, window.Handle(), false, false, ui));
        EXPECT_EQ(ui.promptsAsked, 0);
        EXPECT_EQ(ui.errorsReported, 0);
        EXPECT_TRUE(source.Log().empty());
    }
    {
        testenv::TempDir second;
        SourceSetup source(second.Path(), {"FailEnable=1"});
        ScriptedUi ui;
        // Two pages are asked for, but the failure at the first ends the run: one prompt, one
        // error, no second try.
        ui.pages = "2";
        EXPECT_FALSE(RunScan(library, window.Handle(), false, false, ui));
        EXPECT_EQ(ui.promptsAsked, 1);
        EXPECT_EQ(ui.errorsReported, 1);
    }
    {
        // The folder is new and holds no such file, so the library cannot load. The object can
        // still be used: its calls answer false.
        ImageLibrary missing(dir.File("IMGMAN32.dll"));
        ScriptedUi ui;
        EXPECT_FALSE(missing.Loaded());
        EXPECT_FALSE(RunScan(missing, window.Handle(), true, false, ui));
        EXPECT_FALSE(missing.SourceAvailable(window.Handle()));
    }
}

// Each page a window receives is saved at once through the library's write call.
class SavingWindow {
public:
    // The window is made last, when the other members exist, because it is given this object as
    // its owner. The library is held by reference and must outlive the window.
    SavingWindow(ImageLibrary& library, const std::string& directory)
        : library_(library), directory_(directory),
          window_(testenv::CreateOwnedWindow("ScanTestSavingWindow", Proc, this)) {}
    ~SavingWindow() { DestroyWindow(window_); }
    HWND Handle() const { return window_; }
    std::vector<std::string> pages;
    // One entry per page message, failures included, while pages gains a name only for a page that
    // was saved.
    std::vector<LRESULT> results;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == imagelib::kScannedImageMessage) {
            auto* self = testenv::OwnerOf<SavingWindow>(window);
            // The page's memory handle is passed on to SaveScannedPage, which frees it even when
            // saving fails, so it must not be freed here as well.
            const int saved =
                SaveScannedPage(self->library_, reinterpret_cast<HGLOBAL>(wParam), window, self->directory_, self->pages);
            self->results.push_back(saved);
            return saved;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    ImageLibrary& library_;
    std::string directory_;
    HWND window_ = nullptr;
};

unsigned long NumberOf(const std::string& path) {
    // The last "KVX" is searched for, so one in a folder name does no harm. The nine digits after
    // it are read as decimal despite their leading zeros: "KVX000000007.TIF" gives 7.
    const size_t at = path.rfind("KVX");
    return std::strtoul(path.substr(at + 3, 9).c_str(), nullptr, 10);
}

TEST_F(ScanProcedure, TwoDeliveredPagesBecomeConsecutiveLockedFilesInArrivalOrder) {
    SourceSetup source(dir.Path(), {"Pages=2", "Image1=" + Fixture("page_bw.bmp"), "Image2=" + Fixture("page_grey.bmp")});
    // The directory is used as a prefix for the file name and so needs its backslash.
    SavingWindow saver(library, dir.Path() + "\\");
    ScriptedUi ui;
    ui.pages = "2";
    ui.useFeeder = 1;
    ASSERT_TRUE(RunScan(library, saver.Handle(), false, false, ui));
    ASSERT_EQ(saver.pages.size(), 2u);
    EXPECT_EQ(saver.results, (std::vector<LRESULT>{1, 1}));
    EXPECT_EQ(NumberOf(saver.pages[1]), NumberOf(saver.pages[0]) + 1);
    for (const std::string& page : saver.pages) {
        SCOPED_TRACE(page);
        // The 4 is the backslash and the three letters of "KVX".
        EXPECT_EQ(page.substr(0, dir.Path().size() + 4), dir.Path() + "\\KVX");
        // After the folder come 1 backslash, 3 letters, 9 digits and 4 characters of extension, 17
        // in all.
        EXPECT_EQ(page.size(), dir.Path().size() + 1 + 3 + 9 + 4);
        EXPECT_EQ(page.substr(page.size() - 4), ".TIF");
        EXPECT_TRUE(Exists(page));
        EXPECT_TRUE(Exists(LockFileName(page.c_str())));
    }
    // The first page is the bilevel fixture, the second the grey one: arrival order.
    EXPECT_EQ(testenv::ReadFileBytes(saver.pages[0]).substr(0, 2), "II");
    EXPECT_LT(testenv::ReadFileBytes(saver.pages[0]).size(), testenv::ReadFileBytes(saver.pages[1]).size() * 4);
}

TEST_F(ScanProcedure, APageThatCannotBeSavedIsFreedAndLeavesNoFile) {
    // An ordinary file where the first case needs a folder, so "plainfile\sub" cannot be created.
    testenv::WriteFileBytes(dir.File("plainfile"), "x");
    struct Case {
        const char* name;
        std::string directory;
        bool junk;
    };
    const Case cases[] = {
        {"folder under a file", dir.File("plainfile") + "\\sub\\", false},
        {"not a page", dir.Path() + "\\", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Eight zero bytes are less than a 40-byte bitmap header, so the block cannot describe an
        // image.
        HGLOBAL dib = c.junk ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8)
                             : scantest::PackedDibOfBmpFile(Fixture("page_bw.bmp"));
        ASSERT_NE(dib, nullptr);
        std::vector<std::string> pages;
        EXPECT_EQ(SaveScannedPage(library, dib, window.Handle(), c.directory, pages), 0);
        EXPECT_TRUE(pages.empty());
        // GlobalFlags gives this value for a handle that is no longer valid: the page was freed in
        // spite of the failure, and the test must not free it again.
        EXPECT_EQ(GlobalFlags(dib), static_cast<UINT>(GMEM_INVALID_HANDLE));
        EXPECT_TRUE(testenv::FileNames(dir.Path(), "KVX*").empty());
    }
    std::vector<std::string> pages;
    // A null handle is answered with 0, like any other page that was not saved.
    EXPECT_EQ(SaveScannedPage(library, nullptr, window.Handle(), dir.Path() + "\\", pages), 0);
}

TEST_F(ScanProcedure, MovingPagesIntoAFolderKeepsThoseThatCannotGo) {
    auto makePage = [&](const std::string& name) {
        const std::string path = dir.File(name);
        // The content carries the original name, so a page can still be recognised after the move,
        // whatever number it has in the new folder.
        testenv::WriteFileBytes(path, "page " + name);
        CreateLockFile(path.c_str());
        return path;
    };
    {
        const std::vector<std::string> pages = {makePage("KVX000000007.TIF"), makePage("KVX000000008.TIF")};
        CreateDirectoryA(dir.File("out").c_str(), nullptr);
        std::vector<std::string> notMoved;
        const auto moved = MovePagesToFolder(pages, dir.File("out"), notMoved);
        EXPECT_TRUE(notMoved.empty());
        ASSERT_EQ(moved.size(), 2u);
        // The result follows the order of the pages given, which the contents prove.
        EXPECT_EQ(testenv::ReadFileBytes(moved[0]), "page KVX000000007.TIF");
        EXPECT_EQ(testenv::ReadFileBytes(moved[1]), "page KVX000000008.TIF");
        EXPECT_EQ(moved[0].substr(0, dir.File("out").size() + 4), dir.File("out") + "\\KVX");
        for (const std::string& page : pages) {
            EXPECT_FALSE(Exists(page));
            // The lock file beside the old name goes too, or it would be left behind without its
            // page.
            EXPECT_FALSE(Exists(LockFileName(page.c_str())));
        }
    }
    {
        // A folder given with its backslash gets no second one.
        const std::vector<std::string> pages = {makePage("KVX000000009.TIF")};
        std::vector<std::string> notMoved;
        const auto moved = MovePagesToFolder(pages, dir.File("out") + "\\", notMoved);
        ASSERT_EQ(moved.size(), 1u);
        // The temporary path has no doubled backslash of its own, so one found here would come
        // from joining folder and name.
        EXPECT_EQ(moved[0].find("\\\\"), std::string::npos);
    }
    {
        testenv::WriteFileBytes(dir.File("plainfile"), "x");
        const std::vector<std::string> pages = {makePage("KVX000000010.TIF")};
        std::vector<std::string> notMoved;
        // The target lies below an ordinary file, so the move must fail. The page is then listed
        // in notMoved and stays where it was, lock file included.
        const auto moved = MovePagesToFolder(pages, dir.File("plainfile") + "\\sub", notMoved);
        EXPECT_TRUE(moved.empty());
        EXPECT_EQ(notMoved, pages);
        EXPECT_TRUE(Exists(pages[0]));
        EXPECT_TRUE(Exists(LockFileName(pages[0].c_str())));
    }
}

TEST(ScanningParmsRecord, DefaultsAndDerivedValues) {
    ScanningParmsData record;
    EXPECT_EQ(record.Resolution.Strings,
              (std::vector<std::string>{"100 dpi", "150 dpi", "200 dpi", "300 dpi", "400 dpi", "600 dpi"}));
    EXPECT_EQ(record.Resolution.Selection, "200 dpi");
    EXPECT_STREQ(record.Pages, "1");
    EXPECT_EQ(record.UseFeeder, 0);
    EXPECT_EQ(record.GetBrightness(), 0);
    EXPECT_EQ(record.GetContrast(), 0);
    struct Case {
        const char* selection;
        int dpi;
    };
    // The number at the start of the text counts, with or without "dpi": "400" gives 400. Text
    // without a number, or one not on offer such as 75, falls back to 200.
    for (const Case& c : {Case{"600 dpi", 600}, Case{"100 dpi", 100}, Case{"75 dpi", 200}, Case{"", 200},
                          Case{"abc", 200}, Case{"400", 400}}) {
        record.Resolution.Selection = c.selection;
        // No list index, so the answer has to come from the text.
        record.Resolution.SelIndex = -1;
        EXPECT_EQ(record.GetResolution(), c.dpi) << c.selection;
    }
    // Both ends of the bar: 0 - 1000 = -1000 and 2000 - 1000 = 1000.
    record.Brightness.Position = 0;
    record.Contrast.Position = 2000;
    EXPECT_EQ(record.GetBrightness(), -1000);
    EXPECT_EQ(record.GetContrast(), 1000);
}

TEST(ScanningParmsRecord, BarLabels) {
    struct Case {
        const char* before;
        int value;
        const char* after;
    };
    // The text is kept up to its first colon and the value put after it, so "a:b:c" becomes "a: 0"
    // and an old value is replaced, not added to. Without a colon, one is appended.
    const Case cases[] = {
        {"Brightness: 0", 250, "Brightness: 250"},
        {"Brightness: 250", -1000, "Brightness: -1000"},
        {"No colon", 5, "No colon: 5"},
        {"a:b:c", 0, "a: 0"},
    };
    for (const Case& c : cases) {
        char text[256];
        // The label is rewritten in place, so each case needs a writable copy with room to grow.
        lstrcpynA(text, c.before, sizeof text);
        ScanBarLabel(text, sizeof text, c.value);
        EXPECT_STREQ(text, c.after);
    }
}

// The dialog as a user works it: the bar moved and let go, fields typed, OK clicked.
TEST(ScanningParmsDialog, BarsUpdateTheirLabelsAndOkFillsTheRecord) {
    ScanningParmsData record;
    ScanningParms dialog(nullptr, &record, IDD_SCANNING_PARMS);
    ASSERT_TRUE(dialog.Create());
    HWND window = dialog.GetHandle();
    HWND brightness = GetDlgItem(window, IDC_SCAN_BRIGHTNESS);
    HWND contrast = GetDlgItem(window, IDC_SCAN_CONTRAST);
    EXPECT_EQ(SendMessageA(brightness, TBM_GETPOS, 0, 0), 1000);
    EXPECT_EQ(SendMessageA(brightness, TBM_GETRANGEMAX, 0, 0), 2000);

    // Setting the position by message does not notify the dialog. The WM_HSCROLL that a user's
    // release of the bar would cause is therefore sent by hand, and the label changes on that.
    SendMessageA(brightness, TBM_SETPOS, TRUE, 1250);
    SendMessageA(window, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(brightness));
    SendMessageA(contrast, TBM_SETPOS, TRUE, 0);
    SendMessageA(window, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(contrast));
    char label[256];
    GetDlgItemTextA(window, IDC_SCAN_BRIGHTNESS_LABEL, label, sizeof label);
    EXPECT_EQ(std::string(label), testenv::Cp932("\xE8\xBC\x9D\xE5\xBA\xA6\xE8\xAA\xBF\xE6\x95\xB4: 250"));
    GetDlgItemTextA(window, IDC_SCAN_CONTRAST_LABEL, label, sizeof label);
    // Only the part from the colon on is compared: position 0 reads as -1000.
    EXPECT_EQ(std::string(label).substr(std::string(label).find(':')), ": -1000");

    SetDlgItemTextA(window, IDC_SCAN_PAGES, "12");
    SendDlgItemMessageA(window, IDC_SCAN_USE_FEEDER, BM_CLICK, 0, 0);
    // Index 5 is the sixth entry, "600 dpi". CB_SETCURSEL sends the dialog no selection notice, so
    // the choice has to be picked up when OK is handled.
    SendDlgItemMessageA(window, IDC_SCAN_RESOLUTION, CB_SETCURSEL, 5, 0);
    // Sent, not posted: the record is filled and the window gone when the call returns. The labels
    // had to be read before this.
    SendMessageA(window, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_STREQ(record.Pages, "12");
    EXPECT_EQ(record.UseFeeder, 1);
    EXPECT_EQ(record.GetResolution(), 600);
    EXPECT_EQ(record.GetBrightness(), 250);
    EXPECT_EQ(record.GetContrast(), -1000);
}

}  // namespace
