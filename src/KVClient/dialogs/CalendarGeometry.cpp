/*
 * Maps grid cells to rectangles and points back to days, so both directions must keep the same
 * margin and grid top.
 */
#include "KVClient/dialogs/CalendarGeometry.h"

RECT CalendarGeometry::PreviousArrow() const { return {2, 2, 2 + kArrowWidth, 2 + kArrowHeight}; }

RECT CalendarGeometry::NextArrow() const {
    return {Width() - kArrowWidth - 4, 2, Width() - 4, 2 + kArrowHeight};
}

RECT CalendarGeometry::Cell(int column, int row) const {
    const int left = kMargin + column * cellWidth;
    const int top = GridTop() + row * cellHeight;
    return {left, top, left + cellWidth, top + cellHeight};
}

bool CalendarGeometry::InGrid(int x, int y) const {
    return x >= kMargin && x < kMargin + 7 * cellWidth && y >= GridTop() &&
           y < GridTop() + 6 * cellHeight;
}

int CalendarGeometry::DayAt(int x, int y, int firstWeekday) const {
    if (cellWidth <= 0 || cellHeight <= 0 || !InGrid(x, y))
        return 0;
    const int column = (x - kMargin) / cellWidth;
    const int row = (y - GridTop()) / cellHeight;
    // With the 1st on a Wednesday (3), column 2 of row 0 gives 0 + 2 + 2 - 3 = 1, and column 1
    // gives 0, the day before.
    return row * 7 + column + 2 - firstWeekday;
}

GridCell CellOfDay(int day, int firstWeekday) {
    // Day 31 of a month starting on Sunday (7) gives slot 6 + 30 = 36, column 1 of row 5, the last
    // row.
    const int slot = firstWeekday - 1 + day - 1;
    return {slot % 7, slot / 7};
}

RECT KeepOnDesktop(RECT popup, const RECT& desktop) {
    if (popup.left < desktop.left)
        OffsetRect(&popup, desktop.left - popup.left, 0);
    if (popup.bottom > desktop.bottom)
        OffsetRect(&popup, 0, desktop.bottom - popup.bottom);
    // Checked last, so the right edge wins when the popup is wider than the desktop.
    if (popup.right > desktop.right)
        OffsetRect(&popup, desktop.right - popup.right, 0);
    return popup;
}
