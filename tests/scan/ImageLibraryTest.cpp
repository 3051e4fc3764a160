// The image library through its ordinals, driving the platform's TWAIN source manager and the
// tests' source: what the source is asked, in which order, and the pages that come back.
#include <gtest/gtest.h>

#include <algorithm>

#include "scan/ScanTestSupport.h"

#include "KVClient/foundation/ScopedHandle.h"

using scantest::Fixture;
using scantest::PageCollector;
using scantest::SourceSetup;

namespace {

// The library's exports bound here on their own, not through the client's ImageLibrary: these
// tests check what each ordinal itself answers (session and close results, the acquisition's and
// the write call's raw arguments), which the client's binder folds into its own answers.
struct Library {
    Library() : module(LoadLibraryExA(scantest::LibraryPath().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
        Bind(imagelib::kSourceAvailable, sourceAvailable);
        Bind(imagelib::kOpenSession, openSession);
        Bind(imagelib::kSetIdentity, setIdentity);
        Bind(imagelib::kSetBrightnessContrast, setBrightnessContrast);
        Bind(imagelib::kSetResolution, setResolution);
        Bind(imagelib::kAcquire, acquire);
        Bind(imagelib::kCloseSession, closeSession);
        Bind(imagelib::kWriteTiff, writeTiff);
    }
    template <typename F>
    void Bind(WORD ordinal, F& proc) {
        if (module)
            proc = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module.Get(), MAKEINTRESOURCEA(ordinal))));
    }
    ScopedLibrary module;
    imagelib::SourceAvailableProc sourceAvailable = nullptr;
    imagelib::OpenSessionProc openSession = nullptr;
    imagelib::SetIdentityProc setIdentity = nullptr;
    imagelib::SetBrightnessContrastProc setBrightnessContrast = nullptr;
    imagelib::SetResolutionProc setResolution = nullptr;
    imagelib::AcquireProc acquire = nullptr;
    imagelib::CloseSessionProc closeSession = nullptr;
    imagelib::WriteTiffProc writeTiff = nullptr;
};

std::vector<std::string> Without(std::vector<std::string> lines, const std::string& prefix) {
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }),
                lines.end());
    return lines;
}

// One session as the client runs it: open, identity, brightness and contrast, resolution,
// acquisition, close.
int Scan(Library& lib, HWND window, int count, int mode, short brightness = 0, short contrast = 0, int dpi = 200) {
    const imagelib::Session session = lib.openSession(window);
    EXPECT_NE(session, 0);
    lib.setIdentity(session, 7, 2, 13, 1, "7.2.2", "Dovre Technologies", "Messaging products", "Pellinor");
    lib.setBrightnessContrast(session, brightness, contrast);
    lib.setResolution(session, dpi);
    const int result = lib.acquire(session, count, 1, mode, 0);
    EXPECT_EQ(lib.closeSession(session), 1);
    return result;
}

class ImageLibrary : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(lib.module && lib.acquire && lib.writeTiff) << "IMGMAN32.dll"; }
    testenv::TempDir dir;
    Library lib;
    PageCollector window;
};

TEST_F(ImageLibrary, FeederRunAsksTheSourceInOrderAndDeliversEveryPage) {
    SourceSetup source(dir.Path(), {"Pages=3", "Image1=" + Fixture("page_bw.bmp"), "Image2=" + Fixture("page_grey.bmp")});
    EXPECT_EQ(Scan(lib, window.Handle(), 10000, imagelib::kModeFeeder, 250, -100, 300), 1);
    EXPECT_EQ(window.pages.size(), 3u);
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
        "enable ui=0",
        "page 1 native",
        "page 2 native",
        "page 3 native",
        "disable",
        "close",
    };
    EXPECT_EQ(source.Log(), expected);
}

