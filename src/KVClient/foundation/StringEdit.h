// In-place edits of narrow NUL-terminated texts in caller buffers.
// Character searches (FindChar, CutAtChar, DropThroughChar, the leading part of TrimWhitespace)
// step with the code page's CharNext so a double-byte trail byte is never taken for the searched
// byte; every other function works byte by byte and folds only A-Z when it ignores case.
#pragma once
#include <cstddef>
#include <string>

#include "KVClient/foundation/StringSearch.h"

// Puts insert into text at position. Nothing happens (false) when position lies beyond the text
// or the result with its NUL would not fit textSize bytes.
bool InsertString(char* text, size_t textSize, const char* insert, size_t position);

size_t CountChar(const char* text, char ch);

// The length of the longest prefix of text within limit bytes that does not split a double-byte
// character.
size_t CharacterBoundary(const char* text, size_t limit);
// Cuts text to at most limit bytes at a character boundary (a no-op for a shorter text).
void CutToCharacters(std::string& text, size_t limit);
// The one bounded copy into a fixed buffer: text (null: empty) cut to size - 1 bytes at a
// character boundary, then a NUL. The text may lie in the buffer itself.
void CopyCut(char* buffer, size_t size, const char* text);
template <size_t N>
void CopyCut(char (&buffer)[N], const char* text) {
    CopyCut(buffer, N, text);
}

// Removes the run of ch at the start (leading) or at the end of the text.
void TrimChar(char* text, char ch, bool leading);

// Replaces every occurrence of find, never rescanning inserted text; stops at the first
// replacement that would not fit bufferSize bytes, leaving the rest unchanged. An empty find
// changes nothing.
void ReplaceAllNoCase(char* text, const char* find, const char* replacement, size_t bufferSize);

// Replaces the first occurrence of find. When the replacement grows the text beyond maxLength
// characters the result is cut to maxLength (or to the old length when that was longer).
// The buffer holds at least that many characters plus the NUL.
void ReplaceFirstNoCase(char* text, const char* find, const char* replacement, size_t maxLength);

void ReplaceChar(char* text, char from, char to);

// Removes trailing and leading spaces, tabs, CR and LF; the rest moves to the buffer's start.
void TrimWhitespace(char* text);

char* FindChar(const char* text, char ch);

// Removes the first open...close span (an inner pair first, recursively); true when something
// was removed. Callers repeat until it returns false.
bool RemoveBracketed(char* text, char open, char close);

// Ends the text at the first (CutAtNoCase) or last (CutAtLastNoCase) occurrence of sub, with
// outsideQuotes only at one that lies outside a closed pair of double quotes. An empty sub
// changes nothing.
void CutAtNoCase(char* text, const char* sub, bool outsideQuotes);
void CutAtLastNoCase(char* text, const char* sub, bool outsideQuotes);

// Ends the text at the first ch and returns that position; null when there is none.
char* CutAtChar(char* text, char ch);

// Removes everything through the first ch and returns text; null (text unchanged) when none.
char* DropThroughChar(char* text, char ch);

// Upper-cases by the code page; a null or empty text gives a static empty string.
char* UpperCaseInPlace(char* text);
