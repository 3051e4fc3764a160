// Searches in narrow NUL-terminated texts; shared with the launcher.
// Substring searches step byte by byte and fold only A-Z; character searches step with the
// code page's CharNext/CharPrev so a double-byte trail byte is never taken for the searched byte.
#pragma once

char* FindNoCase(const char* text, const char* sub);
char* FindLastChar(const char* text, char ch);
char* CutAtLastChar(char* text, char ch);
