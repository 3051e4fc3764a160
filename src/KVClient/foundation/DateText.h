// Time stamps of the mail: the RFC 822 Date header and the session transcript's line stamp.
#pragma once
#include <windows.h>

#include <cstddef>

// Room for either text with its NUL.
constexpr size_t kDateTextSize = 64;

// "Tue, 05 Mar 2024 09:05:03 +0900" for the current local time and zone. out holds kDateTextSize.
char* FormatRfc822Date(char* out);
// "[03/05/2024 09:05:03] " for the current local time. out holds kDateTextSize.
char* FormatLogTimestamp(char* out);

// The same for a given local time; offsetMinutes is the zone's distance from UTC (east positive).
char* FormatRfc822DateAt(char* out, const SYSTEMTIME& local, long offsetMinutes);
char* FormatLogTimestampAt(char* out, const SYSTEMTIME& local);

// The zone's distance from UTC in minutes from the platform's zone information: minus the bias,
// and minus bias plus daylight bias while daylight time is in force.
long ZoneOffsetMinutes(DWORD zoneId, const TIME_ZONE_INFORMATION& zone);
