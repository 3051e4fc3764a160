// Damaged and hostile cover files: the drawing ends without a crash, reads nothing past the end
// and allocates nothing the file does not hold. ctest's time limit catches a hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "KVClient/cover/CoverPage.h"
#include "KVClient/cover/DrawingWork.h"
#include "KVClient/cover/FaxMsg.h"
#include "cover/CostlyCovers.h"
#include "cover/CoverFileBuilder.h"
#include "cover/CoverPageView.h"
#include "cover/DrawCalls.h"
#include "cover/PictureStorage.h"
#include "support/TestEnv.h"

namespace {

using coverfile::Builder;
using coverfile::Style;

class CoverRobustness : public ::testing::Test {
protected:
    int Draw(const std::string& bytes, std::vector<std::uint8_t>* page = nullptr) {
        const std::string path = dir_.File("hostile.cpe");
        EXPECT_TRUE(testenv::WriteFileBytes(path, bytes));
        job_.coverPagePath = path;
        std::vector<std::uint8_t> dib;
        CCoverPage cover;
        const int result = cover.DrawPage(job_, false, dib);
        if (page)
            *page = std::move(dib);
        return result;
    }
    testenv::TempDir dir_;
    CFaxMsg job_;
};

Style Black(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    Style s{l, t, r, b};
    s.brushFlag = 1;
    s.fillColour = RGB(0, 0, 0);
    return s;
}

TEST_F(CoverRobustness, MalformedFilesEndTheDrawingCleanly) {
    const std::string busy = coverfile::BusyCover();
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated in the middle of an object", busy.substr(0, busy.size() / 2)},
        {"truncated in a class name", busy.substr(0, 32 + 8)},
        {"object count far above the objects", Builder().NewClass("CDrawRect").Common(Black(0, 0, 9, 9)).Count(32767).Build()},
        {"negative object count", Builder().NewClass("CDrawRect").Common(Black(0, 0, 9, 9)).Count(-32768).Build()},
        {"negative point count", Builder().NewClass("CDrawPoly").Common(Black(0, 0, 9, 9)).U32(0xFFFF).Build()},
        {"point count beyond the file", Builder().NewClass("CDrawPoly").Common(Black(0, 0, 9, 9)).U32(30000).I32(1).I32(1).Build()},
        {"huge OLE size",
         Builder().NewClass("CDrawOleObj").Common(Black(0, 0, 9, 9)).Bytes(std::string(8, '\0')).U16(0xFFFF).U16(1)
             .U16(4).Bytes("Item").Bytes(std::string(18, '\0')).U32(0xFFFFFFFF).Bytes("x").Build()},
        {"OLE nested name beyond the file",
         Builder().NewClass("CDrawOleObj").Common(Black(0, 0, 9, 9)).Bytes(std::string(8, '\0')).U16(0xFFFF).U16(1)
             .U16(0xFFFF).Build()},
        {"huge counted text", Builder().NewClass("CDrawText").Common(Black(0, 0, 9, 9)).Font(-20).U32(0).U8(0xFF)
             .U16(0xFFFF).Bytes("short").Build()},
        {"counted text of 65535 bytes",
         Builder().NewClass("CDrawText").Common(Style{-306, 428, 394, -428}).Font(-8).U32(0)
             .Counted(std::string(65535, 'W')).U32(0).Counted("").Build()},
        {"unknown class", Builder().NewClass("CDrawBogus").Common(Black(0, 0, 9, 9)).Build()},
        {"unknown back-reference", Builder().Tag(0x8123).Common(Black(0, 0, 9, 9)).Build()},
        {"class name length 65535", Builder().U16(0xFFFF).U16(1).U16(0xFFFF).Bytes("CDrawRect").Count(1).Build()},
        {"extreme coordinates", Builder().NewClass("CDrawRect").Common(Black(INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN))
             .NewClass("CDrawPoly").Common(Black(0, 0, 0, 0)).U32(2).I32(INT32_MIN).I32(INT32_MAX).I32(INT32_MAX)
             .I32(INT32_MIN).Build()},
        {"pen 16777216 wide (a hang before sizes were held to the page)",
         Builder().NewClass("CDrawRect").Common([] {
             Style s = Black(-306, 428, -206, 328);
             s.penWidth = 16777216;
             return s;
         }()).Build()},
        {"extreme pen and font",
         [] {
             Style s = Black(0, 0, 100, -100);
             s.penStyle = -1;
             s.penWidth = INT32_MAX;
             s.inset = INT32_MIN;
             s.brushFlag = 0xFFFF;
             Builder b;
             b.NewClass("CDrawText").Common(s).Font(INT32_MIN, 0, INT32_MAX).U32(0xFFFFFFFF).Counted("x").U32(0)
                 .Counted("");
             return b.Build();
         }()},
        {"face name without terminator",
         [] {
             LOGFONTA f{};
             f.lfHeight = -20;
             std::memset(f.lfFaceName, 'A', sizeof f.lfFaceName);
             Builder b;
             b.NewClass("CDrawText").Common(Style{0, 0, 300, -100}).Bytes(std::string(reinterpret_cast<char*>(&f), sizeof f))
                 .U32(DT_MODIFYSTRING | DT_END_ELLIPSIS).Counted(std::string(300, 'M')).U32(0).Counted("");
             return b.Build();
         }()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Draw(c.bytes), CCoverPage::kRendered) << c.what;
}

TEST_F(CoverRobustness, TruncationsOfABusyPage) {
    // Every other length: each object and each field of the common bytes is cut somewhere.
    const std::string busy = coverfile::BusyCover();
    for (std::size_t size = 0; size <= busy.size(); size += 2)
        EXPECT_EQ(Draw(busy.substr(0, size)), size < 32 ? CCoverPage::kCannotOpen : CCoverPage::kRendered) << size;
}

TEST_F(CoverRobustness, ObjectsBeforeTheDamageAreDrawn) {
    const std::string bytes =
        Builder().NewClass("CDrawRect").Common(Black(-306, 428, -206, 328)).NewClass("CDrawPoly")
            .Common(Black(0, 0, 9, 9)).U32(400).I32(1).Build();
    std::vector<std::uint8_t> dib;
    ASSERT_EQ(Draw(bytes, &dib), CCoverPage::kRendered);
    // Normal resolution: logical 100,100-200,200 is pixels 212,102-425,204.
    EXPECT_TRUE(coverview::PageView(dib).Black(318, 153));
}

// The drawing work is weighed shape by shape against the page's budget. On the fine page a
// logical unit is 1728 / 813 pixels across and 2156 / 1056 rows down.
const cover::DeviceScale kFine{1728.0 / 813, 2156.0 / 1056, 1728, 2156};

std::vector<POINT> Ring(int n, int cx, int cy, int radius) {
    std::vector<POINT> p;
    for (int i = 0; i < n; ++i)
        p.push_back(POINT{cx + static_cast<LONG>(radius * std::cos(6.283185307179586 * i / n)),
                          cy + static_cast<LONG>(radius * std::sin(6.283185307179586 * i / n))});
    return p;
}

// Up and down the whole page, n points across it.
std::vector<POINT> ZigZag(int n) {
    std::vector<POINT> p;
    for (int i = 0; i < n; ++i)
        p.push_back(POINT{813 * i / n, i % 2 ? 1056 : 0});
    return p;
}

std::vector<POINT> Scribble(int n) {
    std::mt19937 random(5);
    std::vector<POINT> p;
    for (int i = 0; i < n; ++i)
        p.push_back(POINT{static_cast<LONG>(random() % 813), static_cast<LONG>(random() % 1056)});
    return p;
}

TEST_F(CoverRobustness, TheDrawingWorkOfAFileIsBounded) {
    using cover::Drawn;
    const RECT page{0, 0, 813, 1056};
    const int pen1 = cover::DevicePenWidth(PS_SOLID, 1, kFine), pen1024 = cover::DevicePenWidth(PS_SOLID, 1024, kFine);
    EXPECT_EQ(2, pen1);
    EXPECT_EQ(2176, pen1024);
    EXPECT_EQ(0, cover::DevicePenWidth(PS_NULL, 5, kFine));
    EXPECT_EQ(1, cover::DevicePenWidth(PS_SOLID, 0, kFine));

    // Each shape alone on a page: what a designer draws is drawn as it is; the platform's slow
    // shapes lose their wide pen, their fill, or both.
    const struct {
        const char* what;
        cover::ShapeWork work;
        Drawn expected;
    } alone[] = {
        {"filled disc of 1,000 points, pen 1", cover::PolygonWork(Ring(1000, 400, 500, 300), true, pen1, kFine), Drawn::AsIs},
        {"filled disc of 32,000 points, no pen", cover::PolygonWork(Ring(32000, 400, 500, 300), true, 0, kFine), Drawn::AsIs},
        {"logo star of 200 points, filled", cover::PolygonWork(Ring(200, 100, 100, 60), true, pen1, kFine), Drawn::AsIs},
        {"page frame, pen 4", cover::RectangleWork(page, false, cover::DevicePenWidth(PS_SOLID, 4, kFine), kFine), Drawn::AsIs},
        {"filled bar across the page", cover::RectangleWork(RECT{0, 100, 813, 140}, true, pen1, kFine), Drawn::AsIs},
        {"rule across the page, pen 3", cover::LineWork(POINT{10, 300}, POINT{800, 300}, 6, kFine), Drawn::AsIs},
        {"ellipse 300 by 200, pen 2", cover::EllipseWork(RECT{100, 100, 400, 300}, true, 4, kFine), Drawn::AsIs},
        {"page-sized ellipse, pen 1", cover::EllipseWork(page, false, pen1, kFine), Drawn::AsIs},
        {"rounded box, corners 40, pen 1", cover::RoundRectWork(RECT{50, 50, 700, 300}, 40, 40, false, pen1, kFine), Drawn::AsIs},
        {"page-sized ellipse, pen 1024", cover::EllipseWork(page, true, pen1024, kFine), Drawn::ThinPen},
        {"page-tall zig-zag of 64 points, filled, pen 1", cover::PolygonWork(ZigZag(64), true, pen1, kFine), Drawn::ThinPen},
        {"scribble of 400 points, pen 1", cover::PolygonWork(Scribble(400), false, pen1, kFine), Drawn::ThinPen},
        {"filled scribble of 32,767 points", cover::PolygonWork(Scribble(32767), true, pen1, kFine), Drawn::Outline},
        {"scribble of 32,767 points, pen 1024", cover::PolygonWork(Scribble(32767), false, pen1024, kFine), Drawn::ThinPen},
    };
    for (const auto& c : alone) {
        cover::WorkBudget budget;
        EXPECT_EQ(c.expected, budget.Take(c.work)) << c.what;
        EXPECT_EQ(c.expected != Drawn::AsIs, budget.Cut()) << c.what;
    }

    // A designed cover: forty framed text boxes, twenty rules, a logo, a disc and two ellipses all
    // fit one page as they are.
    cover::WorkBudget designed;
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(Drawn::AsIs, designed.Take(cover::RectangleWork(RECT{20, 20 + i * 25, 790, 40 + i * 25}, false, pen1, kFine)));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Drawn::AsIs, designed.Take(cover::LineWork(POINT{20, 30 + i * 50}, POINT{790, 30 + i * 50}, pen1, kFine)));
    EXPECT_EQ(Drawn::AsIs, designed.Take(cover::PolygonWork(Ring(200, 100, 100, 60), true, pen1, kFine)));
    EXPECT_EQ(Drawn::AsIs, designed.Take(cover::PolygonWork(Ring(1000, 400, 500, 300), true, pen1, kFine)));
    EXPECT_EQ(Drawn::AsIs, designed.Take(cover::EllipseWork(RECT{100, 100, 400, 300}, false, pen1, kFine)));
    EXPECT_EQ(Drawn::AsIs, designed.Take(cover::EllipseWork(RECT{500, 700, 700, 900}, true, pen1, kFine)));
    EXPECT_FALSE(designed.Cut());
    EXPECT_GT(designed.Left(), cover::WorkBudget::kPageBudget * 3 / 4) << "far below the budget";

