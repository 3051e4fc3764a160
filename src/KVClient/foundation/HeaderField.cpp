/*
 * Finds one field in a mail header and hands back its value as a single line. ReadHeaderField
 * reads a physical line, lets Unfold join the continuation lines to it, and compares the joined
 * line with the wanted name until it matches or the header ends. The stream's position is the only
 * state kept between calls: after a match it stands behind the field's last continuation line, so
 * a call without rewind goes on from there.
 */
#include "KVClient/foundation/HeaderField.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "KVClient/foundation/StringEdit.h"

namespace {

constexpr size_t kLineMax = 5000;

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    const size_t length = strlen(prefix);
    // The text is cut to the prefix's length first, so a match can only lie at its start and not
    // further along the line.
    return text.size() >= length && FindNoCase(text.substr(0, length).c_str(), prefix) != nullptr;
}

// Reads the next physical line of the field search; every line but the call's first has its
// tabs turned into spaces.
bool NextPhysicalLine(std::istream& in, std::vector<char>& buffer, bool first) {
    if (!GetLineBounded(in, buffer.data(), kLineMax, true))
        return false;
    if (!first)
        ReplaceChar(buffer.data(), '\t', ' ');
    return true;
}

// Appends the continuation lines that follow (those starting with a space or a tab), one space
// before each; a chunk that would not leave room in outSize is read and dropped.
void Unfold(std::istream& in, std::string& logical, std::vector<char>& chunk, size_t outSize) {
    // Peeking leaves the first character of the next field unread for the caller's next line.
    for (;;) {
        const int next = in.peek();
        if (next != ' ' && next != '\t')
            return;
        if (!NextPhysicalLine(in, chunk, false))
            return;
        TrimChar(chunk.data(), ' ', true);
        TrimChar(chunk.data(), '\t', true);
        const size_t chunkLength = strlen(chunk.data());
        // With outSize 100 and 80 characters so far, a chunk of 9 is added and one of 10 is
        // dropped. A shorter chunk after a dropped one can still be added.
        if (logical.size() + chunkLength + 10 < outSize) {
            logical += ' ';
            logical += chunk.data();
        }
    }
}

void StripToAddress(std::vector<char>& value) {
    char* text = value.data();
    // Comments and quoted names go first, so that a '<' inside them is not taken for the start of
    // the address. A single '"' without a partner stays.
    while (RemoveBracketed(text, '(', ')')) {
    }
    while (CountChar(text, '"') >= 2)
        RemoveBracketed(text, '"', '"');
    DropThroughChar(text, '<');
    CutAtLastChar(text, '>');
    TrimWhitespace(text);
}

}  // namespace

bool GetLineBounded(std::istream& in, char* buffer, size_t max, bool skipRest) {
    in.getline(buffer, static_cast<std::streamsize>(max));
    if (in.fail()) {
        // An empty line does not get here, since its LF counts as read. With max 5, "abcdefg"
        // gives "abcd"; "efg" is dropped with skipRest, else it is the next call's line.
        if (in.gcount() == 0 || in.eof())
            return in.gcount() > 0;
        // The line did not fit: keep what was read and go on.
        in.clear();
        if (skipRest)
            in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return true;
}

bool GetAnyLineBounded(std::istream& in, char* buffer, size_t max, bool skipRest) {
    if (max == 0)
        return false;
    size_t length = 0;
    bool any = false;
    for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
        any = true;
        if (c == '\r' || c == '\n') {
            if (c == '\r' && in.peek() == '\n')
                in.get();
            break;
        }
        if (length + 1 < max) {
            // One place is kept for the NUL. With max 4 and no skipRest, "abcdef" comes out as
            // "abc" and then "def", because unget returns the 'd' to the stream.
            buffer[length++] = static_cast<char>(c);
        } else if (!skipRest) {
            in.unget();
            break;
        }
    }
    buffer[length] = '\0';
    return any;
}

bool ReadHeaderField(std::istream& in, const char* fieldName, char* out, bool strip, size_t outSize,
                     bool rewind, bool keepName, bool* found) {
    if (found)
        *found = false;
    if (rewind) {
        // The fail state of an earlier read to the end has to go first, or seekg would do nothing.
        in.clear();
        in.seekg(0);
    }
    if (outSize == 0)
        return false;
    out[0] = '\0';
    std::vector<char> line(kLineMax + 1), chunk(kLineMax + 1);

    if (!NextPhysicalLine(in, line, true) || line[0] == '\0')
        return false;
    std::string logical = line.data();
    Unfold(in, logical, chunk, outSize);
    // The name is compared before the stream's state is checked, so a last field that ends without
    // an LF is still found.
    while (!StartsWithNoCase(logical, fieldName)) {
        if (!in.good() || logical.find_first_not_of(' ') == std::string::npos)
            return false;
        if (!NextPhysicalLine(in, line, false) || line[0] == '\0')
            return false;
        logical = line.data();
        Unfold(in, logical, chunk, outSize);
    }

    if (found)
        *found = true;
    std::vector<char> value(logical.begin(), logical.end());
    value.push_back('\0');
    if (!keepName && DropThroughChar(value.data(), ':'))
        TrimChar(value.data(), ' ', true);
    if (strip)
        StripToAddress(value);
    // Unfold limits only what it appends; the first line alone can be longer than out, so the
    // value is cut here.
    const size_t length = std::min(strlen(value.data()), outSize - 1);
    memcpy(out, value.data(), length);
    out[length] = '\0';
    return length > 0;
}
