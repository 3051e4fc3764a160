#include "KVClient/cover/DrawingWork.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cover {
namespace {

// Nanoseconds of this platform (Wine's GDI on a 1-bit page), fitted to measured shapes and
// rounded up.
constexpr long long kPerObject = 8000;       // pen, brush, saved state
constexpr long long kPerPoint = 20;          // mapping a point
constexpr long long kFillRowSquare = 5;      // a fill, per row, per square of the edges crossing it
constexpr long long kThinPixel = 6;          // a one-pixel pen, per pixel of length
constexpr long long kWideRow = 12;           // a wide pen's segment, per row it covers
constexpr long long kWideJoin = 120;         // its round join, per pixel of pen width
constexpr long long kWideCaps = 1000;        // a wide line's two round ends, per pixel of width
constexpr long long kRegionRect = 9;         // merging a segment into the outline, per region band
constexpr long long kRegionSquare = 400;     // and per row, per square of the runs in it (thin crossings)
constexpr long long kCurve = 22;             // a wide curve, per pixel of length and row it touches
// A rounded rectangle's wide corners, at twice a curve's rate: at the curve's own rate ten page-sized
// ones with a 1024 pen took 0.53 to 0.92 s a page here, too near the second for a page's budget.
constexpr long long kWideCorner = 2 * kCurve;
// Texts and pictures, measured the same way. A glyph's raster is also the memory it holds while
// its font stays realised (about a byte a pixel), so its rate is kept well above the time alone.
constexpr long long kTextObject = 30'000;     // a font made, selected and deleted, DrawText set up
constexpr long long kFontSetUp = 3'000'000;   // a font the platform has not realised lately
constexpr long long kMeasureChar = 150;       // measuring and wrapping, per byte of text
constexpr long long kOffPageChar = 1'500;     // a glyph placed beyond the page of an unclipped text
constexpr long long kGlyphRaster = 25'000;    // rasterising a distinct glyph, and per pixel of its
constexpr long long kRasterPixel = 4;         // em square
constexpr long long kCellPixel = 16;          // drawing glyph cells, per pixel that can show
constexpr long long kPictureObject = 1'000'000;  // a storage opened and a picture loaded
constexpr long long kPictureByte = 2;            // per byte of the storage
constexpr long long kPicturePixel = 3;           // stretching it, per pixel of its place on the page
constexpr long long kFileByte = 4;               // reading the file and copying its texts out

double Dx(long v, const DeviceScale& s) { return v * s.x; }
double Dy(long v, const DeviceScale& s) { return v * s.y; }

long long Ns(double v) { return v >= 9e17 ? 900'000'000'000'000'000LL : static_cast<long long>(std::ceil(v)); }

// Edges crossing each page row: [low, high) rows of each edge, widened by `reach` pixels.
std::vector<long long> CrossingsPerRow(const std::vector<POINT>& points, const DeviceScale& s, double reach) {
    const int rows = std::max(s.rows, 0);
    std::vector<long long> change(static_cast<std::size_t>(rows) + 1, 0);
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double a = Dy(points[i].y, s), b = Dy(points[(i + 1) % n].y, s);
        const double low = std::ceil(std::min(a, b) - reach), high = std::ceil(std::max(a, b) + reach);
        const long first = static_cast<long>(std::clamp(low, 0.0, static_cast<double>(rows)));
        const long last = static_cast<long>(std::clamp(high, 0.0, static_cast<double>(rows)));
        if (first < last) {
            ++change[static_cast<std::size_t>(first)];
            --change[static_cast<std::size_t>(last)];
        }
    }
    std::vector<long long> k(static_cast<std::size_t>(rows), 0);
    long long running = 0;
    for (int r = 0; r < rows; ++r)
        k[static_cast<std::size_t>(r)] = running += change[static_cast<std::size_t>(r)];
    return k;
}

double PathLength(const std::vector<POINT>& points, const DeviceScale& s) {
    double length = 0;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n && n > 1; ++i) {
        const POINT a = points[i], b = points[(i + 1) % n];
        length += std::hypot(Dx(b.x - a.x, s), Dy(b.y - a.y, s));
    }
    return length;
}