    // 2,000 filled zig-zags on one page: a few keep their fill (with a thin pen), then at most
    // outlines, then nothing; what is drawn never exceeds the budget.
    cover::WorkBudget many;
    std::vector<Drawn> ways;
    const cover::ShapeWork zigzag = cover::PolygonWork(ZigZag(64), true, pen1, kFine);
    for (int i = 0; i < 2000; ++i)
        ways.push_back(many.Take(zigzag));
    EXPECT_EQ(Drawn::ThinPen, ways.front());
    EXPECT_LT(std::count(ways.begin(), ways.end(), Drawn::ThinPen), 50);
    EXPECT_GT(std::count(ways.begin(), ways.end(), Drawn::LeftOut), 1900);
    EXPECT_TRUE(std::is_sorted(ways.begin(), ways.end())) << "each way is cheaper than the one before";
    EXPECT_GE(many.Left(), 0);
    EXPECT_TRUE(many.Cut());

    // A filled 1,000-point disc is drawn filled. Normal resolution: polygon point 0,0 is pixel
    // 848,538; the radius of 300 units is 637 pixels across and 306 rows down.
    Builder disc;
    disc.NewClass("CDrawPoly");
    std::vector<std::uint8_t> dib;
    ASSERT_EQ(Draw(coverfile::Disc(disc, 1000, 300).Build(), &dib), CCoverPage::kRendered);
    coverview::PageView drawn(dib);
    const struct {
        int x, y;
        bool black;
    } probes[] = {
        {848, 538, true},   {1420, 538, true},  {276, 538, true},  {848, 263, true},  {848, 813, true},
        {529, 691, true},   {1167, 385, true},  {1549, 538, false}, {147, 538, false}, {848, 875, false},
        {848, 200, false},  {1400, 900, false},
    };
    for (const auto& p : probes)
        EXPECT_EQ(p.black, drawn.Black(p.x, p.y)) << p.x << "," << p.y;

