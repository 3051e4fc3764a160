// The drawing work of a cover page, weighed before each object is drawn. The platform's time
// follows the shape, not its point count: a fill costs per row the square of the edges crossing
// it, a pen wider than a pixel is built as a region that every segment is merged into, a one-pixel
// pen costs its length; a text its characters, its distinct glyphs at their size and the glyph
// cells that show; a picture its storage and its place on the page. Estimates are in nanoseconds
// of this platform (measured under Wine), so a page's budget reads as time. Plain logic; the
// drawing is in CoverPage_win.cpp.
#pragma once
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <windows.h>

namespace cover {

// Logical units to device pixels, and the page the drawing is clipped to.
struct DeviceScale {
    double x = 1;
    double y = 1;
    int width = 0;
    int rows = 0;
};

// The pen's width on the page in pixels: 0 for no pen (PS_NULL), 1 for a one-pixel pen.
int DevicePenWidth(int style, int logicalWidth, const DeviceScale& scale);

// What each way of drawing an object would cost: as it is, with its pen made one pixel (fill
// kept), and as a one-pixel outline without its fill.
struct ShapeWork {
    long long asIs = 0;
    long long thinPen = 0;
    long long outline = 0;
};

// Shapes in logical units (as mapped for the page), the pen in device pixels.
ShapeWork PolygonWork(const std::vector<POINT>& points, bool filled, int pen, const DeviceScale& scale);
ShapeWork EllipseWork(const RECT& r, bool filled, int pen, const DeviceScale& scale);
ShapeWork RoundRectWork(const RECT& r, int cornerWidth, int cornerHeight, bool filled, int pen,
                        const DeviceScale& scale);
ShapeWork RectangleWork(const RECT& r, bool filled, int pen, const DeviceScale& scale);
ShapeWork LineWork(POINT from, POINT to, int pen, const DeviceScale& scale);

// A text as the platform draws it with DrawText: every character is measured for the wrapping,
// every distinct glyph is rasterised at the font's size (also the glyphs that fall outside the box:
// a huge glyph takes tens of milliseconds and megabytes), and the glyph cells that reach the part
// of the page where the text shows are drawn. `box` is in logical units as mapped for the page;
// the text is what DrawText draws (with length -1: up to its first NUL). A text that asks for more
// than `limit` whatever its characters gives that lower figure without reading them all.
long long TextWork(std::string_view text, const LOGFONTA& font, UINT format, const RECT& box,
                   const DeviceScale& scale, long long limit = LLONG_MAX);
// The bytes of the text that its box can show at most (whole characters, generously counted), for
// a text cut to what fits; the whole length when all of it can show.
std::size_t ShownLength(std::string_view text, const LOGFONTA& font, UINT format, const RECT& box,
                        const DeviceScale& scale);
// Reading a cover file of `bytes` and copying its texts out, which a page's drawing pays first.
long long FileWork(std::size_t bytes);
// An embedded picture: loading its storage of `bytes` and stretching it over its place.
long long PictureWork(const RECT& place, std::size_t bytes, const DeviceScale& scale);

enum class Drawn { AsIs, ThinPen, Outline, LeftOut };

// A page's share of drawing work: each object takes the first way of drawing it that the rest of
// the budget still holds, or is left out.
class WorkBudget {
public:
    // About a second of this platform's drawing for one page; a designed cover uses a few percent.
    static constexpr long long kPageBudget = 900'000'000;

    explicit WorkBudget(long long budget = kPageBudget) : left_(budget) {}
    Drawn Take(const ShapeWork& work);
    // A text, field or picture, which has one way of being drawn: true (and charged) when the
    // rest of the budget holds it, else it is not drawn.
    bool TakeWhole(long long work);
    // Setting up a font: none for one of the last few the page drew with, which the platform
    // keeps realised, else the font's own set-up. FontUsed records a font that was drawn with.
    long long FontWork(const LOGFONTA& font) const;
    void FontUsed(const LOGFONTA& font);
    long long Left() const { return left_; }
    // Some object was drawn simplified or left out.
    bool Cut() const { return cut_; }

private:
    long long left_;
    bool cut_ = false;
    std::array<LOGFONTA, 8> recentFonts_{};
    std::size_t fontsUsed_ = 0;
};

}  // namespace cover
