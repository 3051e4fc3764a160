#include <gtest/gtest.h>
#include <windows.h>

#include "KVClient/foundation/StringSearch.h"

namespace {

TEST(StringSearch, FindNoCaseFoldsOnlyAscii) {
    static const struct {
        const char* text;
        const char* sub;
        int expected;  // offset, -1 for none
    } cases[] = {
        {"Hello World", "WORLD", 6},
        {"abc", "abcd", -1},
        {"abc", "", 0},
        {"", "", 0},
        {"xAbAB", "ab", 1},
        {"\xc4", "\xe4", -1},  // not an ASCII letter: no folding
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.sub);
        const char* found = FindNoCase(c.text, c.sub);
        EXPECT_EQ(found ? static_cast<int>(found - c.text) : -1, c.expected);
    }
}

TEST(StringSearch, LastCharStepsOverDoubleByteTrailBytes) {
    ASSERT_EQ(GetACP(), 932u) << "the tests run in the Japanese code page";
    // The last character is 0x95 0x5C in code page 932: its trail byte is a backslash.
    char path[] = "C:\\dir\\\x95\x5c";
    char* last = FindLastChar(path, '\\');
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last - path, 6);
    EXPECT_EQ(CutAtLastChar(path, '\\'), path + 6);
    EXPECT_STREQ(path, "C:\\dir");

    char first[] = "\\abc";
    EXPECT_EQ(FindLastChar(first, '\\'), first);
    EXPECT_EQ(FindLastChar("\x95\x5c", '\\'), nullptr);
    EXPECT_EQ(FindLastChar("", '\\'), nullptr);
}

}  // namespace
