/*
 * Exercises a date class that keeps a date as one day number, with 0 standing for no date.
 * JulianFromDmy is checked first against a known value, because later tests use it to state what
 * they expect. The other tests go back from number to day, month and year, through text with Parse
 * and Format, and through stepping operators. The language for names is static state shared by the
 * whole process, so the test that changes it has to restore it.
 */
#include <gtest/gtest.h>

#include <string>

#include "KVClient/foundation/CDate.h"

namespace {

// Takes the language at construction and puts it back at scope end, also when a failed ASSERT
// leaves the test early.
struct LanguageGuard {
    int saved = CDate::GetLanguage();
    ~LanguageGuard() { CDate::SetLanguage(saved); }
};

TEST(CDate, DayNumbersValidityAndLeapYears) {
    // 2451545 is the astronomical Julian day number of 1 January 2000, which fixes the origin of
    // the count.
    EXPECT_EQ(CDate::JulianFromDmy(1, 1, 2000), 2451545u);
    EXPECT_NE(CDate::JulianFromDmy(29, 2, 2000), 0u);
    EXPECT_EQ(CDate::JulianFromDmy(29, 2, 1900), 0u);
    EXPECT_TRUE(CDate(CDate::JulianFromDmy(14, 9, 1752)).IsValid());
    // 13 September 1752 still gets a number, but IsValid starts one day later, so a nonzero number
    // alone does not prove a valid date.
    const uint32_t before = CDate::JulianFromDmy(13, 9, 1752);
    EXPECT_NE(before, 0u);
    EXPECT_FALSE(CDate(before).IsValid());
    // Two-digit years.
    EXPECT_EQ(CDate::JulianFromDmy(1, 1, 79), CDate::JulianFromDmy(1, 1, 2079));
    // The century window turns here: 79 becomes 2079, 80 becomes 1980.
    EXPECT_EQ(CDate::JulianFromDmy(1, 1, 80), CDate::JulianFromDmy(1, 1, 1980));
    EXPECT_FALSE(CDate(CDate::JulianFromDmy(1, 1, 100)).IsValid());
    EXPECT_EQ(CDate(CDate::JulianFromDmy(1, 1, 2000)).WeekDay(), 6);

    CDate d;
    d.FromDmy(15, 2, 2024);
    int day, month, year;
    d.Split(&day, &month, &year);
    // Folds the parts into one number: 15 * 10000 + 2 * 100 + 24 = 150224.
    EXPECT_EQ(day * 10000 + month * 100 + year % 100, 150224);
    EXPECT_EQ(d.DaysInMonth(), 29);
    EXPECT_EQ(d.DaysInMonth(4), 30);
    EXPECT_EQ(d.DaysInMonth(13), 0);
    EXPECT_EQ(d.WeekDay(1), 4);  // 1 February 2024 was a Thursday

    // Every day of a span survives the round trip through day, month and year.
    for (uint32_t n = CDate::JulianFromDmy(1, 1, 1899); n < CDate::JulianFromDmy(1, 3, 2101); n += 13) {
        // Steps of 13 days sample the span, which crosses February of 1900 and 2100 (no leap
        // years) and of 2000 (a leap year).
        CDate date(n);
        ASSERT_EQ(CDate::JulianFromDmy(date.Day(), date.Month(), date.Year()), n);
    }
}

TEST(CDate, ParseCases) {
    static const struct {
        const char* text;
        const char* pattern;
        int day, month, year;  // 0 0 0: no date
    } cases[] = {
        {"1/5/2024", nullptr, 5, 1, 2024},
        {"12/31/99", nullptr, 31, 12, 1999},
        {"13/01/2024", nullptr, 0, 0, 0},
        {"", nullptr, 0, 0, 0},
        {"1/5/9", nullptr, 5, 1, 2009},        // short year at the very end of the text
        {"1/5/", nullptr, 5, 1, 2000},         // no year digits: year 0, which means 2000
        {"1/5/2", "m/d/yy", 5, 1, 2002},
        {"31.12.2024", "dd.mm.yyyy", 31, 12, 2024},
        {"31-12-2024", "dd.mm.yyyy", 31, 12, 2024},  // another separator is skipped all the same
        {"2024-03-05", "yyyy-mm-dd", 5, 3, 2024},
        {"5.3.24", "d.m.yy", 5, 3, 2024},
        {"29/02/1900", "dd/mm/yyyy", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + (c.pattern ? c.pattern : "default"));
        // Starts from a nonzero number, so a failed Parse must be seen to reset the date to 0.
        CDate d(12345678);
        d.Parse(c.text, c.pattern);
        EXPECT_EQ(d.Julian(), c.day ? CDate::JulianFromDmy(c.day, c.month, c.year) : 0u);
    }
}

TEST(CDate, ParseNeverReadsPastTheText) {
    // Behind the NUL lies a day that a read past the end of the short year would take.
    char text[] = "3/9\0" "/7";
    // The year has one digit where yy allows two. Stepping by the pattern's width would jump the
    // NUL and find the 7, giving 7 March 2009.
    CDate d;
    d.Parse(text, "m/yy/d");
    EXPECT_EQ(d.Julian(), 0u);
}

TEST(CDate, FormatCases) {
    static const struct {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {nullptr, "03/05/2024"}, {"d.m.yy", "5.3.24"}, {"yyyy-mm-dd", "2024-03-05"},
        {"yyy", "2024"},         {"y", "2024"},        {"DD MM YY", "05 03 24"},
    };
    CDate d;
    d.FromDmy(5, 3, 2024);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern ? c.pattern : "default");
        EXPECT_EQ(d.Format(c.pattern), c.expected);
    }
    CDate early;
    early.FromDmy(5, 3, 1800);
    // 1800 % 100 is 0, which yy must still print as two digits.
    EXPECT_EQ(early.Format("y.yy"), "1800.00");
}

