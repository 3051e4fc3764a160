/*
 * Checks layout arithmetic that needs no window: how an anchored rectangle reacts when its parent
 * grows, where the parts of a month calendar lie, and how a popup is pushed back onto the desktop.
 * Days and cells are tested in both directions, from day to cell and from a pixel back to the day,
 * so the two calculations cannot drift apart unnoticed.
 */
#include <gtest/gtest.h>

#include <string>

#include "KVClient/dialogs/AnchorList.h"
#include "KVClient/dialogs/CalendarGeometry.h"

namespace {

TEST(Anchor, FlagsMoveOrStretch) {
    // The rectangle is left, top, width, height, and the parent grows by 40 x 20. Following the
    // right edge alone moves left from 10 to 50; keeping the left edge as well stretches the width
    // from 65 to 105. Vertically the same choice gives top 120 or height 44. With no flags the
    // result is a move, not a rectangle that stays put.
    static const struct {
        const char* name;
        int flags;
        AnchorRect expected;
    } cases[] = {
        {"follow right and bottom (the page buttons)", 0x122, {50, 120, 65, 24}},
        {"no flags keeps the distance to both edges", 0x000, {50, 120, 65, 24}},
        {"keep left and top: nothing moves", 0x011, {10, 100, 65, 24}},
        {"keep left + follow right stretches", 0x013, {10, 100, 105, 24}},
        {"keep top + follow bottom stretches", 0x031, {10, 100, 65, 44}},
        {"stretch both ways", 0x033, {10, 100, 105, 44}},
        {"follow right alone moves", 0x012, {50, 100, 65, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ApplyAnchor(c.flags, {10, 100, 65, 24}, 40, 20), c.expected);
    }
}

TEST(CalendarGeometry, SizesFollowTheCell) {
    const CalendarGeometry g{20, 13};
    EXPECT_EQ(g.WeekdayTop(), 13);
    // The grid starts below the header row and the weekday row plus a gap: 13 + 13 + 4 = 30.
    EXPECT_EQ(g.GridTop(), 30);
    // Seven columns of 20 and a margin of 4 on both sides make 148.
    EXPECT_EQ(g.Width(), 148);
    // Equals the grid top of 30, six rows of 13 and a bottom margin of 4, together 112.
    EXPECT_EQ(g.Height(), 8 * 13 + 8);
    const RECT next = g.NextArrow();
    EXPECT_EQ(next.left, 148 - 7 - 4);
    EXPECT_EQ(next.right, 144);
    EXPECT_EQ(g.PreviousArrow().bottom, 13);
}

// The month arrows stay in the header row whatever the font's cell height; the rows below follow.
TEST(CalendarGeometry, ArrowsNeverReachIntoTheWeekdayRow) {
    static const struct {
        int cellHeight;
        // The header row is as high as a cell but at least 13, which leaves room for the arrows
        // under a small font: 8 gives 13, while 16 gives 16 and a grid top of 16 + 16 + 4 = 36.
        int weekdayTop;
    } cases[] = {{8, 13}, {10, 13}, {13, 13}, {16, 16}, {20, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cellHeight);
        const CalendarGeometry g{20, c.cellHeight};
        EXPECT_EQ(g.WeekdayTop(), c.weekdayTop);
        EXPECT_LE(g.PreviousArrow().bottom, g.WeekdayTop());
        EXPECT_LE(g.NextArrow().bottom, g.WeekdayTop());
        EXPECT_EQ(g.GridTop(), c.weekdayTop + c.cellHeight + 4);
    }
}

TEST(CalendarGeometry, DaysAndCellsAgree) {
    const CalendarGeometry g{20, 13};
    // The cell number is (first - 1) + (day - 1), split by 7 into row and column. For day 31 of a
    // month starting on Sunday, 6 + 30 = 36 gives row 5, column 1.
    static const struct {
        const char* name;
        int first;  // weekday of the 1st, 1 = Monday
        int day;
        GridCell cell;
    } cases[] = {
        {"1st on a Monday", 1, 1, {0, 0}},
        {"1st on a Sunday sits in the last column", 7, 1, {6, 0}},
        {"31st of a month starting on Sunday needs the sixth row", 7, 31, {1, 5}},
        {"31st of a month starting on Saturday", 6, 31, {0, 5}},
        {"8th after a Wednesday start", 3, 8, {2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CellOfDay(c.day, c.first), c.cell);
        const RECT r = g.Cell(c.cell.column, c.cell.row);
        EXPECT_EQ(g.DayAt(r.left, r.top, c.first), c.day);
        // right and bottom lie just outside the cell, so its last pixel is one less; at the edge
        // itself the next cell would begin.
        EXPECT_EQ(g.DayAt(r.right - 1, r.bottom - 1, c.first), c.day);
    }
}

TEST(CalendarGeometry, PointsOutsideTheGridHoldNoDay) {
    const CalendarGeometry g{20, 13};
    // With these sizes the grid covers x from 4 to 143 and y from 30 to 107. The points lie
    // outside it, three of them by a single pixel: y = 29, x = 3 and x = 144.
    static const struct {
        const char* name;
        int x, y;
    } cases[] = {
        {"weekday row just above the first row", 10, 29},
        {"left margin", 3, 40},
        {"right of the last column", 4 + 140, 40},
        {"below the sixth row", 10, 30 + 78},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(g.DayAt(c.x, c.y, 1), 0);
    }
    // A cell before the 1st gives a day below 1, which the caller rejects.
    EXPECT_EQ(g.DayAt(5, 31, 3), -1);
}

TEST(CalendarGeometry, PopupStaysOnTheDesktop) {
    const RECT desktop{0, 0, 800, 600};
    // The popup is shifted, not shrunk. A bottom of 670 is 70 too low, so top and bottom both move
    // up by 70, to 480 and 600.
    static const struct {
        const char* name;
        RECT popup, expected;
    } cases[] = {
        {"inside stays", {100, 100, 250, 220}, {100, 100, 250, 220}},
        {"below the bottom moves up", {100, 550, 250, 670}, {100, 480, 250, 600}},
        {"off the left moves right", {-30, 100, 120, 220}, {0, 100, 150, 220}},
        {"off the right moves left", {700, 100, 850, 220}, {650, 100, 800, 220}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT got = KeepOnDesktop(c.popup, desktop);
        EXPECT_EQ(got.left, c.expected.left);
        EXPECT_EQ(got.top, c.expected.top);
        EXPECT_EQ(got.right, c.expected.right);
        EXPECT_EQ(got.bottom, c.expected.bottom);
    }
}

}  // namespace
