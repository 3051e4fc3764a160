// Plain texts of the composer, apart from any window: the priority rule and the schedule text.
// (Recipient entries: contacts/RecipientEntry.h.)
#pragma once
#include <cstddef>
#include <string>

struct TimeFormat;

// The priority kept within 0..100: the text itself, or "50" when its value (leading digits, 0
// without any) lies outside.
std::string PriorityInRange(const char* priority);

// The schedule text of a date and time choice into out (outSize bytes with the NUL): false, with
// out emptied, when the whole text would not fit.
bool ScheduleText(const TimeFormat& time, const char* date, const char* hour, const char* minute, const char* ampm,
                  char* out, size_t outSize);
