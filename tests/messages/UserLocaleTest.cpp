// The time record read from the user's locale. The locale is the Wine prefix's, shared by every
// process: this program runs alone.
#include <gtest/gtest.h>
#include <windows.h>

#include "KVClient/messages/TimeFormat.h"
#include "support/UserLocale.h"

namespace {

TEST(TimeFormat, HoursFollowTheLocaleKind) {
    static const struct {
        const char* format;
        int twelveHour, firstHour, lastHour;
    } cases[] = {
        {"h:mm:ss tt", 1, 1, 12},
        {"tt hh:mm", 1, 1, 12},
        {"H:mm:ss", 0, 0, 23},
        {"HH:mm", 0, 0, 23},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        testenv::UserLocaleValues locale({{LOCALE_STIMEFORMAT, c.format}});
        ASSERT_TRUE(locale.set);
        const TimeFormat user;
        EXPECT_STREQ(user.LocaleTimeFormat, c.format);
        EXPECT_EQ(user.TwelveHour, c.twelveHour);
        EXPECT_EQ(user.FirstHour(), c.firstHour);
        EXPECT_EQ(user.LastHour(), c.lastHour);
    }
}

}  // namespace
