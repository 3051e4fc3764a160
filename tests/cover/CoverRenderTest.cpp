// Drawing cover pages: objects land at the mapped places of the page (positions written out for
// the 96 dpi screen DC: logical units to pixels x 1728/813, y 2156/1056 fine), the field texts
// and fonts, and the render around the drawing (names, results, the TIFF file).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "KVClient/cover/CoverPage.h"
#include "KVClient/cover/FaxMsg.h"
#include "cover/CoverFileBuilder.h"
#include "cover/CoverPageView.h"
#include "support/TestEnv.h"

namespace {

using coverfile::Builder;
using coverfile::Style;
using coverview::PageView;

// Draws small cover files built in memory and looks at the resulting pixels, then runs the whole
// render to a TIFF file. The style helpers set box, fill and pen. CoverRender writes the bytes to
// a temporary file, has CCoverPage draw it, and the tests probe the returned bitmap through
// PageView or compare two bitmaps byte for byte. CoverRenderFile calls Render instead, and checks
// the result code, the files left on disk and the path the job holds afterwards.
Style Filled(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    Style s{l, t, r, b};
    s.brushFlag = 1;
    s.fillColour = RGB(0, 0, 0);
    return s;
}

// Keeps the default pen and brush of Style, which the cases below expect to give a black edge
// round a white inside.
Style Hollow(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) { return Style{l, t, r, b}; }

// Switches the pen off by flag and by style, so that the only ink on the page comes from the text
// itself.
Style Plain(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    Style s{l, t, r, b};
    s.penFlag = 0;
    s.penStyle = PS_NULL;
    return s;
}

class CoverRender : public ::testing::Test {
protected:
    // The job is taken by value, so setting the path here does not touch the caller's job. A
    // failed check does not stop a function that returns a value, so the returned bitmap can be
    // empty after a failure.
    std::vector<std::uint8_t> Draw(const std::string& bytes, bool fine = true, CFaxMsg job = CFaxMsg()) {
        const std::string path = dir_.File("page.cpe");
        EXPECT_TRUE(testenv::WriteFileBytes(path, bytes));
        job.coverPagePath = path;
        std::vector<std::uint8_t> dib;
        CCoverPage page;
        EXPECT_EQ(page.DrawPage(job, fine, dib), CCoverPage::kRendered);
        return dib;
    }
    testenv::TempDir dir_;
};

// A place to look at and the colour expected there; edge places leave the colour at its default,
// as they are only searched for black.
struct Probe {
    int x, y;
    bool black = true;
};

// Boxes in the file count from near the middle of the page with y upwards: logical x is x + 406
// and logical y is 528 - y. So -306,428 becomes 100,100, and 100 x 1728/813 = 212 and 100 x
// 2156/1056 = 204 give the pixel.
TEST_F(CoverRender, ObjectsLandAtTheirMappedPlaces) {
    const struct {
        const char* what;
        std::function<void(Builder&)> write;
        // Filled shapes are probed a few pixels inside and outside their borders, which leaves
        // room for rounding. A white probe just inside a corner, such as 854,1025 for the round
        // rectangle, tells it from a plain one.
        std::vector<Probe> probes;
        std::vector<Probe> edges;  // black within 3 pixels
    } cases[] = {
        {"filled rectangle: logical 100,100-200,200 is pixels 212,204-425,408",
         [](Builder& b) { b.NewClass("CDrawRect").Common(Filled(-306, 428, -206, 328)); },
         {{318, 306, true}, {205, 306, false}, {432, 306, false}, {318, 197, false}, {318, 415, false}},
         {}},
        {"second rectangle by back-reference, hollow: 863,1078-1288,1486",
         [](Builder& b) {
             b.NewClass("CDrawRect").Common(Filled(-306, 428, -206, 328));
             // The second object brings its own style: its white middle shows that the fill of the
             // first is not carried over.
             b.Tag(0x8001).Common(Hollow(0, 0, 200, -200));
         },
         {{318, 306, true}, {1075, 1282, false}, {855, 1282, false}, {1295, 1282, false}},
         {{863, 1282}, {1286, 1282}, {1075, 1079}, {1075, 1484}}},
        {"round rectangle: 850,1021-1275,1429 with rounded corners",
         [](Builder& b) { b.NewClass("CDrawRoundRect").Common(Filled(-6, 28, 194, -172)).I32(100).I32(100); },
         {{1063, 1225, true}, {854, 1025, false}, {1271, 1425, false}, {854, 1225, true}, {1063, 1025, true}},
         {}},
        {"ellipse: box 212,204-637,612",
         [](Builder& b) { b.NewClass("CDrawEllipse").Common(Filled(-306, 428, -106, 228)); },
         {{425, 408, true}, {218, 210, false}, {630, 605, false}, {217, 408, true}, {425, 209, true}},
         {}},
        {"line from 212,204 to 1488,204, pen 3 wide",
         [](Builder& b) {
             Style s = Hollow(-306, 428, 294, 428);
             // Three logical units become about six pixels, so the rows at 180 and 230 are well
             // clear of the line at 204.
             s.penWidth = 3;
             b.NewClass("CDrawLine").Common(s);
         },
         {{800, 230, false}, {800, 180, false}, {1520, 204, false}},
         {{800, 204}, {250, 204}, {1450, 204}}},
        {"polygon on its own offsets (399, 527): 212,1633 637,1633 212,2042",
         [](Builder& b) {
             // The box is all zeros, so only the points can place the shape.
             b.NewClass("CDrawPoly").Common(Filled(0, 0, 0, 0)).U32(3);
             // Points use offsets one less than boxes do: -299 + 399 = 100 is pixel 212, and 527 +
             // 273 = 800 is pixel 1633. The probe at 600,2000 lies beyond the slanted side and
             // must stay white.
             b.I32(-299).I32(-273).I32(-99).I32(-273).I32(-299).I32(-473);
         },
         {{300, 1700, true}, {218, 1800, true}, {207, 1800, false}, {600, 2000, false}, {300, 1625, false}},
         {}},
        {"text inside its rectangle, no frame without pen and on white",
         [](Builder& b) { b.NewClass("CDrawText").Common(Plain(-306, 278, 394, 178)).Text("HHHH"); },
         {{212, 612, false}, {1000, 700, false}}, {}},
        {"framed text", [](Builder& b) {
             b.NewClass("CDrawText").Common(Hollow(-306, 278, 394, 178)).Text("HHHH");
         },
         {}, {{213, 640}, {1600, 511}}},
        {"nothing after an unknown class is drawn",
         [](Builder& b) {
             b.NewClass("CDrawRect").Common(Filled(-306, 428, -206, 328));
             // This object and the one after it cover the same place, so drawing either would
             // blacken 1075,1282. The second is of a known class, which shows that reading ends at
             // the unknown one and does not skip over it.
             b.NewClass("CDrawBogus").Common(Filled(0, 0, 200, -200));
             b.Tag(0x8001).Common(Filled(0, 0, 200, -200));
         },
         {{318, 306, true}, {1075, 1282, false}}, {}},
        {"an OLE object without data takes two places; the rectangle after it refers back with 0x8004",
         [](Builder& b) {
             b.NewClass("CDrawRect").Common(Filled(-306, 428, -206, 328));
             b.NewClass("CDrawOleObj").Common(Hollow(0, 0, 10, -10)).Bytes(std::string(8, '\0'));
             // The last four of the 22 zero bytes are the data size, so there is no picture to
             // draw, yet reading has to go on exactly behind them.
             b.U16(0xFFFF).U16(1).U16(4).Bytes("Item").Bytes(std::string(22, '\0'));
             // The number of the rectangle class was given before the OLE object, so the extra
             // places that object takes do not change it.
             b.Tag(0x8001).Common(Filled(0, 0, 200, -200));
         },
         {{318, 306, true}, {1075, 1282, true}}, {}},
    };
    for (const auto& c : cases) {
        Builder b;
        c.write(b);
        const auto dib = Draw(b.Build());
        // PageView reads the bitmap header without checking for it, so an empty result has to end
        // the test here.
        ASSERT_FALSE(dib.empty()) << c.what;
        PageView page(dib);
        for (const Probe& p : c.probes)
            EXPECT_EQ(page.Black(p.x, p.y), p.black) << c.what << " at " << p.x << "," << p.y;
        for (const Probe& p : c.edges)
            EXPECT_TRUE(page.BlackNear(p.x, p.y, 3)) << c.what << " edge at " << p.x << "," << p.y;
    }
}

// The box covers columns 212 to 1700 and rows 510 to 715. The bands above and below it are
// searched over the full width, with five rows left for rounding.
TEST_F(CoverRender, TextInkStaysInItsRectangle) {
    Builder b;
    b.NewClass("CDrawText").Common(Plain(-306, 278, 394, 178)).Text("HHHH");
    PageView page(Draw(b.Build()));
    EXPECT_GT(page.Ink(212, 510, 1700, 715), 500);
    EXPECT_EQ(page.Ink(0, 0, 1728, 505), 0);
    EXPECT_EQ(page.Ink(0, 720, 1728, 2156), 0);
}

// Normal resolution halves the rows and the rows per metre together, so the page keeps its height:
// 2156 / 7716 and 1078 / 3858 are both about 0.279 m.
TEST_F(CoverRender, EmptyPageInBothResolutions) {
    for (bool fine : {true, false}) {
        const auto dib = Draw(Builder().Build(), fine);
        PageView page(dib);
        EXPECT_EQ(page.Width(), 1728);
        EXPECT_EQ(page.Height(), fine ? 2156 : 1078);
        EXPECT_EQ(page.Header().biXPelsPerMeter, 8031);
        EXPECT_EQ(page.Header().biYPelsPerMeter, fine ? 7716 : 3858);
        EXPECT_EQ(page.Header().biBitCount, 1);
        EXPECT_EQ(page.Ink(0, 0, 1728, page.Height()), 0);
    }
    Builder negative;  // objects present, but a count at or below zero draws none
    negative.NewClass("CDrawRect").Common(Filled(-306, 428, -206, 328)).Count(-1);
    EXPECT_EQ(PageView(Draw(negative.Build())).Ink(0, 0, 1728, 2156), 0);
}

// A field's "W & W" is doubled before drawing, and DrawText shows the pair as one ampersand, so
// the page must equal that of a fixed text holding "W && W". A fixed text is not doubled, so its
// single ampersand is taken as a prefix and the page differs.
TEST_F(CoverRender, FieldAmpersandIsDrawnNotTakenAsAMnemonic) {
    CFaxMsg job;
    job.recipientName = "W & W";
    auto page = [&](const std::function<void(Builder&)>& object) {
        Builder b;
        object(b);
        return Draw(b.Build(), true, job);
    };
    const auto field = page([](Builder& b) { b.NewClass("CFaxProp").Common(Plain(-306, 278, 394, 178)).Field(2001); });
    const auto doubled = page([](Builder& b) { b.NewClass("CDrawText").Common(Plain(-306, 278, 394, 178)).Text("W && W"); });
    const auto single = page([](Builder& b) { b.NewClass("CDrawText").Common(Plain(-306, 278, 394, 178)).Text("W & W"); });
    // Guards the comparison below, as two blank pages would be equal as well.
    EXPECT_GT(PageView(field).Ink(0, 0, 1728, 2156), 100);
    EXPECT_TRUE(field == doubled);
    EXPECT_FALSE(field == single);
}

// At normal resolution width 0 with normal weight gives the same pixels as width 10, half the
// height of 20, in bold. The fine page follows the stored width and weight, so there the two
// differ.
TEST_F(CoverRender, NormalResolutionDrawsBoldWithWidthFromTheHeight) {
    auto page = [&](bool fine, LONG width, LONG weight) {
        Builder b;
        b.NewClass("CDrawText").Common(Plain(-306, 278, 394, 178));
        // Builds the text object by hand because width and weight have to vary: font, format,
        // text, colour and a last counted string, in this order.
        b.Font(-20, width, weight).U32(DT_LEFT).Counted("Hello").U32(RGB(0, 0, 0)).Counted("");
        return Draw(b.Build(), fine);
    };
    EXPECT_TRUE(page(false, 0, FW_NORMAL) == page(false, 10, FW_BOLD));
    EXPECT_FALSE(page(true, 0, FW_NORMAL) == page(true, 10, FW_BOLD));
}

class CoverRenderFile : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = dir_.File(name);
        EXPECT_TRUE(testenv::WriteFileBytes(path, bytes));
        return path;
    }
    // The job is passed by reference because Render may replace its cover path, which the callers
    // check afterwards.
    int Render(CFaxMsg& job, const std::string& tiff) {
        CCoverPage page;
        return page.Render(job, tiff.c_str(), true);
    }
    testenv::TempDir dir_;
};

