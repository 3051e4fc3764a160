/*
 * Converts between calendar dates and Julian day numbers, and between dates and text.
 * JulianFromDmy and Split are inverse integer calculations that count years from March, so the
 * leap day falls at the end of a year; the other date parts, the weekday and the formatting build
 * on them. Parse and Format walk a pattern in which each run of d, m or y, in either case, is a
 * field and every other character a separator. The language index and the default pattern buffer
 * are shared by the whole process and have no locking.
 */
#include "KVClient/foundation/CDate.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Kept just as SetLanguage received it, so GetLanguage can return an index outside 0..3;
// Language() maps such an index to English for the name tables.
int g_language = 0;
char g_defaultPattern[11] = "mm/dd/yyyy";

const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

const char* const kDayNames[4][7] = {
    {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"},
    {"Lu", "Ma", "Me", "Je", "Ve", "Sa", "Di"},
    {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "Su"},
    {"Lu", "Ma", "Mi", "Ju", "Vi", "Sa", "Do"},
};

// The French names keep their accented letters as single Latin-1 bytes (0xE9 e-acute, 0xFB
// u-circumflex), written as escapes so the source stays ASCII.
const char* const kMonthNames[4][12] = {
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
     "November", "December"},
    {"janvier", "f\xE9vrier", "mars", "avril", "mai", "juin", "juillet", "ao\xFBt", "septembre", "octobre",
     "novembre", "d\xE9" "cembre"},
    {"Januar", "Februar", "Marz", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November",
     "Dezember"},
    {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto", "Septiembre", "Octubre",
     "Noviembre", "Diciembre"},
};

int Language() { return g_language >= 0 && g_language <= 3 ? g_language : 0; }

// The month must already be 1..12, since it indexes the table unchecked; callers test IsValidMonth
// first.
int DaysOf(int month, bool leap) { return month == 2 && leap ? 29 : kMonthDays[month - 1]; }

bool IsDateLetter(char c, char lower) { return c == lower || c == lower - 'a' + 'A'; }

size_t LeadingDigits(const char* text, size_t limit) {
    size_t n = 0;
    while (n < limit && isdigit(static_cast<unsigned char>(text[n])))
        ++n;
    return n;
}

