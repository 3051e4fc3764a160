// The user locale's time convention, as the send-schedule page shows hours and as the schedule text
// is written (always 12-hour with the English markers).
#pragma once
#include <cstddef>
#include <cstdint>

struct TimeFormat {
    uint8_t TwelveHour;          // 1 when the locale's time format holds an AM/PM marker ('t')
    char AmText[10];
    char PmText[10];
    char LocaleTimeFormat[81];

    // Reads the user default locale.
    TimeFormat();

    int FirstHour() const { return TwelveHour ? 1 : 0; }
    int LastHour() const { return TwelveHour ? 12 : 23; }

    // "date hh:minute AM|PM" into out (outSize bytes, cut to fit). ampm is in/out: it holds the
    // page's marker on entry and "AM" or "PM" on return (at least 3 bytes).
    void Format(char* out, size_t outSize, const char* date, const char* hour, const char* minute, char* ampm) const;
};
