// Small checks and cuts on path texts in the user's double-byte code page. Every search for a
// backslash steps by characters: 0x5C is also the trail byte of many kanji (表, ソ, 予, 申).
#pragma once
#include <string>
#include <string_view>

// True when the last character (not merely the last byte) is a backslash.
bool EndsWithBackslash(const char* text);
// Appends a backslash unless the text already ends with one.
void AppendBackslash(std::string& text);

// The byte offset of the last backslash character; npos when there is none.
size_t LastBackslash(std::string_view path);
// The last component of a path (the whole text when it has no backslash).
std::string FileNamePart(std::string_view path);
// The path up to and including its last backslash; empty when it has none.
std::string FolderPart(std::string_view path);
