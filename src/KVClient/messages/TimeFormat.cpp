/*
 * Reads the user's time convention once at construction, then turns the hour and marker chosen on
 * the page into 12-hour text with English markers.
 */
#include "KVClient/messages/TimeFormat.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

TimeFormat::TimeFormat() : TwelveHour(1), AmText("AM"), PmText("PM"), LocaleTimeFormat("") {
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, LocaleTimeFormat, sizeof LocaleTimeFormat);
    // Read into a spare buffer, so a failed call leaves the English default in place.
    char text[sizeof AmText];
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_S1159, text, sizeof text) > 0)
        std::memcpy(AmText, text, sizeof AmText);
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_S2359, text, sizeof text) > 0)
        std::memcpy(PmText, text, sizeof PmText);
    if (!std::strchr(LocaleTimeFormat, 't'))
        TwelveHour = 0;
}

void TimeFormat::Format(char* out, size_t outSize, const char* date, const char* hour, const char* minute,
                        char* ampm) const {
    int value = 0;
    // Stops at the first non-digit and after at most four digits, so the value cannot overflow.
    for (const char* p = hour; *p >= '0' && *p <= '9' && value < 1000; ++p)
        value = value * 10 + (*p - '0');
    bool pm;
    if (TwelveHour) {
        // The hour is kept as it is, and any marker other than the locale's AM text counts as PM.
        pm = std::strcmp(ampm, AmText) != 0;
    } else if (value == 0) {
        // On the 24-hour clock 0 becomes 12 AM, 12 stays 12 PM and 15 becomes 3 PM.
        value = 12;
        pm = false;
    } else if (value >= 12) {
        if (value > 12)
            value -= 12;
        pm = true;
    } else {
        pm = false;
    }
    std::strcpy(ampm, pm ? "PM" : "AM");
    std::snprintf(out, outSize, "%s %02d:%s %s", date, value, minute, ampm);
}
