// The composer's plain texts: the priority rule, the schedule text and the calendar's language.
#include <gtest/gtest.h>

#include <string>

#include "KVClient/app/compose/ComposeText.h"
#include "KVClient/app/contacts/RecipientEntry.h"
#include "KVClient/app/compose/FaxScheduler.h"
#include "KVClient/messages/TimeFormat.h"

namespace {

// The range includes both ends, so "100" stays while "101" becomes "50". Text that passes comes
// back as typed, and an empty text stays empty instead of turning into a number.
TEST(Priority, OutsideZeroToHundredBecomesFifty) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"150", "50"}, {"100", "100"}, {"0", "0"}, {"", ""}, {"101", "50"}, {"99", "99"}, {"9999", "50"},
        {"abc", "abc"},  // no leading digits: value 0, kept as typed
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, PriorityInRange(c.text)) << c.text;
}

// Sets just the three fields these tests depend on. The markers can be made-up words, which lets a
// test tell the locale's own text from a fixed "AM" or "PM".
TimeFormat Locale(bool twelveHour, const char* am = "AM", const char* pm = "PM") {
    TimeFormat time;
    time.TwelveHour = twelveHour ? 1 : 0;
    std::snprintf(time.AmText, sizeof time.AmText, "%s", am);
    std::snprintf(time.PmText, sizeof time.PmText, "%s", pm);
    return time;
}

// The result is in 12-hour form with English AM or PM, whatever the locale: on a 24-hour clock
// "00" gives 12 AM and "17" gives 05 PM, while on a 12-hour clock the locale's marker decides, so
// "pm-x" gives PM. Minutes are copied as typed, so "7" is not padded.
TEST(Schedule, TextsOfTheChoiceFitTheFieldOrFail) {
    const TimeFormat h24 = Locale(false);
    const TimeFormat h12 = Locale(true, "am-x", "pm-x");
    struct Case {
        const TimeFormat* time;
        std::string date, hour, minute, ampm;
        bool fits;
        std::string expected;
    } cases[] = {
        {&h24, "12/24/2026", "00", "30", "", true, "12/24/2026 12:30 AM"},
        {&h24, "12/24/2026", "17", "05", "", true, "12/24/2026 05:05 PM"},
        {&h24, "12/24/2026", "12", "00", "", true, "12/24/2026 12:00 PM"},
        {&h24, "12/24/2026", "09", "7", "", true, "12/24/2026 09:7 AM"},
        {&h12, "01/02/2027", "07", "15", "am-x", true, "01/02/2027 07:15 AM"},
        {&h12, "01/02/2027", "07", "15", "pm-x", true, "01/02/2027 07:15 PM"},
        // The field holds 29 characters: one more is refused, nothing half-written.
        {&h24, std::string(20, 'd'), "10", "00", "", true, std::string(20, 'd') + " 10:00 AM"},
        {&h24, std::string(21, 'd'), "10", "00", "", false, ""},
        {&h24, "Christmas Eve, 2026", "10", "123456789", "", false, ""},
    };
    for (const Case& c : cases) {
        // The 30 bytes are 29 characters and the terminator: 20 letters and " 10:00 AM" make
        // exactly 29, and 21 letters make 30. The starting text shows that a refusal empties the
        // buffer, as leaving it alone would fail the comparison with "".
        char out[30] = "untouched";
        EXPECT_EQ(c.fits, ScheduleText(*c.time, c.date.c_str(), c.hour.c_str(), c.minute.c_str(), c.ampm.c_str(),
                                       out, sizeof out))
            << c.date << " " << c.hour << ":" << c.minute;
        EXPECT_EQ(c.expected, std::string(out));
    }
}

// The primary language is the low ten bits of the language identifier, so 0x0807 and 0x0407 both
// reduce to 7 and share mode 2. Languages without a mode of their own, such as 0x0411, give 0.
TEST(Schedule, CalendarLanguageFollowsThePrimaryLanguage) {
    struct Case {
        LCID locale;
        int mode;
    } cases[] = {{0x0407, 2}, {0x0C0A, 3}, {0x040C, 1}, {0x0411, 0}, {0x0409, 0}, {0x0807, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(c.mode, CalendarLanguageFor(c.locale)) << std::hex << c.locale;
}

}  // namespace
