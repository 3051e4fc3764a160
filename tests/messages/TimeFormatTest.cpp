/*
 * Checks that TimeFormat::Format writes a schedule as date, twelve-hour time and an English AM or
 * PM, whatever the locale's own clock and designators are. The locale fields are set by hand, so
 * the results do not depend on the machine's settings.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "KVClient/messages/TimeFormat.h"

namespace {

TimeFormat Locale(bool twelveHour) {
    TimeFormat t;
    t.TwelveHour = twelveHour ? 1 : 0;
    std::strcpy(t.AmText, "\x8c\xdf\x91\x4f");  // the locale's own designators (code page 932)
    std::strcpy(t.PmText, "\x8c\xdf\x8c\xe3");
    return t;
}

TEST(TimeFormat, ScheduleTextIsTwelveHourWithEnglishMarkers) {
    static const struct {
        const char* name;
        bool twelveHour;
        const char* hour;
        const char* ampmIn;
        const char* expected;
    } cases[] = {
        {"24h midnight", false, "00", "", "12/24/2026 12:05 AM"},
        {"24h noon", false, "12", "", "12/24/2026 12:05 PM"},
        {"24h afternoon", false, "13", "", "12/24/2026 01:05 PM"},
        {"24h morning", false, "09", "", "12/24/2026 09:05 AM"},
        {"24h 14", false, "14", "", "12/24/2026 02:05 PM"},
        {"12h locale PM", true, "07", "\x8c\xdf\x8c\xe3", "12/24/2026 07:05 PM"},
        {"12h locale AM", true, "07", "\x8c\xdf\x91\x4f", "12/24/2026 07:05 AM"},
        {"12h anything else is PM", true, "11", "am", "12/24/2026 11:05 PM"},
        {"no digits", false, "x", "", "12/24/2026 12:05 AM"},
    };
    // A 24-hour locale derives the marker from the hour: 00 becomes 12 AM and 13 becomes 01 PM. A
    // 12-hour locale keeps the hour and yields AM only if the given text equals AmText.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TimeFormat t = Locale(c.twelveHour);
        char ampm[10];
        std::strcpy(ampm, c.ampmIn);
        char out[30];
        t.Format(out, sizeof out, "12/24/2026", c.hour, "05", ampm);
        EXPECT_STREQ(out, c.expected);
        // The marker buffer is output too: it ends up holding the last two characters of the
        // result.
        EXPECT_STREQ(ampm, c.expected + std::strlen(c.expected) - 2);
    }
}

TEST(TimeFormat, LongDateIsCutToTheBuffer) {
    const TimeFormat t = Locale(false);
    char ampm[3] = "";
    char out[30];
    t.Format(out, sizeof out, "a date text that is far too long", "10", "00", ampm);
    // The date alone is longer than the buffer, so 29 characters and the terminating NUL fill it.
    EXPECT_EQ(std::strlen(out), 29u);
}

}  // namespace
