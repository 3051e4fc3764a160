/*
 * Runs tables of calendar steps through StepCalendarKey and StepTextDate and compares the
 * resulting dates as yyyy-mm-dd text. The key function changes the date it is given and returns
 * whether the key was a step, so the tests check both the result and the date afterwards. The text
 * function returns a new date instead. Today is passed in as a fixed date, so no result depends on
 * the clock.
 */
#include <gtest/gtest.h>

#include <string>

#include "KVClient/dialogs/CalendarSteps.h"

namespace {

CDate Dmy(int d, int m, int y) { return CDate(CDate::JulianFromDmy(d, m, y)); }
// An invalid date becomes "none", so a failed step shows up as a plain text mismatch.
std::string Text(const CDate& date) { return date.IsValid() ? date.Format("yyyy-mm-dd") : "none"; }

TEST(CalendarSteps, KeysMoveTheDate) {
    const CDate today = Dmy(16, 12, 2026);
    // Month and year steps keep the day where they can and otherwise fall back to the month's last
    // day: 31 Jan 2024 plus a month gives 29 Feb. Ctrl+Home and Ctrl+End move on a year when
    // already at the year's edge, while Home and End stay put. A step that would land before 14
    // Sep 1752 leaves the date as it was.
    static const struct {
        const char* name;
        UINT key;
        bool ctrl;
        int d, m, y;
        const char* expected;
    } cases[] = {
        {"Left", VK_LEFT, false, 1, 3, 2024, "2024-02-29"},
        {"Right", VK_RIGHT, false, 31, 12, 2024, "2025-01-01"},
        {"Up", VK_UP, false, 3, 3, 2024, "2024-02-25"},
        {"Down", VK_DOWN, false, 28, 2, 2023, "2023-03-07"},
        {"PgDn 31 Jan leap year", VK_NEXT, false, 31, 1, 2024, "2024-02-29"},
        {"PgDn 31 Jan common year", VK_NEXT, false, 31, 1, 2023, "2023-02-28"},
        {"PgDn 30 Jan", VK_NEXT, false, 30, 1, 2024, "2024-02-29"},
        {"PgDn 31 Mar", VK_NEXT, false, 31, 3, 2024, "2024-04-30"},
        {"PgDn 15 Dec", VK_NEXT, false, 15, 12, 2024, "2025-01-15"},
        {"PgDn 31 Dec", VK_NEXT, false, 31, 12, 2024, "2025-01-31"},
        {"PgUp 31 Mar leap", VK_PRIOR, false, 31, 3, 2024, "2024-02-29"},
        {"PgUp 31 Mar common", VK_PRIOR, false, 31, 3, 2023, "2023-02-28"},
        {"PgUp 15 Jan", VK_PRIOR, false, 15, 1, 2024, "2023-12-15"},
        {"PgUp 31 May", VK_PRIOR, false, 31, 5, 2024, "2024-04-30"},
        {"Ctrl+PgDn 29 Feb", VK_NEXT, true, 29, 2, 2024, "2025-02-28"},
        {"Ctrl+PgUp 10 Mar", VK_PRIOR, true, 10, 3, 2024, "2023-03-10"},
        {"Ctrl+PgUp 29 Feb", VK_PRIOR, true, 29, 2, 2024, "2023-02-28"},
        {"Home", VK_HOME, false, 17, 5, 2024, "2024-05-01"},
        {"Home on the 1st", VK_HOME, false, 1, 5, 2024, "2024-05-01"},
        {"Ctrl+Home", VK_HOME, true, 17, 5, 2024, "2024-01-01"},
        {"Ctrl+Home on 1 Jan", VK_HOME, true, 1, 1, 2024, "2023-01-01"},
        {"End", VK_END, false, 3, 2, 2024, "2024-02-29"},
        {"End on the last", VK_END, false, 30, 4, 2024, "2024-04-30"},
        {"Ctrl+End", VK_END, true, 3, 2, 2024, "2024-12-31"},
        {"Ctrl+End on 31 Dec", VK_END, true, 31, 12, 2024, "2025-12-31"},
        {"keypad star", VK_MULTIPLY, false, 3, 2, 2024, "2026-12-16"},
        {"Left at the first valid date", VK_LEFT, false, 14, 9, 1752, "1752-09-14"},
        {"PgUp at the first valid date", VK_PRIOR, false, 14, 9, 1752, "1752-09-14"},
        {"Ctrl+PgUp in 1752", VK_PRIOR, true, 20, 12, 1752, "1752-12-20"},
        {"Ctrl+Home on 1 Jan 1753", VK_HOME, true, 1, 1, 1753, "1753-01-01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDate date = Dmy(c.d, c.m, c.y);
        ASSERT_TRUE(date.IsValid());
        // True is expected even where the date can't move, as at the first valid date: the key
        // still counts as a step.
        EXPECT_TRUE(StepCalendarKey(date, c.key, c.ctrl, today));
        EXPECT_EQ(Text(date), c.expected);
    }
}

TEST(CalendarSteps, OtherKeysAreNotSteps) {
    CDate date = Dmy(5, 3, 2024);
    // The braces give the list one element type; the bare constants mix int and char, which the
    // loop could not deduce.
    for (UINT key : {UINT{VK_RETURN}, UINT{VK_SPACE}, UINT{VK_ESCAPE}, UINT{VK_TAB}, UINT{'A'}}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(StepCalendarKey(date, key, false, Dmy(1, 1, 2025)));
        EXPECT_EQ(Text(date), "2024-03-05");
    }
}

TEST(CalendarSteps, KeypadStepsTextOrToday) {
    const CDate today = Dmy(16, 12, 2026);
    // Text is read month first, so 03/05/2024 plus one day is 6 March. The fallback also takes the
    // step: empty text with -1 gives 15 Dec, not the 16th.
    static const struct {
        const char* text;
        int days;
        const char* expected;
    } cases[] = {
        {"03/05/2024", 1, "2024-03-06"},
        {"03/01/2024", -1, "2024-02-29"},
        {"02/30/2024", 1, "2026-12-17"},  // not a date: from today
        {"", -1, "2026-12-15"},
        {"garbage", 1, "2026-12-17"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text(StepTextDate(c.text, c.days, today)), c.expected);
    }
}

}  // namespace