TEST_F(CoverRenderFile, ResultsAndTheTiffFile) {
    Builder rect;
    rect.NewClass("CDrawRect").Common(Filled(-306, 428, -206, 328));
    // The 20-byte file has a valid signature and version but not the whole header, so it gets past
    // the version check and fails on opening. Version 6 and the file of x's are refused by the
    // check itself.
    const struct {
        const char* what;
        std::string bytes;
        const char* tiff;
        int result;
    } cases[] = {
        {"a drawing page", rect.Build(), "ok.tif", CCoverPage::kRendered},
        {"no signature", std::string(64, 'x'), "nosig.tif", CCoverPage::kNoCoverPage},
        {"version 6", Builder('6').Build(), "v6.tif", CCoverPage::kNoCoverPage},
        {"shorter than the header", Builder('4').Build().substr(0, 20), "short.tif", CCoverPage::kCannotOpen},
        {"TIFF folder missing", rect.Build(), "missing\\out.tif", CCoverPage::kNotWritten},
    };
    for (const auto& c : cases) {
        CFaxMsg job;
        job.coverPagePath = Write("c.cpe", c.bytes);
        // Each case has a TIFF name of its own; with a shared one, the file of the first case
        // would still be there when the later cases expect none.
        const std::string tiff = dir_.File(c.tiff);
        EXPECT_EQ(Render(job, tiff), c.result) << c.what;
        EXPECT_EQ(GetFileAttributesA(tiff.c_str()) != INVALID_FILE_ATTRIBUTES, c.result == CCoverPage::kRendered)
            << c.what;
    }
}