    // 1,100 small filled rectangles in a grid: the first 1,000 are drawn. Normal resolution: a
    // rectangle's logical x maps to (x + 406) * 2.125 pixels, y to |y - 528| * 1.02.
    const auto rectX = [](int x) { return (x + 406) * 2125 / 1000; };
    const auto rectY = [](int y) { return std::abs(y - 528) * 102 / 100; };
    Builder grid1100;
    const auto cell = [](int k) { return Black(-400 + (k % 40) * 20, 500 - (k / 40) * 30, -390 + (k % 40) * 20, 490 - (k / 40) * 30); };
    grid1100.NewClass("CDrawRect").Common(cell(0));
    for (int k = 1; k < 1100; ++k)
        grid1100.Tag(0x8001).Common(cell(k));
    ASSERT_EQ(Draw(grid1100.Build(), &dib), CCoverPage::kRendered);
    coverview::PageView grid(dib);
    for (const int k : {0, 500, 999, 1000, 1099}) {
        SCOPED_TRACE(k);
        const Style s = cell(k);
        EXPECT_EQ(grid.BlackNear(rectX(s.left + 5), rectY(s.top - 5), 2), k < 1000);
    }
}

// Texts and pictures take their share of the page's budget too: each whole text, field or picture
// as it is, a text of the file cut to what its box can show, or left out.
TEST_F(CoverRobustness, TheDrawingWorkOfTextAndPicturesIsBounded) {
    const RECT page{0, 0, 813, 1056}, title{20, 20, 790, 90}, line{60, 150, 790, 180}, body{60, 700, 790, 1000};
    const auto Fits = [](long long work, int copies) {
        cover::WorkBudget budget;
        for (int i = 0; i < copies; ++i)
            if (!budget.TakeWhole(work))
                return i;
        return copies;
    };
    using coverfile::Kanji;
    using coverfile::Look;
    using coverfile::Words;
    // What a designer puts on a page fits forty times over; the platform's slow texts do not fit a
    // page a few hundred times.
    const struct {
        const char* what;
        long long work;
        bool designed;
    } texts[] = {
        {"bold title", cover::TextWork("Facsimile Transmission", Look(-60, FW_BOLD), DT_CENTER, title, kFine), true},
        {"a line of 40 kanji in a Mincho face",
         cover::TextWork(Kanji(40), Look(-20, FW_NORMAL, false, 0, "MS Mincho"), 0, line, kFine), true},
        {"a turned word", cover::TextWork("URGENT", Look(-30, FW_BOLD, false, 900), DT_NOCLIP, line, kFine), true},
        {"comments of 1,000 characters", cover::TextWork(Words(1000), Look(-14), DT_WORDBREAK, body, kFine), true},
        {"63,000 characters at height 8 over the page",
         cover::TextWork(Words(63000), Look(-8), DT_WORDBREAK, page, kFine), false},
        {"a page-sized text at height 2048", cover::TextWork("WMWMWMWM", Look(-2048), DT_WORDBREAK, page, kFine), false},
        {"1,000 distinct kanji at height 40",
         cover::TextWork(Kanji(1000), Look(-40, FW_NORMAL, false, 0, "MS Mincho"), DT_WORDBREAK, page, kFine), false},
        {"a huge bold italic text", cover::TextWork("WgWgWgWg", Look(-1500, FW_HEAVY, true), DT_WORDBREAK, page, kFine),
         false},
        {"a page-sized picture", cover::PictureWork(page, 8700, kFine), false},
    };
    for (const auto& c : texts) {
        if (c.designed)
            EXPECT_EQ(40, Fits(c.work, 40)) << c.what;
        else
            EXPECT_LT(Fits(c.work, 1000), 250) << c.what;
    }
    // One text of 1,000 distinct kanji at height 2048 asks for gigabytes of glyphs; cut to what its
    // box shows, it fits, and stays whole characters.
    const std::string bomb = Kanji(1000);
    const LOGFONTA huge = Look(-2048, FW_NORMAL, false, 0, "MS Mincho");
    EXPECT_EQ(0, Fits(cover::TextWork(bomb, huge, DT_WORDBREAK, page, kFine), 1));
    const std::size_t shown = cover::ShownLength(bomb, huge, DT_WORDBREAK, page, kFine);
    EXPECT_GT(shown, 0u);
    EXPECT_EQ(0u, shown % 2);
    EXPECT_EQ(1, Fits(cover::TextWork(bomb.substr(0, shown), huge, DT_WORDBREAK, page, kFine), 1));
    EXPECT_EQ(bomb.size(), cover::ShownLength(bomb, Look(-20), DT_WORDBREAK, page, kFine)) << "all of it can show";
    // A font met again costs nothing to set up.
    cover::WorkBudget fonts;
    EXPECT_GT(fonts.FontWork(Look(-20)), 0);
    fonts.FontUsed(Look(-20));
    EXPECT_EQ(0, fonts.FontWork(Look(-20)));
    EXPECT_GT(fonts.FontWork(Look(-21)), 0);
}

