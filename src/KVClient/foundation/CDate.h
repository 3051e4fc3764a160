// A calendar date held as a Julian day number (1 January 2000 is day 2451545; 0 is no date),
// with Gregorian conversion, pattern parsing and formatting ("mm/dd/yyyy") and day and month names
// in four languages (0 English, 1 French, 2 German, 3 Spanish).
#pragma once
#include <cstdint>
#include <string>

class CDate {
public:
    // Dates from 14 September 1752 on are valid.
    static constexpr uint32_t kLastInvalid = 2361221;

    CDate() = default;
    explicit CDate(uint32_t julian) : julian_(julian) {}

    // Two-digit years: 80..99 mean 1980..1999, below 80 mean 2000..2079. 0 when invalid.
    static uint32_t JulianFromDmy(int day, int month, int year);
    static bool IsLeapYear(int year);
    static bool IsValidDmy(int day, int month, int year);
    static bool IsValidMonth(int month) { return month >= 1 && month <= 12; }
    static bool IsValidWeekDay(int weekday) { return weekday >= 1 && weekday <= 7; }

    // The process-wide language; names of a language outside 0..3 are the English ones.
    static int SetLanguage(int index);
    static int GetLanguage();
    // Two-letter name of weekday 1 (Monday) .. 7 (Sunday); null outside. French names are Latin-1.
    static const char* DayName(int weekday);
    // Name of month 1..12; null outside.
    static const char* MonthName(int month);
    // Restores and returns the default pattern "mm/dd/yyyy".
    static const char* DefaultPattern();

    uint32_t Julian() const { return julian_; }
    void Split(int* day, int* month, int* year) const;
    int Day() const;
    int Month() const;
    int Year() const;
    bool IsLeap() const { return IsLeapYear(Year()); }
    bool IsValid() const { return julian_ > kLastInvalid; }
    // Days of month (0 = the date's own); February has 29 when the date's own year is a leap year.
    int DaysInMonth(int month = 0) const;
    // 1 = Monday .. 7 = Sunday, of the date itself (day 0) or of that day in the date's month.
    int WeekDay(int day = 0) const;
    const char* NameOfMonth() const { return MonthName(Month()); }

    void FromDmy(int day, int month, int year) { julian_ = JulianFromDmy(day, month, year); }
    void Today();  // local date from the system clock
    void FromText(const char* text, const char* pattern = nullptr) { Parse(text, pattern); }
    // Reads day, month and year by the pattern (null = the default); 0 when impossible.
    void Parse(const char* text, const char* pattern = nullptr);
    std::string Format(const char* pattern = nullptr) const;

    bool operator<(const CDate& other) const { return julian_ < other.julian_; }
    bool operator>(const CDate& other) const { return julian_ > other.julian_; }
    bool operator==(const CDate& other) const { return julian_ == other.julian_; }
    // Steps that would leave the valid range are refused: the date stays as it was.
    CDate& operator++() { return *this += 1; }
    CDate& operator--() { return *this -= 1; }
    CDate& operator+=(long days);
    CDate& operator-=(long days) { return *this += -days; }
    CDate operator+(long days) const { return CDate(*this) += days; }
    CDate operator-(long days) const { return CDate(*this) -= days; }

private:
    uint32_t julian_ = 0;
};