TEST(CDate, NamesInFourLanguages) {
    LanguageGuard guard;
    static const struct {
        int language;
        const char* monday;
        const char* sunday;
        const char* february;
        const char* march;
        const char* august;
    } cases[] = {
        {0, "Mo", "Su", "February", "March", "August"},
        {1, "Lu", "Di", "f\xE9vrier", "mars", "ao\xFBt"},
        {2, "Mo", "Su", "Februar", "Marz", "August"},
        {3, "Lu", "Do", "Febrero", "Marzo", "Agosto"},
        {7, "Mo", "Su", "February", "March", "August"},    // unknown: English
        {-1, "Mo", "Su", "February", "March", "August"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        CDate::SetLanguage(c.language);
        // An unknown number such as 7 is kept as set; the fall back to English shows only in the
        // names.
        EXPECT_EQ(CDate::GetLanguage(), c.language);
        EXPECT_STREQ(CDate::DayName(1), c.monday);
        EXPECT_STREQ(CDate::DayName(7), c.sunday);
        EXPECT_STREQ(CDate::MonthName(2), c.february);
        EXPECT_STREQ(CDate::MonthName(3), c.march);
        EXPECT_STREQ(CDate::MonthName(8), c.august);
        EXPECT_EQ(CDate::DayName(0), nullptr);
        EXPECT_EQ(CDate::DayName(8), nullptr);
        EXPECT_EQ(CDate::MonthName(0), nullptr);
        EXPECT_EQ(CDate::MonthName(13), nullptr);
    }
    // SetLanguage returns the previous language, here -1 from the last row.
    EXPECT_EQ(CDate::SetLanguage(0), -1);
    CDate d;
    d.FromDmy(1, 12, 2024);
    CDate::SetLanguage(1);
    // The date was set under language 0, so the name is looked up at the call. The literal is
    // split because the c and e after \xE9 would be read as more hex digits.
    EXPECT_STREQ(d.NameOfMonth(), "d\xE9" "cembre");
}

TEST(CDate, SteppingStaysInsideTheValidRange) {
    CDate first;
    first.FromDmy(14, 9, 1752);
    CDate d = first;
    // 14 September 1752 is the lowest valid day, so stepping down from it changes nothing.
    --d;
    EXPECT_EQ(d, first);
    d -= 100;
    EXPECT_EQ(d, first);
    ++d;
    EXPECT_EQ(d.Day(), 15);
    d = first + 365;
    EXPECT_EQ(d.Year(), 1753);
    EXPECT_TRUE(first < d);
    EXPECT_TRUE(d > first);

    CDate none;
    // No date must stay no date; counting up from 0 would turn it into day 1.
    ++none;
    EXPECT_EQ(none.Julian(), 0u);
    CDate last(UINT32_MAX);
    // One more would wrap the 32-bit number to 0.
    last += 1;
    EXPECT_EQ(last.Julian(), UINT32_MAX);
}

TEST(CDate, TodayIsAValidDate) {
    CDate d;
    d.Today();
    EXPECT_TRUE(d.IsValid());
    EXPECT_GE(d.Year(), 2024);
}

}  // namespace
