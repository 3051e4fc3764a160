// The texts of the composer's recipient list: "Email: " and an address, or a fax number, ", ",
// the name in double quotes, ", " and the company in double quotes. Every text that enters an
// entry (typed, exported, sent by another process) ends at its first CR, LF or NUL, and an entry
// never exceeds kMaxRecipientEntry characters, cut inside the fields so the quotes survive.
#pragma once
#include <optional>
#include <string>

constexpr size_t kMaxRecipientEntry = 511;
constexpr size_t kMaxEmailAddressInEntry = 504;  // kMaxRecipientEntry less "Email: "
constexpr const char* kEmailEntryPrefix = "Email: ";

// The text up to its first CR, LF or NUL.
std::string CutAtLineEnd(const char* text);

// "%s, \"%s\", \"%s\"" of number, name and company, each field cut to what the ones before it left
// (the number first kept whole).
std::string FaxRecipientEntry(const char* number, const char* name, const char* company);
// Whether entry is a fax recipient's whose number dials as number does (DialledForm): another
// writing of the entry's number is that recipient's.
bool IsEntryForFaxNumber(const std::string& entry, const char* number);
// "Email: " and at most 504 characters of the address.
std::string EmailRecipientEntry(const char* address);

// One line of the address-book tool's fax export (first name, last name, company and fax number,
// separated by TABs) as an entry: the fax number with ',' as '%', made dialable; the name is
// first and last name joined by a blank. None when the number holds no digit.
std::optional<std::string> ExportedContactEntry(const char* line);
