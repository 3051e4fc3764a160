/*
 * Edits texts where they lie, so the caller's buffer must have room for the result; functions that
 * can lengthen a text take a limit for that. Several build the result in a std::string and copy it
 * back with its NUL, while others shift the tail with memmove because source and target overlap.
 * CharacterBoundary is the base of the cutting functions, and the case-blind ones find their
 * places with FindNoCase.
 */
#include "KVClient/foundation/StringEdit.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Inside quotes: an odd number of double quotes up to and including position, and a closing
// quote somewhere behind it.
bool InsideQuotes(const char* text, const char* position) {
    size_t quotes = 0;
    for (const char* p = text; p <= position && *p; ++p)
        if (*p == '"')
            ++quotes;
    // In the text "a;b" written with its quotes, the semicolon has one quote before it and one
    // behind, so it is inside. Without the closing quote it would count as outside, so a stray
    // quote does not shield the rest of the text.
    return (quotes % 2) == 1 && *position && strchr(position + 1, '"') != nullptr;
}

}  // namespace

bool InsertString(char* text, size_t textSize, const char* insert, size_t position) {
    const size_t length = strlen(text);
    const size_t insertLength = strlen(insert);
    // A position equal to the length appends. Inserting 2 bytes into a text of 4 needs a textSize
    // of at least 7, counting the NUL.
    if (position > length || length + insertLength + 1 > textSize)
        return false;
    std::string result(text, position);
    result += insert;
    result += text + position;
    memcpy(text, result.c_str(), result.size() + 1);
    return true;
}

size_t CountChar(const char* text, char ch) {
    size_t count = 0;
    for (; *text; ++text)
        if (*text == ch)
            ++count;
    return count;
}

void TrimChar(char* text, char ch, bool leading) {
    const size_t length = strlen(text);
    if (leading) {
        size_t run = 0;
        while (run < length && text[run] == ch)
            ++run;
        memmove(text, text + run, length - run + 1);
    } else {
        size_t end = length;
        while (end > 0 && text[end - 1] == ch)
            --end;
        text[end] = '\0';
    }
}

void ReplaceAllNoCase(char* text, const char* find, const char* replacement, size_t bufferSize) {
    const size_t findLength = strlen(find);
    const size_t replacementLength = strlen(replacement);
    size_t length = strlen(text);
    // An empty find must end here: it would match at once, and with an empty replacement the loop
    // below would never advance.
    if (findLength == 0 || findLength > length)
        return;
    char* from = text;
    while (char* at = FindNoCase(from, find)) {
        const size_t newLength = length - findLength + replacementLength;
        if (newLength + 1 > bufferSize)
            return;
        // The tail moves first, NUL included; a longer replacement copied before that would
        // overwrite it.
        memmove(at + replacementLength, at + findLength, strlen(at + findLength) + 1);
        memcpy(at, replacement, replacementLength);
        length = newLength;
        from = at + replacementLength;
    }
}

void ReplaceFirstNoCase(char* text, const char* find, const char* replacement, size_t maxLength) {
    char* at = FindNoCase(text, find);
    if (!at)
        return;
    const size_t oldLength = strlen(text);
    const size_t findLength = strlen(find);
    std::string result(text, at);
    result += replacement;
    result += at + findLength;
    // The limit applies only when the replacement is longer than find. With maxLength 10, a text
    // growing from 8 to 11 is cut to 10, and one growing from 12 to 15 is cut to 12.
    if (strlen(replacement) > findLength && result.size() > maxLength)
        result.resize(oldLength > maxLength ? oldLength : maxLength);
    memcpy(text, result.c_str(), result.size() + 1);
}

void ReplaceChar(char* text, char from, char to) {
    for (; *text; ++text)
        if (*text == from)
            *text = to;
}

void TrimWhitespace(char* text) {
    size_t end = strlen(text);
    while (end > 0 && IsBlank(text[end - 1]))
        --end;
    text[end] = '\0';
    char* start = text;
    while (*start && IsBlank(*start))
        start = CharNextA(start);
    if (start != text)
        memmove(text, start, strlen(start) + 1);
}

