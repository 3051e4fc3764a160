/*
 * Checks the date text for mail headers and the timestamp for log lines. The functions ending in
 * At get a fixed time, so their text is compared exactly, while those that read the clock are only
 * matched against a pattern. Zone offsets are minutes east of UTC.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>

#include "KVClient/foundation/DateText.h"
#include "support/ChildMode.h"

namespace {

// The weekday is not derived from the date, so the caller passes the matching one, counted from
// Sunday as 0: 2 March 2024 is a Saturday, 6.
SYSTEMTIME At(WORD year, WORD month, WORD day, WORD dayOfWeek, WORD h, WORD m, WORD s) {
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wDayOfWeek = dayOfWeek;
    t.wHour = h;
    t.wMinute = m;
    t.wSecond = s;
    return t;
}

TEST(DateText, Rfc822DateCarriesTheZoneEastWestAndHalfHour) {
    static const struct {
        const char* name;
        long offset;
        const char* expected;
    } cases[] = {
        {"Tokyo", 540, "Sat, 02 Mar 2024 09:05:03 +0900"},
        {"UTC", 0, "Sat, 02 Mar 2024 09:05:03 +0000"},
        {"New York", -300, "Sat, 02 Mar 2024 09:05:03 -0500"},
        {"India", 330, "Sat, 02 Mar 2024 09:05:03 +0530"},
        {"Newfoundland", -210, "Sat, 02 Mar 2024 09:05:03 -0330"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char out[kDateTextSize];
        // The offset is printed but not applied to the time. For -210 the sign is set apart first,
        // then 210 = 3 * 60 + 30 gives -0330.
        EXPECT_STREQ(FormatRfc822DateAt(out, At(2024, 3, 2, 6, 9, 5, 3), c.offset), c.expected);
    }
}

TEST(DateText, ZoneOffsetIsMinusTheBiasAndTheDaylightBiasWhenInForce) {
    TIME_ZONE_INFORMATION tokyo{};
    tokyo.Bias = -540;
    // Windows defines the bias as UTC minus local time, hence the changed sign.
    EXPECT_EQ(ZoneOffsetMinutes(TIME_ZONE_ID_UNKNOWN, tokyo), 540);
    TIME_ZONE_INFORMATION newYork{};
    newYork.Bias = 300;
    newYork.DaylightBias = -60;
    EXPECT_EQ(ZoneOffsetMinutes(TIME_ZONE_ID_STANDARD, newYork), -300);
    // -(300 - 60) = -240.
    EXPECT_EQ(ZoneOffsetMinutes(TIME_ZONE_ID_DAYLIGHT, newYork), -240);
}

TEST(DateText, CurrentDateHasTheHeaderShape) {
    char out[kDateTextSize];
    // Copied into a string because out is used again for the log stamp.
    const std::string date = FormatRfc822Date(out);
    EXPECT_TRUE(std::regex_match(
        date, std::regex("(Sun|Mon|Tue|Wed|Thu|Fri|Sat), [0-3][0-9] [A-Z][a-z][a-z] [0-9]{4} "
                         "[0-2][0-9]:[0-5][0-9]:[0-6][0-9] [+-][0-9]{4}")))
        << date;
    const std::string stamp = FormatLogTimestamp(out);
    EXPECT_TRUE(std::regex_match(stamp, std::regex("\\[[01][0-9]/[0-3][0-9]/[0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-6][0-9]\\] ")))
        << stamp;
}

TEST(DateText, LogTimestampIsMonthFirstWithATrailingSpace) {
    char out[kDateTextSize];
    EXPECT_STREQ(FormatLogTimestampAt(out, At(2024, 3, 2, 6, 9, 5, 3)), "[03/02/2024 09:05:03] ");
}

// Run by other_zones.sh under a given TZ: the header's zone is one of the offsets it names.
TESTENV_CHILD(ZoneMatchesTheEnvironment) {
    const char* expected = getenv("TOLVANE_EXPECT_ZONE");
    // Exit code 2 means the variable is not set, 1 a wrong zone and 0 a match.
    if (!expected)
        return 2;
    char out[kDateTextSize];
    const std::string date = FormatRfc822Date(out);
    // The zone is the last five characters, a sign and four digits.
    const std::string zone = date.substr(date.size() - 5);
    std::istringstream offsets(expected);
    for (std::string offset; offsets >> offset;)
        if (offset == zone)
            return 0;
    std::printf("%s (expected one of %s)\n", date.c_str(), expected);
    return 1;
}

}  // namespace
