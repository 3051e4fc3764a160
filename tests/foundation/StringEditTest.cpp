/*
 * Runs the in-place edits of char buffers against tables of inputs: most tests copy a row's text
 * into a fresh local buffer, call one function on it and compare the text left behind and, where
 * there is one, the return value. Functions that are told a buffer size mostly work in a Guarded
 * buffer, so a write past that size fails the test even when the text looks right. The double-byte
 * texts count as pairs only while the process runs in code page 932. Expected results come from
 * the tables alone, so a changed rule shows up as a failing row.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "KVClient/foundation/DialString.h"
#include "KVClient/foundation/StringEdit.h"

namespace {

// A buffer with a guard region behind the usable size, to catch writes past it.
struct Guarded {
    // The text and its NUL must fit in size, otherwise this copy itself damages the guard and
    // GuardIntact fails whatever the tested function does.
    explicit Guarded(const char* text, size_t size) : size(size) {
        // Filled before the copy, so the unused bytes inside size hold '#' too: an edit that
        // forgets its NUL leaves visible '#' behind the text instead of ending at a lucky zero.
        memset(bytes, '#', sizeof bytes);
        strcpy(bytes, text);
    }
    // With size 64 there is no guard region: the loop runs zero times and the answer is true, so
    // such rows check the text alone.
    bool GuardIntact() const {
        for (size_t i = size; i < sizeof bytes; ++i)
            if (bytes[i] != '#')
                return false;
        return true;
    }
    char bytes[64];
    size_t size;
};

// Code page 932: 0x83 0x5C is one character whose trail byte is a backslash.
TEST(StringEdit, CopyCutNeverSplitsACharacterNorWritesPastItsBuffer) {
    static const struct {
        const char* text;
        // Counts the NUL: 5 bytes take four characters of "abcdef". In 6 bytes two double-byte
        // characters use 4, the third would need bytes 5 and 6, so one byte stays unused.
        size_t size;
        const char* expected;
    } cases[] = {
        {"abcdef", 5, "abcd"},
        {"abcd", 5, "abcd"},
        {"ab\x83\x5C", 4, "ab"},            // the character would need bytes 3 and 4
        {"ab\x83\x5C", 5, "ab\x83\x5C"},
        {"\x83\x5C\x83\x5C\x83\x5C", 6, "\x83\x5C\x83\x5C"},
        {"x", 1, ""},
        {nullptr, 8, ""},
    };
    for (const auto& c : cases) {
        // Building a std::string from a null pointer is undefined, so the null row gets a
        // printable name.
        SCOPED_TRACE(std::string(c.text ? c.text : "(null)") + " in " + std::to_string(c.size));
        Guarded buffer("", c.size);
        CopyCut(buffer.bytes, c.size, c.text);
        EXPECT_STREQ(buffer.bytes, c.expected);
        EXPECT_TRUE(buffer.GuardIntact());
    }
    // A text inside the buffer itself moves to its start.
    char own[16] = "xyz\x83\x5C" "abc";
    // Source and destination overlap here, so the copy has to work from front to back or like
    // memmove.
    CopyCut(own, own + 3);
    // The literal is split because a hex escape swallows every hex digit after it, and a, b and c
    // are hex digits.
    EXPECT_STREQ(own, "\x83\x5C" "abc");
    // No size is passed, yet the 3 bytes of the array set the limit: one two-byte character and
    // the NUL.
    char small[3];
    CopyCut(small, "\x83\x5C\x83\x5C");
    EXPECT_STREQ(small, "\x83\x5C");
}

TEST(StringEdit, InsertStringStaysInsideItsBuffer) {
    // The insertion is all or nothing: length of text plus length of insert plus 1 must not exceed
    // size. "abc" and "XY" need 3 + 2 + 1 = 6, so 6 works and 5 leaves the text as it was.
    // Inserting nothing into a one-byte buffer still counts as done.
    static const struct {
        const char* text;
        size_t size;
        const char* insert;
        size_t position;
        bool done;
        const char* expected;
    } cases[] = {
        {"abc", 16, "XY", 0, true, "XYabc"},
        {"abc", 16, "XY", 2, true, "abXYc"},
        {"abc", 16, "XY", 3, true, "abcXY"},    // at the end: appends
        {"abc", 16, "XY", 4, false, "abc"},     // beyond the end: nothing
        {"abc", 6, "XY", 1, true, "aXYbc"},     // exactly fits with its NUL
        {"abc", 5, "XY", 1, false, "abc"},      // one byte short: nothing written
        {"", 1, "", 0, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " + " + c.insert + " at " + std::to_string(c.position) +
                     " in " + std::to_string(c.size));
        Guarded buffer(c.text, c.size);
        EXPECT_EQ(InsertString(buffer.bytes, buffer.size, c.insert, c.position), c.done);
        EXPECT_STREQ(buffer.bytes, c.expected);
        EXPECT_TRUE(buffer.GuardIntact());
    }
}

TEST(StringEdit, ReplaceAllNoCase) {
    // Replacements are made from the left for as long as the result fits. "a.b.c.d" takes 8 bytes
    // with its NUL and each "--" adds one: 9, then 10, which is the size, so the last dot stays.
    static const struct {
        const char* text;
        const char* find;
        const char* replacement;
        size_t size;
        const char* expected;
    } cases[] = {
        {"a.b.c", ".", "", 64, "abc"},
        {"aa", "a", "aa", 64, "aaaa"},             // inserted text is not scanned again
        {"x-X-x", "X", "yy", 64, "yy-yy-yy"},       // case ignored
        {"a.b.c.d", ".", "--", 10, "a--b--c.d"},    // third would need 11 bytes: stops there
        {"a.b", ".", "--", 4, "a.b"},               // the first already overflows
        {"line1\r\nline2\r\n", "\r\n", "%e", 64, "line1%eline2%e"},
        {"abc", "abcd", "z", 64, "abc"},            // find longer than the text
        {"abc", "", "z", 64, "abc"},                // empty find: unchanged, no endless loop
        {"", "", "", 64, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.find + " -> " + c.replacement);
        Guarded buffer(c.text, c.size);
        ReplaceAllNoCase(buffer.bytes, c.find, c.replacement, c.size);
        EXPECT_STREQ(buffer.bytes, c.expected);
        EXPECT_TRUE(buffer.GuardIntact());
    }
}

TEST(StringEdit, ReplaceFirstNoCaseCutsAtMaxLength) {
    static const struct {
        const char* text;
        const char* find;
        const char* replacement;
        // Counts characters without the NUL, and the limit in force is the larger of this and the
        // old length. "abcdef" with "a" turned into "XYZ" would be 8 long; the old length 6 beats
        // 3, which leaves "XYZbcd". The caller's buffer must hold that larger length plus a NUL.
        size_t maxLength;
        const char* expected;
    } cases[] = {
        {"%APPDATA%\\P\\T.ini", "%appdata%", "C:\\U", 64, "C:\\U\\P\\T.ini"},
        {"a-b-c", "-", "+", 64, "a+b-c"},          // only the first
        {"abc", "x", "yy", 64, "abc"},
        {"ab", "a", "XYZ", 3, "XYZ"},              // cut inside the text behind
        {"ab", "b", "XYZ", 3, "aXY"},              // cut inside the replacement
        {"abcdef", "a", "XYZ", 3, "XYZbcd"},       // already longer than max: old length kept
        {"abcdef", "abc", "Z", 3, "Zdef"},         // shrinking: no cut
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.find + " -> " + c.replacement);
        char buffer[64];
        strcpy(buffer, c.text);
        ReplaceFirstNoCase(buffer, c.find, c.replacement, c.maxLength);
        EXPECT_STREQ(buffer, c.expected);
    }
}

TEST(StringEdit, SmallEdits) {
    char text[32];
    strcpy(text, "xxabcxx");
    // True trims the front, false the end; the whole run of the character goes, not just one.
    TrimChar(text, 'x', true);
    EXPECT_STREQ(text, "abcxx");
    TrimChar(text, 'x', false);
    EXPECT_STREQ(text, "abc");
    strcpy(text, "xxx");
    // Nothing but the trimmed character: the backward walk has to stop at the start of the buffer.
    TrimChar(text, 'x', false);
    EXPECT_STREQ(text, "");

    strcpy(text, " \t\r\n a b \r\n\t ");
    TrimWhitespace(text);
    EXPECT_STREQ(text, "a b");

    strcpy(text, "a,b,,c");
    EXPECT_EQ(CountChar(text, ','), 3u);
    ReplaceChar(text, ',', ';');
    EXPECT_STREQ(text, "a;b;;c");

    strcpy(text, "abc\x83\x61");  // a double-byte character whose trail byte is 'a' stays
    // The argument comes back, so a call can be used inside an expression; null gives an empty
    // string, not a null pointer.
    EXPECT_EQ(UpperCaseInPlace(text), text);
    EXPECT_STREQ(text, "ABC\x83\x61");
    EXPECT_STREQ(UpperCaseInPlace(nullptr), "");
    char empty[1] = "";
    EXPECT_STREQ(UpperCaseInPlace(empty), "");
}

// Real code page 932 text: the trail byte of U+8868 (0x95 0x5C) equals a backslash.
TEST(StringEdit, CharacterSearchesStepOverTrailBytes) {
    // In a code page without these pairs 0x5C would be an ordinary backslash and the offsets below
    // would be wrong, so the test stops here instead of reporting misleading failures.
    ASSERT_EQ(GetACP(), 932u) << "the tests run in the Japanese code page";
    // Offsets: 0 and 1 the character, 2 a backslash, 3 to 5 "dir", 6 a backslash, 7 and 8 the
    // character. A plain byte search would find 1 first and 8 last.
    const char* const sample = "\x95\x5c\\dir\\\x95\x5c";  // U+8868 \ dir \ U+8868

    EXPECT_EQ(FindChar(sample, '\\'), sample + 2);
    EXPECT_EQ(FindChar("\x95\x5c", '\\'), nullptr);
    EXPECT_EQ(FindChar(nullptr, '\\'), nullptr);

    char text[32];
    strcpy(text, sample);
    // The returned pointer is the place of the character found, where the NUL now stands.
    EXPECT_EQ(CutAtChar(text, '\\'), text + 2);
    EXPECT_STREQ(text, "\x95\x5c");
    EXPECT_EQ(CutAtChar(nullptr, '\\'), nullptr);

    strcpy(text, sample);
    // Removes everything up to and including the first match and moves the rest to the start;
    // without a match it returns null and leaves the text alone.
    EXPECT_EQ(DropThroughChar(text, '\\'), text);
    EXPECT_STREQ(text, "dir\\\x95\x5c");
    strcpy(text, "\x95\x5c");
    EXPECT_EQ(DropThroughChar(text, '\\'), nullptr);
    EXPECT_STREQ(text, "\x95\x5c");
    EXPECT_EQ(DropThroughChar(nullptr, '\\'), nullptr);

    strcpy(text, sample);
    EXPECT_EQ(CutAtLastChar(text, '\\'), text + 6);
    EXPECT_STREQ(text, "\x95\x5c\\dir");
}

TEST(StringEdit, RemoveBracketed) {
    // The span starts at the first open character and takes nested pairs with it; if closes are
    // too few, it ends at the last one there is, so "a ((b) c" loses "((b)". Blanks on both sides
    // stay, hence the double blank. Without a complete pair nothing changes and the result is
    // false.
    static const struct {
        const char* text;
        // Both may be the same character, as with quotes: then the first two form the pair.
        char open, close;
        bool removed;
        const char* expected;
    } cases[] = {
        {"a (b (c) d) e", '(', ')', true, "a  e"},     // nested span in one call
        {"a ((b) c", '(', ')', true, "a  c"},          // inner pair, then only the open
        {"a (b c", '(', ')', false, "a (b c"},
        {"a b) c", '(', ')', false, "a b) c"},
        {"x \"q, r\" y \"s\"", '"', '"', true, "x  y \"s\""},
        {"(a)(b)", '(', ')', true, "(b)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char text[64];
        strcpy(text, c.text);
        EXPECT_EQ(RemoveBracketed(text, c.open, c.close), c.removed);
        EXPECT_STREQ(text, c.expected);
    }
    char text[] = "a (b (c) d) e";
    RemoveBracketed(text, '(', ')');
    // The first call took the nested span whole, so no bracket is left for a second one.
    EXPECT_FALSE(RemoveBracketed(text, '(', ')'));
}

TEST(StringEdit, CutAtNoCaseOutsideQuotes) {
    static const struct {
        const char* text;
        const char* sub;
        // When true, a match between a pair of quotes is passed over: the comma in "Doe, J" does
        // not cut, the one after the address does.
        bool outsideQuotes;
        bool last;
        const char* expected;
    } cases[] = {
        {"\"Doe, J\" <j@x>, k@y", ",", true, false, "\"Doe, J\" <j@x>"},
        {"\"Doe, J\" <j@x>, k@y", ",", false, false, "\"Doe"},
        {"\"Doe, J <j@x>", ",", true, false, "\"Doe"},         // unclosed quote is ignored
        {"a AND b and c", "and", false, false, "a "},
        {"a AND b and c", "AND", false, true, "a AND b "},
        {"report.final.TXT", ".", false, true, "report.final"},
        {"a.b \"c.d\"", ".", true, true, "a"},
        {"abc", "x", false, false, "abc"},
        {"abc", "", false, false, "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.sub + (c.last ? " last" : " first"));
        char text[64];
        strcpy(text, c.text);
        if (c.last)
            CutAtLastNoCase(text, c.sub, c.outsideQuotes);
        else
            CutAtNoCase(text, c.sub, c.outsideQuotes);
        EXPECT_STREQ(text, c.expected);
    }
}

TEST(DialString, CleanDialString) {
    static const struct {
        const char* typed;
        const char* expected;
        // The return value: whether a digit was found. Without one the buffer ends up empty, as
        // with "abc". A letter's fate depends on its place: the w in "9w5551234@" stays, while
        // "ext 9" goes entirely, its digit included.
        bool digit;
    } cases[] = {
        {"+1 (555) 123-4567", "+1 (555) 123-4567", true},
        {"9w5551234@", "9w5551234", true},
        {"T: 555 1234", "555 1234", true},
        {"(03) 1234.5678 ext 9", "(03) 12345678 ", true},
        {"abc", "", false},
        {"03/1234/5678", "0312345678", true},
        {"@", "", false},
        {"", "", false},
        {"#31#0312345678", "#31#0312345678", true},
        {"x%12", "x12", true},                    // only the very first symbol survives before a digit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        char number[64];
        strcpy(number, c.typed);
        EXPECT_EQ(CleanDialString(number), c.digit);
        EXPECT_STREQ(number, c.expected);
    }
}

}  // namespace