size_t CharacterBoundary(const char* text, size_t limit) {
    const char* p = text;
    for (;;) {
        const char* next = CharNextA(p);
        // CharNextA stays in place at the NUL, which ends the loop for a short text. With limit 2,
        // one single-byte character followed by a double-byte one gives 1, as the next step would
        // reach 3.
        if (next == p || static_cast<size_t>(next - text) > limit)
            return static_cast<size_t>(p - text);
        p = next;
    }
}

void CutToCharacters(std::string& text, size_t limit) {
    if (text.size() > limit)
        text.resize(CharacterBoundary(text.c_str(), limit));
}

void CopyCut(char* buffer, size_t size, const char* text) {
    if (!buffer || size == 0)
        return;
    const char* from = text ? text : "";
    const size_t length = CharacterBoundary(from, size - 1);
    std::memmove(buffer, from, length);
    buffer[length] = '\0';
}

char* FindChar(const char* text, char ch) {
    if (!text)
        return nullptr;
    // The NUL ends the loop before it is compared, so searching for '\0' gives null, unlike
    // strchr.
    for (const char* p = text; *p; p = CharNextA(p))
        if (*p == ch)
            return const_cast<char*>(p);
    return nullptr;
}

bool RemoveBracketed(char* text, char open, char close) {
    char* first = strchr(text, open);
    if (!first)
        return false;
    char* end = strchr(first + 1, close);
    if (!end)
        return false;
    // An open before the first close means that close belongs to an inner pair. For "a(b(c)d)e"
    // the recursion leaves "a(bd)e", and the new search for the close then gives "ae".
    const char* inner = static_cast<const char*>(memchr(first + 1, open, static_cast<size_t>(end - first - 1)));
    if (inner) {
        RemoveBracketed(const_cast<char*>(inner), open, close);
        end = strchr(first + 1, close);
        if (!end) {
            // The inner pair used up the last close, so just the unmatched open is dropped:
            // "a(b(c)d" ends as "abd". Each true result shortens the text, so a caller's
            // repetition comes to an end.
            memmove(first, first + 1, strlen(first + 1) + 1);
            return true;
        }
    }
    memmove(first, end + 1, strlen(end + 1) + 1);
    return true;
}

void CutAtNoCase(char* text, const char* sub, bool outsideQuotes) {
    // An empty sub would match at the start and wipe the whole text.
    if (!*sub)
        return;
    for (char* at = FindNoCase(text, sub); at; at = FindNoCase(at + 1, sub)) {
        if (!outsideQuotes || !InsideQuotes(text, at)) {
            *at = '\0';
            return;
        }
    }
}

void CutAtLastNoCase(char* text, const char* sub, bool outsideQuotes) {
    if (!*sub)
        return;
    char* last = nullptr;
    // The text stays whole during the scan, because InsideQuotes also looks for a quote behind the
    // position; the cut comes once, at the end.
    for (char* at = FindNoCase(text, sub); at; at = FindNoCase(at + 1, sub))
        if (!outsideQuotes || !InsideQuotes(text, at))
            last = at;
    if (last)
        *last = '\0';
}

char* CutAtChar(char* text, char ch) {
    char* at = FindChar(text, ch);
    if (at)
        *at = '\0';
    // The returned position now holds the NUL, so the text after ch starts one byte further on.
    return at;
}

char* DropThroughChar(char* text, char ch) {
    char* at = FindChar(text, ch);
    if (!at)
        return nullptr;
    memmove(text, at + 1, strlen(at + 1) + 1);
    return text;
}

char* UpperCaseInPlace(char* text) {
    static char empty[1] = "";
    if (!text || !*text) {
        // The caller gets a writable pointer, so the shared empty text is reset before each use.
        empty[0] = '\0';
        return empty;
    }
    CharUpperA(text);
    return text;
}
