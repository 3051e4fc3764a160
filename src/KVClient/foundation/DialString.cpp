/*
 * Filters a typed number through two temporary strings and copies the result back over the
 * caller's text, which it cannot outgrow because characters are only ever dropped.
 */
#include "KVClient/foundation/DialString.h"

#include <cstring>
#include <string>

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsDialSymbol(char c) { return c != '\0' && strchr(" -+*#wW@x%()", c) != nullptr; }
}  // namespace

bool CleanDialString(char* number) {
    std::string kept;
    for (const char* p = number; *p; ++p)
        if (*p != '.' && *p != '/')
            kept += *p;

    std::string result;
    bool digitSeen = false;
    for (size_t i = 0; i < kept.size(); ++i) {
        const char c = kept[i];
        if (IsDigit(c)) {
            result += c;
            digitSeen = true;
        } else if (!digitSeen) {
            // The index counts in kept, so "./+81" keeps its '+' (now at 0), while "a+81" becomes
            // "81".
            if (i == 0 && IsDialSymbol(c))
                result += c;
        } else if (IsDialSymbol(c)) {
            result += c;
        } else {
            break;
        }
    }
    if (!result.empty() && result.back() == '@')
        result.pop_back();
    memcpy(number, result.c_str(), result.size() + 1);
    return digitSeen;
}