// The real render with its text and picture drawing calls counted.
class CoverDrawCalls : public CoverRobustness {
protected:
    int Render(const std::string& bytes) {
        const std::string path = dir_.File("costly.cpe");
        EXPECT_TRUE(testenv::WriteFileBytes(path, bytes));
        job_.coverPagePath = path;
        calls_.Clear();
        CCoverPage cover;
        return cover.Render(job_, dir_.File("costly.tif").c_str(), true);
    }
    drawcalls::DrawCalls calls_;
    const std::string picture_ = pictures::StaticPictureStorage();
};

TEST_F(CoverDrawCalls, ADesignedCoversTextsFieldsAndPictureAreDrawnWhole) {
    ASSERT_TRUE(calls_.Hooked());
    ASSERT_FALSE(picture_.empty());
    using coverfile::Words;
    job_.recipientName = "Recipient & Co";
    job_.recipientFaxNumber = "+81 3 1234 5678";
    job_.recipientCompany = "Company";
    job_.senderRealName = "Sender";
    job_.subject = "Subject";
    job_.comments = Words(1000);
    ASSERT_EQ(CCoverPage::kRendered, Render(coverfile::DesignedTextCover(picture_)));
    std::vector<std::string> expected;
    for (const auto& t : coverfile::DesignedTexts())
        expected.push_back(t.text);
    for (const char* field : {"Recipient && Co", "+81 3 1234 5678", "Company", "Sender", "Subject"})
        expected.push_back(field);
    expected.push_back(job_.comments);
    EXPECT_EQ(expected, calls_.Calls().shown);
    EXPECT_EQ(1, calls_.Calls().pictures);
}

