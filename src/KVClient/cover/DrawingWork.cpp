#include "KVClient/cover/DrawingWork.h"

#include <algorithm>
#include <cmath>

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
        pen == 0 ? 0 : (pen == 1 ? thin : kCurve * corners * (RowsOnPage(ch, scale) + 3.0 * pen) + sides);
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
