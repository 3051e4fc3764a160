/*
 * Writes the Date header and the transcript stamp into the caller's buffer. The functions without
 * "At" read the clock, and for the header also the zone, then hand over to the "At" versions,
 * which use only their arguments. Day and month names come from the tables here, so they stay
 * English in any locale.
 */
#include "KVClient/foundation/DateText.h"

#include <cstdio>
#include <cstdlib>

namespace {
const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}  // namespace

long ZoneOffsetMinutes(DWORD zoneId, const TIME_ZONE_INFORMATION& zone) {
    // Windows biases are UTC minus local time, hence the sign change: bias 300 with daylight bias
    // -60 gives -240, printed as -0400.
    if (zoneId == TIME_ZONE_ID_DAYLIGHT)
        return -(zone.Bias + zone.DaylightBias);
    return -zone.Bias;
}

char* FormatRfc822DateAt(char* out, const SYSTEMTIME& local, long offsetMinutes) {
    // The sign is printed separately, so -210 splits into 3 and 30 and reads -0330.
    const long magnitude = labs(offsetMinutes);
    // A weekday or month outside its table falls back to a fixed name instead of indexing past the
    // end.
    const char* day = local.wDayOfWeek < 7 ? kDays[local.wDayOfWeek] : "Sun";
    const char* month = local.wMonth >= 1 && local.wMonth <= 12 ? kMonths[local.wMonth - 1] : "Jan";
    snprintf(out, kDateTextSize, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", day, local.wDay, month,
             local.wYear, local.wHour, local.wMinute, local.wSecond, offsetMinutes >= 0 ? '+' : '-',
             magnitude / 60, magnitude % 60);
    return out;
}

char* FormatLogTimestampAt(char* out, const SYSTEMTIME& local) {
    snprintf(out, kDateTextSize, "[%02d/%02d/%04d %02d:%02d:%02d] ", local.wMonth, local.wDay, local.wYear,
             local.wHour, local.wMinute, local.wSecond);
    return out;
}

char* FormatRfc822Date(char* out) {
    TIME_ZONE_INFORMATION zone{};
    const DWORD zoneId = GetTimeZoneInformation(&zone);
    SYSTEMTIME local;
    GetLocalTime(&local);
    return FormatRfc822DateAt(out, local, ZoneOffsetMinutes(zoneId, zone));
}

char* FormatLogTimestamp(char* out) {
    SYSTEMTIME local;
    GetLocalTime(&local);
    return FormatLogTimestampAt(out, local);
}