// Each file of a kind the platform draws slowly, generated here: a small part of its texts or
// pictures is drawn; one text of 1,000 distinct kanji at height 2048, which would ask for gigabytes
// of glyphs, is cut to what its box shows.
TEST_F(CoverDrawCalls, CostlyTextsAndPicturesAreDrawnInPart) {
    ASSERT_TRUE(calls_.Hooked());
    ASSERT_FALSE(picture_.empty());
    const std::string bomb = coverfile::Kanji(1000);
    std::vector<coverfile::CostlyCover> costly = coverfile::CostlyTexts();
    costly.push_back(coverfile::PageSizedPictures(picture_));
    for (const auto& c : costly) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(CCoverPage::kRendered, Render(c.bytes));
        const drawcalls::Record& drawn = calls_.Calls();
        if (c.objects == 1) {
            ASSERT_EQ(1, drawn.texts);
            EXPECT_LT(drawn.characters, 200u) << "cut to what its box can show";
            EXPECT_EQ(bomb.substr(0, drawn.characters), drawn.shown.front());
        } else {
            EXPECT_LT(drawn.texts + drawn.pictures, 250);
            EXPECT_LT(drawn.characters, 250u * 63000u);
        }
    }
}

// A few thousand seeded mutations of valid pages, in three processes that run side by side.
class CoverMutations : public CoverRobustness, public ::testing::WithParamInterface<unsigned> {};

