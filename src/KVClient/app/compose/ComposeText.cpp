/*
 * Checks a priority's range and builds the schedule text, refusing a text that may have been cut
 * short.
 */
#include "KVClient/app/compose/ComposeText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "KVClient/messages/TimeFormat.h"

std::string PriorityInRange(const char* priority) {
    const char* text = priority ? priority : "";
    long value = 0;
    // Stopping once the value passes 100 keeps a long run of digits from overflowing: "1234" stops
    // at 123 and gives "50".
    for (const char* p = text; *p >= '0' && *p <= '9' && value <= 100; ++p)
        value = value * 10 + (*p - '0');
    return value > 100 ? std::string("50") : std::string(text);
}

bool ScheduleText(const TimeFormat& time, const char* date, const char* hour, const char* minute, const char* ampm,
                  char* out, size_t outSize) {
    char marker[16];
    std::snprintf(marker, sizeof marker, "%s", ampm ? ampm : "");
    char full[256];
    time.Format(full, sizeof full, date ? date : "", hour ? hour : "", minute ? minute : "", marker);
    if (outSize == 0)
        return false;
    // A text that fills full to its last character may already be cut, so it is refused too.
    if (std::strlen(full) >= outSize || std::strlen(full) >= sizeof full - 1) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out, full, std::strlen(full) + 1);
    return true;
}
