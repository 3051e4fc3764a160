/*
 * Finds backslashes by stepping through whole characters of the ANSI code page, and cuts paths
 * there. FileNamePart and FolderPart both rely on the byte offset from LastBackslash.
 */
#include <windows.h>

#include "KVClient/foundation/PathText.h"

bool EndsWithBackslash(const char* text) {
    if (!text || !*text)
        return false;
    const char* end = text + lstrlenA(text);
    const char* last = CharPrevA(text, end);
    return *last == '\\' && last + 1 == end;
}

void AppendBackslash(std::string& text) {
    if (!EndsWithBackslash(text.c_str()))
        text += '\\';
}

size_t LastBackslash(std::string_view path) {
    // A view need not end in a NUL: step through a terminated copy.
    const std::string text(path);
    size_t found = std::string::npos;
    for (const char* p = text.c_str(); *p; p = CharNextA(p))
        if (*p == '\\')
            found = static_cast<size_t>(p - text.c_str());
    return found;
}

std::string FileNamePart(std::string_view path) {
    // In "C:\A\B.TXT" the offset is 4, so the name starts at 5; a path ending in a backslash gives
    // an empty name.
    const size_t slash = LastBackslash(path);
    return std::string(slash == std::string::npos ? path : path.substr(slash + 1));
}

std::string FolderPart(std::string_view path) {
    const size_t slash = LastBackslash(path);
    return slash == std::string::npos ? std::string() : std::string(path.substr(0, slash + 1));
}
