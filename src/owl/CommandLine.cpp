/*
 * Splits a command line into the program name and its arguments in a single pass over the text.
 * The program name has simpler rules than the arguments: backslashes in it are plain characters.
 * Null gives an empty list, while an empty text gives one empty program name.
 */
#include <windows.h>

#include "owl/OwlMain.h"

namespace OWL {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLead(char c) { return IsDBCSLeadByte(static_cast<BYTE>(c)) != FALSE; }
}  // namespace

std::vector<std::string> SplitCommandLine(const char* commandLine) {
    std::vector<std::string> args;
    if (!commandLine)
        return args;
    const char* p = commandLine;

    // The program name.
    std::string program;
    if (*p == '"') {
        ++p;
        while (*p && *p != '"') {
            if (IsLead(*p) && p[1])
                program += *p++;
            program += *p++;
        }
        if (*p == '"')
            ++p;
    } else {
        while (*p && !IsBlank(*p)) {
            if (IsLead(*p) && p[1])
                program += *p++;
            program += *p++;
        }
    }
    args.push_back(program);

    for (;;) {
        while (IsBlank(*p))
            ++p;
        if (!*p)
            break;
        std::string arg;
        bool quoted = false;
        // Blanks inside quotes belong to the argument, and a missing closing quote lets it run to
        // the end of the text. A bare pair of quotes yields an empty argument.
        while (*p && (quoted || !IsBlank(*p))) {
            if (*p == '\\') {
                size_t n = 0;
                while (*p == '\\') {
                    ++n;
                    ++p;
                }
                if (*p == '"') {
                    // Before a quote, two backslashes stand for one. Three and a quote give one
                    // backslash and a literal quote; four and a quote give two backslashes, and
                    // the quote is left for the next round, where it opens or closes quoting.
                    arg.append(n / 2, '\\');
                    if (n % 2) {
                        arg += '"';
                        ++p;
                    }
                } else {
                    arg.append(n, '\\');
                }
                continue;
            }
            if (*p == '"') {
                if (quoted && p[1] == '"') {  // "" inside quotes is one literal quote
                    arg += '"';
                    p += 2;
                    continue;
                }
                quoted = !quoted;
                ++p;
                continue;
            }
            // Both bytes of a double-byte character are copied together, since the second may have
            // the value of a backslash.
            if (IsLead(*p) && p[1])
                arg += *p++;
            arg += *p++;
        }
        args.push_back(arg);
    }
    return args;
}

}  // namespace OWL
