// Damaged and hostile cover files: the drawing ends without a crash, reads nothing past the end
// and allocates nothing the file does not hold. ctest's time limit catches a hang.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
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

// Normal resolution: a rectangle's logical x maps to (x + 406) * 2.125 pixels, y to |y - 528| * 1.02;
// a polygon point's x to (x + 399) * 2.125 and y to |y - 527| * 1.02.
int RectX(int x) { return (x + 406) * 2125 / 1000; }
int RectY(int y) { return std::abs(y - 528) * 102 / 100; }

// A filled polygon of n points along the border of the square whose corners map to (x0, y0) and
// (x0 + side, y0 + side) after the polygon offsets.
Builder& Square(Builder& b, int n, int x0, int y0, int side) {
    b.Common(Black(0, 0, 9, 9)).U32(static_cast<std::uint32_t>(n));
    for (int i = 0; i < n; ++i) {
        const int along = 4 * side * i / n, edge = along / side, at = along % side;
        const int x = edge == 0 ? at : edge == 1 ? side : edge == 2 ? side - at : 0;
        const int y = edge == 0 ? 0 : edge == 1 ? at : edge == 2 ? side : side - at;
        b.I32(x0 + x - 399).I32(527 - (y0 + y));
    }
    return b;
}

// The drawing work a file can ask for is bounded: a filled polygon of 8,000 points (the platform
// takes minutes to fill it) is drawn as its outline; past the page's share of filled points a
// polygon is an outline too; objects past the page's count are not drawn.
TEST_F(CoverRobustness, TheDrawingWorkOfAFileIsBounded) {
    std::vector<std::uint8_t> dib;
    Builder big;
    big.NewClass("CDrawPoly");
    ASSERT_EQ(Draw(Square(big, 8000, 100, 100, 200).Build(), &dib), CCoverPage::kRendered);
    coverview::PageView page(dib);
    EXPECT_TRUE(page.BlackNear(212, 204, 3)) << "the outline is drawn";
    EXPECT_FALSE(page.BlackNear(425, 204, 3)) << "the inside is not filled";

    // Nine squares of 64 points: eight take the page's 512 filled points, the ninth is an outline.
    Builder nine;
    nine.NewClass("CDrawPoly");
    for (int k = 0; k < 9; ++k)
        Square(k ? nine.Tag(0x8001) : nine, 64, 20 + k * 80, 100, 60);
    ASSERT_EQ(Draw(nine.Build(), &dib), CCoverPage::kRendered);
    coverview::PageView squares(dib);
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        const int x = (20 + k * 80 + 30) * 2125 / 1000, y = 130 * 102 / 100;
        EXPECT_EQ(squares.BlackNear(x, y, 3), k < 8);
        EXPECT_TRUE(squares.BlackNear((20 + k * 80) * 2125 / 1000, y, 3)) << "the outline";
    }

    // 1,100 small filled rectangles in a grid: the first 1,000 are drawn.
    Builder many;
    const auto cell = [](int k) { return Black(-400 + (k % 40) * 20, 500 - (k / 40) * 30, -390 + (k % 40) * 20, 490 - (k / 40) * 30); };
    many.NewClass("CDrawRect").Common(cell(0));
    for (int k = 1; k < 1100; ++k)
        many.Tag(0x8001).Common(cell(k));
    ASSERT_EQ(Draw(many.Build(), &dib), CCoverPage::kRendered);
    coverview::PageView grid(dib);
    for (const int k : {0, 500, 999, 1000, 1099}) {
        SCOPED_TRACE(k);
        const Style s = cell(k);
        EXPECT_EQ(grid.BlackNear(RectX(s.left + 5), RectY(s.top - 5), 2), k < 1000);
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