// The decimal value of the leading digits of the first `length` characters.
int ValueOf(const char* text, size_t length) {
    int value = 0;
    for (size_t i = 0; i < length && isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

}  // namespace

bool CDate::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool CDate::IsValidDmy(int day, int month, int year) {
    return IsValidMonth(month) && day >= 1 && day <= DaysOf(month, IsLeapYear(year));
}

// The short-year rule comes before validation, so the leap-year test sees the full year: 29
// February of year 0 is checked against 2000 and accepted.
uint32_t CDate::JulianFromDmy(int day, int month, int year) {
    if (year >= 80 && year <= 99)
        year += 1900;
    else if (year >= 0 && year < 80)
        year += 2000;
    if (!IsValidDmy(day, month, year) || year < 0)
        return 0;
    // January and February count as months 10 and 11 of the previous year, March as month 0.
    const int64_t y = month <= 2 ? year - 1 : year;
    const int64_t m = month <= 2 ? month + 9 : month - 3;
    const int64_t c = y / 100, ya = y % 100;
    // The terms are the days of whole centuries, of years within the century, of whole months
    // since March, and the day. For 1 January 2000: y 1999, m 10, so 693960 + 36159 + 306 + 1 +
    // 1721119 = 2451545.
    const int64_t n = (146097 * c) / 4 + (1461 * ya) / 4 + (153 * m + 2) / 5 + day + 1721119;
    return n > 0 && n <= UINT32_MAX ? static_cast<uint32_t>(n) : 0;
}

// Undoes JulianFromDmy by peeling off centuries, then years, then months, keeping each remainder.
// Day 2451545 gives century 19, year 99, month 10 and day 1, which the last step turns into 1
// January 2000. julian_ is not tested, so a date holding 0 yields numbers too; null pointers are
// skipped.
void CDate::Split(int* day, int* month, int* year) const {
    int64_t j = static_cast<int64_t>(julian_) - 1721119;
    int64_t y = (4 * j - 1) / 146097;
    j = 4 * j - 1 - 146097 * y;
    int64_t d = j / 4;
    j = (4 * d + 3) / 1461;
    d = 4 * d + 3 - 1461 * j;
    d = (d + 4) / 4;
    int64_t m = (5 * d - 3) / 153;
    d = 5 * d - 3 - 153 * m;
    d = (d + 5) / 5;
    y = 100 * y + j;
    // Back from years starting in March: months 10 and 11 are January and February of the next
    // calendar year.
    if (m < 10) {
        m += 3;
    } else {
        m -= 9;
        ++y;
    }
    if (day) *day = static_cast<int>(d);
    if (month) *month = static_cast<int>(m);
    if (year) *year = static_cast<int>(y);
}

int CDate::Day() const {
    int d;
    Split(&d, nullptr, nullptr);
    return d;
}

int CDate::Month() const {
    int m;
    Split(nullptr, &m, nullptr);
    return m;
}

int CDate::Year() const {
    int y;
    Split(nullptr, nullptr, &y);
    return y;
}

int CDate::DaysInMonth(int month) const {
    if (month == 0)
        month = Month();
    return IsValidMonth(month) ? DaysOf(month, IsLeap()) : 0;
}

int CDate::WeekDay(int day) const {
    uint32_t n = julian_;
    if (day != 0) {
        int m, y;
        Split(nullptr, &m, &y);
        // A day the month does not have makes this 0, and so the result.
        n = JulianFromDmy(day, m, y);
        if (n == 0)
            return 0;
    }
    // (n + 1) % 7 counts from Sunday as 0; the rest moves Sunday to 7. Day 2451545 gives 6, a
    // Saturday.
    return static_cast<int>(((n + 1) % 7 + 6) % 7 + 1);
}

int CDate::SetLanguage(int index) {
    const int previous = g_language;
    g_language = index;
    return previous;
}

int CDate::GetLanguage() { return g_language; }

const char* CDate::DayName(int weekday) {
    return IsValidWeekDay(weekday) ? kDayNames[Language()][weekday - 1] : nullptr;
}

const char* CDate::MonthName(int month) {
    return IsValidMonth(month) ? kMonthNames[Language()][month - 1] : nullptr;
}

const char* CDate::DefaultPattern() {
    strcpy(g_defaultPattern, "mm/dd/yyyy");
    return g_defaultPattern;
}

// The sum is formed in 64 bits, so a step below zero or past 32 bits is seen and refused rather
// than wrapping. Only the result is tested, not the starting date.
CDate& CDate::operator+=(long days) {
    const int64_t next = static_cast<int64_t>(julian_) + days;
    if (next > kLastInvalid && next <= UINT32_MAX)
        julian_ = static_cast<uint32_t>(next);
    return *this;
}

// Separators are stepped over without comparing them, so "3-5-24" also fits "mm/dd/yyyy" and gives
// 5 March 2024. If the text ends early, the fields not reached stay 0: a missing day or month
// makes the date invalid, while a missing year counts as 2000.
void CDate::Parse(const char* text, const char* pattern) {
    julian_ = 0;
    const char* defaultPattern = DefaultPattern();
    const char* p = pattern ? pattern : defaultPattern;
    if (!text)
        return;
    const char* t = text;
    int day = 0, month = 0, year = 0;
    while (*p && *t) {
        const size_t remaining = strlen(t);
        char letter = 0;
        for (char c : {'d', 'm', 'y'})
            if (IsDateLetter(*p, c))
                letter = c;
        if (!letter) {
            ++p;
            ++t;
            continue;
        }
        size_t run = 0;
        while (IsDateLetter(p[run], letter))
            ++run;
        p += run;
        // Looking one digit past the run lets "d" take a two-digit day and "yy" a four-digit year.
        const size_t digits = LeadingDigits(t, run + 1);
        size_t take;
        if (letter == 'y')
            take = digits >= 3 ? 4 : 2;
        else
            take = digits < 2 ? digits : 2;
        if (take > remaining)
            take = remaining;  // a short text ends the field; nothing past its end is read
        // A field without digits takes nothing and is 0, which no day or month accepts.
        const int value = ValueOf(t, take);
        (letter == 'd' ? day : letter == 'm' ? month : year) = value;
        t += take;
    }
    julian_ = JulianFromDmy(day, month, year);
}

std::string CDate::Format(const char* pattern) const {
    const char* defaultPattern = DefaultPattern();
    const char* p = pattern ? pattern : defaultPattern;
    int day, month, year;
    Split(&day, &month, &year);
    std::string out;
    while (*p) {
        char letter = 0;
        for (char c : {'d', 'm', 'y'})
            if (IsDateLetter(*p, c))
                letter = c;
        if (!letter) {
            out += *p++;
            continue;
        }
        int run = 0;
        while (IsDateLetter(p[run], letter))
            ++run;
        p += run;
        // The run length is the minimum width, padded with zeros: day 5 is "5" for "d" and "05"
        // for "dd". Only a run of exactly two shortens the year, 2024 to "24".
        int value = letter == 'd' ? day : letter == 'm' ? month : year;
        if (letter == 'y' && run == 2)
            value %= 100;
        char digits[32];
        // The cap of 20 keeps the number within digits, however long the run.
        snprintf(digits, sizeof digits, "%0*d", run > 20 ? 20 : run, value);
        out += digits;
    }
    return out;
}
