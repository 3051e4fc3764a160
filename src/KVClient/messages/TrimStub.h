// Temporary until the shared string functions land; removed then.
#pragma once
#include <cstring>
inline void TrimWhitespace(char* text) {
    auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t n = std::strlen(text);
    while (n > 0 && ws(text[n - 1]))
        text[--n] = '\0';
    size_t start = 0;
    while (ws(text[start]))
        ++start;
    std::memmove(text, text + start, n - start + 1);
}