// Modes: bit 0 the feeder, bit 1 the source's own dialog. Without the feeder a call brings one
// page, whatever the count and however many sheets lie in the feeder.
TEST_F(ImageLibrary, ModesSetTheFeederTheDialogAndTheCount) {
    struct Case {
        int count, mode;
        const char* feeder;
        const char* xfercount;
        const char* enable;
        size_t pages;
    };
    const Case cases[] = {
        {1, 0, "set feeder 0", "set xfercount 1", "enable ui=0", 1},
        {1, 1, "set feeder 1", "set xfercount 1", "enable ui=0", 1},
        {3, 2, "set feeder 0", "set xfercount 1", "enable ui=1", 1},
        {2, 3, "set feeder 1", "set xfercount 2", "enable ui=1", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        testenv::TempDir caseDir;
        SourceSetup source(caseDir.Path(), {"Pages=5"});
        PageCollector pages;
        EXPECT_EQ(Scan(lib, pages.Handle(), c.count, c.mode), 1);
        EXPECT_EQ(pages.pages.size(), c.pages);
        const auto log = source.Log();
        auto has = [&](const char* line) { return std::find(log.begin(), log.end(), line) != log.end(); };
        EXPECT_TRUE(has(c.feeder));
        EXPECT_TRUE(has(c.xfercount));
        EXPECT_TRUE(has(c.enable));
        EXPECT_EQ(has("set autofeed 1"), (c.mode & 1) != 0);
    }
}

// Each page comes back as the source image, by native and by memory transfer (strips of uneven
// height), for bilevel, grey and colour pages; GDI draws both for the comparison.
TEST_F(ImageLibrary, PagesArrivePixelExactByNativeAndMemoryTransfer) {
    for (const char* mechanism : {"Native=1", "Native=0"}) {
        for (const char* image : {"page_bw.bmp", "page_grey.bmp", "page_rgb.bmp"}) {
            SCOPED_TRACE(std::string(mechanism) + " " + image);
            testenv::TempDir caseDir;
            SourceSetup source(caseDir.Path(), {mechanism, std::string("Image1=") + Fixture(image)});
            PageCollector pages;
            ASSERT_EQ(Scan(lib, pages.Handle(), 1, 0), 1);
            ASSERT_EQ(pages.pages.size(), 1u);
            const auto log = source.Log();
            const bool memory = std::string(mechanism) == "Native=0";
            EXPECT_NE(std::find(log.begin(), log.end(), memory ? "page 1 memory" : "page 1 native"), log.end());
            const scantest::Pixels expected = scantest::PixelsOfBmpFile(Fixture(image));
            ASSERT_GT(expected.width, 0);
            EXPECT_TRUE(scantest::PixelsOfPackedDib(pages.pages[0]) == expected);
        }
    }
}

TEST_F(ImageLibrary, FailuresOfTheSourceEndTheAcquisitionWithZero) {
    {
        SourceSetup source(dir.Path(), {"FailEnable=1"});
        EXPECT_EQ(Scan(lib, window.Handle(), 1, 0), 0);
        EXPECT_TRUE(window.pages.empty());
    }
    {
        testenv::TempDir second;
        SourceSetup source(second.Path(), {"Pages=3", "FailPage=2"});
        PageCollector pages;
        EXPECT_EQ(Scan(lib, pages.Handle(), 3, imagelib::kModeFeeder), 0);
        EXPECT_EQ(pages.pages.size(), 1u);  // the page before the failure was delivered
        const auto log = Without(source.Log(), "set ");
        const std::vector<std::string> expected = {"open", log.size() > 1 ? log[1] : "", "enable ui=0",
                                                   "page 1 native", "page 2 failed", "disable", "close"};
        EXPECT_EQ(log, expected);
    }
}

TEST_F(ImageLibrary, SessionsAreCheckedAndASourceIsReported) {
    EXPECT_EQ(lib.openSession(nullptr), 0);
    EXPECT_EQ(lib.acquire(12345, 1, 1, 0, 0), 0);
    const imagelib::Session session = lib.openSession(window.Handle());
    ASSERT_NE(session, 0);
    EXPECT_EQ(lib.closeSession(session), 1);
    EXPECT_EQ(lib.closeSession(session), 0);
    EXPECT_NE(lib.sourceAvailable(window.Handle()), 0);
}

// A page whose window is gone is not lost in memory: the library frees it (nothing to check but
// that the call completes); the write call refuses what is not a page.
TEST_F(ImageLibrary, WriteRefusesWhatIsNotAPage) {
    const std::string path = dir.File("bad.tif");
    HGLOBAL junk = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    EXPECT_EQ(lib.writeTiff(path.c_str(), 0, junk, 0, window.Handle(), imagelib::kTiffFormat), 0);
    EXPECT_EQ(lib.writeTiff(path.c_str(), 0, nullptr, 0, window.Handle(), imagelib::kTiffFormat), 0);
    GlobalFree(junk);
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    HGLOBAL page = scantest::PackedDibOfBmpFile(Fixture("page_bw.bmp"));
    EXPECT_EQ(lib.writeTiff(path.c_str(), 0, page, 0, window.Handle(), 5), 0);
    EXPECT_EQ(lib.writeTiff(path.c_str(), 0, page, 0, window.Handle(), imagelib::kTiffFormat), 1);
    GlobalFree(page);
    EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
