// Geometry of the popup month calendar: a header row, a weekday row, an etched line and a grid of
// six weeks of seven days, Monday first. Pure arithmetic, shared by painting and hit testing.
#pragma once
#include <windows.h>

struct CalendarGeometry {
    static constexpr int kMargin = 4;       // left edge of the weekday row and the grid
    static constexpr int kArrowWidth = 7;   // one cel of the month arrows
    static constexpr int kArrowHeight = 11;

    int cellWidth = 0;
    int cellHeight = 0;

    int HeaderTop() const { return 0; }
    // The header row holds the month name and the arrows (2 pixels from the top): never lower than
    // the arrows, so they never reach into the weekday row.
    int HeaderHeight() const { return cellHeight > kArrowHeight + 2 ? cellHeight : kArrowHeight + 2; }
    int WeekdayTop() const { return HeaderTop() + HeaderHeight(); }
    int GridTop() const { return WeekdayTop() + cellHeight + 4; }
    int Width() const { return 7 * cellWidth + 2 * kMargin; }
    int Height() const { return GridTop() + 6 * cellHeight + 4; }

    RECT PreviousArrow() const;
    RECT NextArrow() const;
    // The cell at a column (0 = Monday) and a row of the grid.
    RECT Cell(int column, int row) const;
    bool InGrid(int x, int y) const;
    // The day of the month under a point of the grid for a month whose 1st falls on firstWeekday
    // (1 = Monday .. 7 = Sunday); may lie outside the month, 0 outside the grid.
    int DayAt(int x, int y, int firstWeekday) const;
};

// Column and row of a day of the month in the grid.
struct GridCell {
    int column = 0;
    int row = 0;
    bool operator==(const GridCell&) const = default;
};
GridCell CellOfDay(int day, int firstWeekday);

// A popup rectangle moved so that it stays on the desktop: first off the left edge, then up from
// the bottom, then in from the right.
RECT KeepOnDesktop(RECT popup, const RECT& desktop);
