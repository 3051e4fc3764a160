// Plain texts of the composer, apart from any window: recipient entries, the priority rule and
// the schedule text.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

struct TimeFormat;

// A recipient entry holds at most this many characters.
constexpr size_t kRecipientEntryLimit = 511;
// An e-mail address keeps at most this many characters behind "Email: ".
constexpr size_t kEmailAddressLimit = 504;

// The text up to its first CR, LF or NUL: one entry never spans lines.
std::string FirstLine(std::string_view text);

// "number, \"name\", \"company\"" from the first line of each field, the fields cut (at
// character boundaries, number first kept whole) so that the entry with its quotes fits the limit.
std::string FaxRecipientEntry(const char* number, const char* name, const char* company);
// "Email: " and at most kEmailAddressLimit characters of the address's first line.
std::string EmailRecipientEntry(const char* address);

// The priority kept within 0..100: the text itself, or "50" when its value (leading digits, 0
// without any) lies outside.
std::string PriorityInRange(const char* priority);

// The schedule text of a date and time choice into out (outSize bytes with the NUL): false, with
// out emptied, when the whole text would not fit.
bool ScheduleText(const TimeFormat& time, const char* date, const char* hour, const char* minute, const char* ampm,
                  char* out, size_t outSize);
