/*
 * Finds and cuts without copying: results point into the caller's own text, with constness
 * removed.
 */
#include "KVClient/foundation/StringSearch.h"

#include <windows.h>
#include <cstring>

namespace {
inline char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}

char* FindNoCase(const char* text, const char* sub) {
    if (!text || !sub)
        return nullptr;
    const size_t textLength = strlen(text);
    const size_t subLength = strlen(sub);
    // An empty sub passes this test and matches at the start, even in an empty text.
    if (subLength > textLength)
        return nullptr;
    for (size_t start = 0; start + subLength <= textLength; ++start) {
        size_t i = 0;
        while (i < subLength && FoldAscii(text[start + i]) == FoldAscii(sub[i]))
            ++i;
        if (i == subLength)
            return const_cast<char*>(text + start);
    }
    return nullptr;
}

char* FindLastChar(const char* text, char ch) {
    if (!text || !*text)
        return nullptr;
    const char* p = text + strlen(text);
    do {
        // Stepping back from the NUL tests the first character too before the loop ends.
        p = CharPrevA(text, p);
        if (*p == ch)
            return const_cast<char*>(p);
    } while (p > text);
    return nullptr;
}

char* CutAtLastChar(char* text, char ch) {
    char* at = FindLastChar(text, ch);
    if (at)
        *at = '\0';
    // For "C:\Dir\a.ini" and a backslash, the text becomes "C:\Dir" and "a.ini" follows the
    // returned position.
    return at;
}
