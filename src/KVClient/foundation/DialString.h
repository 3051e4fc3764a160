// Turns a typed fax number into a dialable one, and tells two writings of one number apart.
#pragma once
#include <string>

// In place: drops "." and "/", drops non-dialling characters before the first digit (a leading one
// of " -+*#wW@x%()" survives), ends the number at the first character after a digit that is
// neither a digit nor one of those, and drops a final '@'. True when the number holds a digit.
bool CleanDialString(char* number);

// The number (in the ANSI code page) reduced to what the fax server dials, so that two writings of
// one number compare equal: full-width forms count as their ASCII ones, blanks, hyphens (also the
// long-vowel mark a Japanese keyboard gives for '-'), dots, slashes and brackets are dropped,
// ',' counts as the '%' the fax message writes for it, and letters ignore case. '+' and every other
// character stay: they make another number.
std::wstring DialledForm(const char* number);
