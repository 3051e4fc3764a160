// How the calendar's keys and arrows move a date. Plain logic over CDate; a step that would leave
// the range of valid dates leaves the date as it was.
#pragma once
#include <windows.h>

#include "KVClient/foundation/CDate.h"

// The same day in the previous (direction < 0) or next month, but not past that month's last day.
CDate StepMonth(const CDate& date, int direction);
// The same day and month a year back or forward; 29 February becomes the 28th in a common year.
CDate StepYear(const CDate& date, int direction);

// The date a calendar key leads to. False when the key is not one of the calendar's date keys
// (the date is then untouched).
bool StepCalendarKey(CDate& date, UINT key, bool ctrl, const CDate& today);

// The edit's keypad plus and minus: a day after or before the date in text, or after/before today
// when the text holds no valid date.
CDate StepTextDate(const char* text, int days, const CDate& today);
