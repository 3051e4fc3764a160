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