// A pen wider than a pixel: each segment is made a region (its rows and its round join) and merged
// into the outline so far, whose bands are the rows times the separate runs in them (at most as
// many as pen widths fit across the page).
double WideOutline(const std::vector<POINT>& points, int pen, const DeviceScale& s) {
    const std::size_t n = points.size();
    double own = 0;
    for (std::size_t i = 0; i < n; ++i)
        own += kWideRow * (std::abs(Dy(points[(i + 1) % n].y - points[i].y, s)) + pen) + kWideJoin * pen;
    const std::vector<long long> k = CrossingsPerRow(points, s, pen / 2.0);
    const long long runs = 1 + s.width / std::max(pen, 1);
    double bands = 0, squares = 0;
    for (const long long c : k) {
        const double inRow = static_cast<double>(std::min(c, runs));
        bands += inRow;
        squares += inRow * inRow;
    }
    return own + kRegionRect * static_cast<double>(n) * bands / 2 + kRegionSquare * squares;
}

double EllipsePerimeter(double width, double height) {
    const double a = std::abs(width) / 2, b = std::abs(height) / 2;
    return 3.14159265358979 * (3 * (a + b) - std::sqrt((3 * a + b) * (a + 3 * b)));
}

double RowsOnPage(double height, const DeviceScale& s) { return std::min(std::abs(height), static_cast<double>(s.rows)); }

// The three ways of drawing a shape, from its fill, its pen's work and a one-pixel pen's work.
ShapeWork Ways(double fill, double pen, double thin, bool widePen) {
    ShapeWork w;
    w.asIs = Ns(kPerObject + fill + pen);
    w.thinPen = widePen ? Ns(kPerObject + fill + thin) : w.asIs;
    w.outline = Ns(kPerObject + thin);
    return w;
}

// Where a text can show, in device pixels: its box clipped to the page, or the whole page for a
// text drawn without clipping.
struct TextArea {
    double width = 0;
    double rows = 0;
};

TextArea ShowingArea(const RECT& box, UINT format, const DeviceScale& s) {
    if (format & DT_NOCLIP)
        return TextArea{static_cast<double>(s.width), static_cast<double>(s.rows)};
    const auto Span = [](double a, double b, double limit) {
        return std::max(0.0, std::min(std::max(a, b), limit) - std::max(std::min(a, b), 0.0));
    };
    return TextArea{Span(Dx(box.left, s), Dx(box.right, s), s.width), Span(Dy(box.top, s), Dy(box.bottom, s), s.rows)};
}

// The font's em square on the page: rows, and columns (twice the average width where the font
// gives one, since glyphs reach about twice the average).
struct Em {
    double rows = 0;
    double columns = 0;
};

Em FontEm(const LOGFONTA& font, const DeviceScale& s) {
    const double height = font.lfHeight == 0 ? 20.0 : std::abs(static_cast<double>(font.lfHeight));
    const double rows = std::max(1.0, height * s.y);
    const double columns = font.lfWidth == 0 ? height * s.x : 2.0 * std::abs(static_cast<double>(font.lfWidth)) * s.x;
    return Em{rows, std::max(1.0, columns)};
}

bool Turned(const LOGFONTA& font) { return font.lfEscapement % 3600 != 0 || font.lfOrientation % 3600 != 0; }

bool Emphasised(const LOGFONTA& font) { return font.lfWeight > FW_NORMAL || font.lfItalic; }

// A lead byte of the code page's double-byte characters.
bool LeadByte(unsigned char c) {
    static const std::array<bool, 256> lead = [] {
        std::array<bool, 256> t{};
        for (int b = 0x80; b < 256; ++b)
            t[static_cast<std::size_t>(b)] = IsDBCSLeadByte(static_cast<BYTE>(b)) != FALSE;
        return t;
    }();
    return lead[c];
}

// Characters and distinct characters of the text.
struct Characters {
    std::size_t bytes = 0;
    std::size_t count = 0;
    std::size_t distinct = 0;
};