TEST_F(CoverRenderFile, MislabelledFilesAreCopiedUnderTheRightExtension) {
    // All blocks share one folder, so each uses file names of its own, and a new job because
    // Render changes the path in it.
    Builder rect;
    rect.NewClass("CDrawRect").Common(Filled(-306, 428, -206, 328));
    {
        // A drawing page named .cov: copied to .cpe and drawn.
        CFaxMsg job;
        job.coverPagePath = Write("drawing.cov", rect.Build());
        EXPECT_EQ(Render(job, dir_.File("a.tif")), CCoverPage::kRendered);
        EXPECT_EQ(job.coverPagePath, dir_.File("drawing.cpe"));
        EXPECT_EQ(testenv::ReadFileBytes(dir_.File("drawing.cpe")), rect.Build());
    }
    {
        // Only the extension after the last dot is replaced.
        CFaxMsg job;
        // The extension has four letters, so replacing a fixed three would leave a wrong name.
        job.coverPagePath = Write("page.jpeg", rect.Build());
        EXPECT_EQ(Render(job, dir_.File("c.tif")), CCoverPage::kRendered);
        EXPECT_EQ(job.coverPagePath, dir_.File("page.cpe"));
    }
    {
        // An existing file of another version under the corrected name is never overwritten.
        const std::string other = Builder('5').Build() + "keep";
        Write("clash.cpe", other);
        CFaxMsg job;
        job.coverPagePath = Write("clash.cov", rect.Build());
        EXPECT_EQ(Render(job, dir_.File("d.tif")), CCoverPage::kNoCoverPage);
        EXPECT_EQ(testenv::ReadFileBytes(dir_.File("clash.cpe")), other);
    }
    {
        // An existing file of the same version there is used as it is.
        Builder empty;
        // The page already there is empty while the mislabelled one holds a rectangle, so the
        // bytes tell at the end which of the two survived.
        Write("same.cpe", empty.Build());
        CFaxMsg job;
        job.coverPagePath = Write("same.cov", rect.Build());
        EXPECT_EQ(Render(job, dir_.File("e.tif")), CCoverPage::kRendered);
        EXPECT_EQ(job.coverPagePath, dir_.File("same.cpe"));
        EXPECT_EQ(testenv::ReadFileBytes(dir_.File("same.cpe")), empty.Build());
    }
}

}  // namespace
