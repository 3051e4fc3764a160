// The drawing work of a cover page, weighed before each object is drawn. The platform's time
// follows the shape, not its point count: a fill costs per row the square of the edges crossing
// it, a pen wider than a pixel is built as a region that every segment is merged into, a one-pixel
// pen costs its length. Estimates are in nanoseconds of this platform (measured under Wine), so a
// page's budget reads as time. Plain logic; the drawing is in CoverPage_win.cpp.
#pragma once
#include <cstdint>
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

enum class Drawn { AsIs, ThinPen, Outline, LeftOut };

// A page's share of drawing work: each object takes the first way of drawing it that the rest of
// the budget still holds, or is left out.
class WorkBudget {
public:
    // About a second of this platform's drawing for one page; a designed cover uses a few percent.
    static constexpr long long kPageBudget = 900'000'000;

    explicit WorkBudget(long long budget = kPageBudget) : left_(budget) {}
    Drawn Take(const ShapeWork& work);
    long long Left() const { return left_; }
    // Some object was drawn simplified or left out.
    bool Cut() const { return cut_; }

private:
    long long left_;
    bool cut_ = false;
};

}  // namespace cover