Characters CountCharacters(std::string_view text) {
    Characters c;
    c.bytes = text.size();
    std::vector<bool> seen(65536, false);
    for (std::size_t i = 0; i < c.bytes; ++i) {
        unsigned code = static_cast<unsigned char>(text[i]);
        if (LeadByte(static_cast<unsigned char>(text[i])) && i + 1 < c.bytes)
            code = code << 8 | static_cast<unsigned char>(text[++i]);
        ++c.count;
        if (!seen[code]) {
            seen[code] = true;
            ++c.distinct;
        }
    }
    return c;
}

}  // namespace

int DevicePenWidth(int style, int logicalWidth, const DeviceScale& scale) {
    if ((style & PS_STYLE_MASK) == PS_NULL)
        return 0;
    if (logicalWidth <= 0)
        return 1;
    return std::max(1, static_cast<int>(std::lround(std::min(logicalWidth * scale.x, 1e6))));
}

ShapeWork PolygonWork(const std::vector<POINT>& points, bool filled, int pen, const DeviceScale& scale) {
    const double n = static_cast<double>(points.size());
    double fill = 0;
    if (filled)
        for (const long long c : CrossingsPerRow(points, scale, 0))
            fill += kFillRowSquare * static_cast<double>(c) * static_cast<double>(c);
    const double thin = kThinPixel * PathLength(points, scale) + kPerPoint * n;
    const double own = pen == 0 ? kPerPoint * n : (pen == 1 ? thin : WideOutline(points, pen, scale) + kPerPoint * n);
    return Ways(fill + kPerPoint * n, own, thin, pen > 1);
}

ShapeWork EllipseWork(const RECT& r, bool filled, int pen, const DeviceScale& scale) {
    const double w = Dx(r.right - r.left, scale), h = Dy(r.bottom - r.top, scale);
    const double perimeter = EllipsePerimeter(w, h);
    const double rows = RowsOnPage(h, scale);
    const double fill = filled ? kFillRowSquare * 4 * rows : 0;
    const double thin = kThinPixel * perimeter;
    const double own = pen == 0 ? 0 : (pen == 1 ? thin : kCurve * perimeter * (rows + 3.0 * pen));
    return Ways(fill, own, thin, pen > 1);
}

ShapeWork RoundRectWork(const RECT& r, int cornerWidth, int cornerHeight, bool filled, int pen,
                        const DeviceScale& scale) {
    const double w = std::abs(Dx(r.right - r.left, scale)), h = std::abs(Dy(r.bottom - r.top, scale));
    const double cw = std::min(std::abs(Dx(cornerWidth, scale)), w), ch = std::min(std::abs(Dy(cornerHeight, scale)), h);
    const double corners = EllipsePerimeter(cw, ch);
    const double rows = RowsOnPage(h, scale);
    const double fill = filled ? kFillRowSquare * 4 * rows : 0;
    const double thin = kThinPixel * (corners + 2 * (w + h));
    const double sides = kWideRow * 2 * (rows + 2.0 * pen) + 4.0 * kWideJoin * pen + kRegionRect * 4 * rows;
    const double own =
        pen == 0 ? 0 : (pen == 1 ? thin : kWideCorner * corners * (RowsOnPage(ch, scale) + 3.0 * pen) + sides);
    return Ways(fill, own, thin, pen > 1);
}

ShapeWork RectangleWork(const RECT& r, bool filled, int pen, const DeviceScale& scale) {
    const double w = std::abs(Dx(r.right - r.left, scale)), h = std::abs(Dy(r.bottom - r.top, scale));
    const double rows = RowsOnPage(h, scale);
    const double fill = filled ? kFillRowSquare * 4 * rows : 0;
    const double thin = kThinPixel * 2 * (w + h);
    const double own = pen == 0 ? 0 : (pen == 1 ? thin : kWideRow * 4 * (rows + pen));
    return Ways(fill, own, thin, pen > 1);
}

ShapeWork LineWork(POINT from, POINT to, int pen, const DeviceScale& scale) {
    const double dx = Dx(to.x - from.x, scale), dy = Dy(to.y - from.y, scale);
    const double thin = kThinPixel * std::hypot(dx, dy);
    const double own =
        pen == 0 ? 0 : (pen == 1 ? thin : kWideRow * (RowsOnPage(dy, scale) + pen) + kWideCaps * static_cast<double>(pen));
    return Ways(0, own, thin, pen > 1);
}

