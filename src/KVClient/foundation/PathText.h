// Small checks on path texts in the user's double-byte code page.
#pragma once
#include <string>

// True when the last character (not merely the last byte) is a backslash.
bool EndsWithBackslash(const char* text);
// Appends a backslash unless the text already ends with one.
void AppendBackslash(std::string& text);
