/*
 * Moves a date by keys, arrows or typed text. StepCalendarKey picks the step and hands month and
 * year moves to StepMonth and StepYear, which shorten the day to fit the target month. Targets
 * built from day, month and year go through FromParts, which falls back to the original date,
 * while day counts rely on CDate's own arithmetic.
 */
#include "KVClient/dialogs/CalendarSteps.h"

#include <algorithm>

namespace {

int DaysOf(int month, int year) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && CDate::IsLeapYear(year) ? 29 : days[month - 1];
}

// A date from parts, or the original when the parts give no valid date.
CDate FromParts(const CDate& original, int day, int month, int year) {
    const CDate result(CDate::JulianFromDmy(day, month, year));
    return result.IsValid() ? result : original;
}

}  // namespace

CDate StepMonth(const CDate& date, int direction) {
    if (!date.IsValid())
        return date;
    const int day = date.Day();
    const int month = date.Month();
    if (direction < 0) {
        const int previous = date.DaysInMonth(month == 1 ? 12 : month - 1);
        // Going back by the previous month's length keeps the day: 15 March - 28 = 15 February. A
        // day that month lacks is subtracted whole and reaches its end: 31 March - 31 = 28
        // February.
        return date - std::max(previous, day);
    }
    const int next = date.DaysInMonth(month == 12 ? 1 : month + 1);
    if (day <= next)
        return date + date.DaysInMonth();
    // The day lies beyond the next month's end. From 30 January, adding 28 would give 27 February,
    // so February's last day is built directly; other months get here only on the 31st, where 31
    // March + 30 = 30 April.
    if (month == 1)
        return FromParts(date, date.DaysInMonth(2), 2, date.Year());
    return date + next;
}

CDate StepYear(const CDate& date, int direction) {
    if (!date.IsValid())
        return date;
    const int year = date.Year() + (direction < 0 ? -1 : 1);
    const int month = date.Month();
    return FromParts(date, std::min(date.Day(), DaysOf(month, year)), month, year);
}

bool StepCalendarKey(CDate& date, UINT key, bool ctrl, const CDate& today) {
    if (!date.IsValid())
        return false;
    const int day = date.Day();
    const int month = date.Month();
    const int year = date.Year();
    switch (key) {
    case VK_LEFT:
        --date;
        return true;
    case VK_RIGHT:
        ++date;
        return true;
    case VK_UP:
        date -= 7;
        return true;
    case VK_DOWN:
        date += 7;
        return true;
    case VK_PRIOR:
        date = ctrl ? StepYear(date, -1) : StepMonth(date, -1);
        return true;
    case VK_NEXT:
        date = ctrl ? StepYear(date, 1) : StepMonth(date, 1);
        return true;
    case VK_HOME:
        // On 1 January itself the year before is taken, so repeated presses keep moving.
        if (ctrl)
            date = FromParts(date, 1, 1, day == 1 && month == 1 ? year - 1 : year);
        else
            date = FromParts(date, 1, month, year);
        return true;
    case VK_END:
        if (ctrl)
            date = FromParts(date, 31, 12, day == 31 && month == 12 ? year + 1 : year);
        else
            date = FromParts(date, date.DaysInMonth(), month, year);
        return true;
    case VK_MULTIPLY:
        // The key counts as handled even when today is invalid and the date stays.
        if (today.IsValid())
            date = today;
        return true;
    default:
        return false;
    }
}

CDate StepTextDate(const char* text, int days, const CDate& today) {
    CDate date;
    date.Parse(text ? text : "");
    if (!date.IsValid())
        date = today;
    date += days;
    return date;
}