long long TextWork(std::string_view text, const LOGFONTA& font, UINT format, const RECT& box,
                   const DeviceScale& scale, long long limit) {
    const Em em = FontEm(font, scale);
    const TextArea area = ShowingArea(box, format, scale);
    const double emphasis = Emphasised(font) ? 2 : 1;
    const auto Work = [&](const Characters& c) {
        const double raster = static_cast<double>(c.distinct) *
                              (kGlyphRaster + kRasterPixel * em.rows * em.columns * (Turned(font) ? 2 : 1));
        // Cells a little taller than the em (the line's leading) and wider (the widest glyphs).
        const double cells = static_cast<double>(c.count) * (1.3 * em.rows) * (1.2 * em.columns);
        const double drawn = kCellPixel * std::min(cells, area.width * area.rows);
        const double offPage = (format & DT_NOCLIP) ? kOffPageChar * static_cast<double>(c.count) : 0;
        return Ns(kTextObject + kMeasureChar * static_cast<double>(c.bytes) + emphasis * (raster + drawn) + offPage);
    };
    // The least the text can ask (all of it double-byte, one glyph repeated) decides without
    // reading every character when that is already more than the caller has.
    const std::size_t bytes = text.size();
    const long long least = Work(Characters{bytes, (bytes + 1) / 2, bytes ? 1u : 0u});
    return least > limit ? least : Work(CountCharacters(text));
}

std::size_t ShownLength(std::string_view text, const LOGFONTA& font, UINT format, const RECT& box,
                        const DeviceScale& scale) {
    const Em em = FontEm(font, scale);
    TextArea area = ShowingArea(box, format, scale);
    if (Turned(font)) {
        // Lines run across the box at an angle: as many and as long as its diagonal allows.
        const double diagonal = std::hypot(area.width, area.rows);
        area = TextArea{diagonal, diagonal};
    }
    // Lines no taller than the em, the narrowest glyphs a fifth of it; each character at most two
    // bytes, each line with room for its line break.
    const double lines = (format & DT_SINGLELINE) ? 1 : std::floor(area.rows / em.rows) + 2;
    const double perLine = std::floor(area.width / std::max(1.0, em.columns / 5)) + 3;
    const double bytes = lines * perLine * 2;
    return bytes >= static_cast<double>(text.size()) ? text.size() : static_cast<std::size_t>(bytes);
}

long long FileWork(std::size_t bytes) { return Ns(kFileByte * static_cast<double>(bytes)); }

long long PictureWork(const RECT& place, std::size_t bytes, const DeviceScale& scale) {
    const TextArea area = ShowingArea(place, 0, scale);
    return Ns(kPictureObject + kPictureByte * static_cast<double>(bytes) + kPicturePixel * area.width * area.rows);
}

bool WorkBudget::TakeWhole(long long work) {
    if (work <= left_) {
        left_ -= work;
        return true;
    }
    cut_ = true;
    return false;
}

long long WorkBudget::FontWork(const LOGFONTA& font) const {
    const std::size_t known = std::min(fontsUsed_, recentFonts_.size());
    for (std::size_t i = 0; i < known; ++i)
        if (std::memcmp(&recentFonts_[i], &font, sizeof font) == 0)
            return 0;
    return kFontSetUp;
}

void WorkBudget::FontUsed(const LOGFONTA& font) {
    if (FontWork(font) == 0)
        return;
    recentFonts_[fontsUsed_ % recentFonts_.size()] = font;
    ++fontsUsed_;
}

Drawn WorkBudget::Take(const ShapeWork& work) {
    const struct {
        long long cost;
        Drawn way;
    } ways[] = {{work.asIs, Drawn::AsIs}, {work.thinPen, Drawn::ThinPen}, {work.outline, Drawn::Outline}};
    for (const auto& w : ways) {
        if (w.cost <= left_) {
            left_ -= w.cost;
            cut_ = cut_ || w.way != Drawn::AsIs;
            return w.way;
        }
    }
    cut_ = true;
    return Drawn::LeftOut;
}

}  // namespace cover