TEST_P(CoverMutations, EndWithoutCrash) {
    const std::vector<std::string> fixtures = {
        coverfile::BusyCover(),
        Builder().NewClass("CDrawRect").Common(Black(-306, 428, -206, 328)).Tag(0x8001).Common(Black(0, 0, 200, -200)).Build(),
        Builder().NewClass("CFaxProp").Common(Style{0, 0, 300, -100}).Field(2029).Build(),
    };
    std::mt19937 random(GetParam());
    constexpr int kRuns = 1000;
    for (int run = 0; run < kRuns; ++run) {
        std::string bytes = fixtures[run % fixtures.size()];
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits && bytes.size() > 32; ++e) {
            const std::size_t at = 30 + random() % (bytes.size() - 30);
            switch (random() % 5) {
            case 0: bytes[at] = static_cast<char>(random()); break;
            case 1: bytes[at] = '\xFF'; if (at + 1 < bytes.size()) bytes[at + 1] = '\xFF'; break;
            case 2: bytes[at] = '\x80'; if (at + 1 < bytes.size()) bytes[at + 1] = '\x7F'; break;
            case 3: bytes.resize(at); break;
            default: bytes.insert(at, bytes.substr(at, random() % 64)); break;
            }
        }
        const int result = Draw(bytes);
        ASSERT_TRUE(result == CCoverPage::kRendered || result == CCoverPage::kCannotOpen) << "run " << run;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, CoverMutations, ::testing::Values(20261216u, 1u, 777u));

}  // namespace
