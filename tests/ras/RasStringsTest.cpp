/*
 * Loads the RAS texts from the string table of the test program itself and checks them by id,
 * where an error's id is its code.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "KVClient/res/resource.h"
#include "support/TestEnv.h"

namespace {

std::string Text(UINT id) {
    // Zeroed, so an id without a string gives an empty text.
    char buffer[512] = {};
    LoadStringA(GetModuleHandleA(nullptr), id, buffer, sizeof(buffer));
    return buffer;
}

TEST(RasStrings, ErrorTextsNameTheCode) {
    static const struct {
        UINT code;
        const char* text;
    } cases[] = {
        {601, "RAS: Invalid port handle"},   {623, "RAS: Cannot find phonebook entry"},
        {676, "RAS: Line busy"},             {678, "RAS: No answer"},
        {680, "RAS: No dialtone"},           {691, "RAS: Authentication failure"},
        {718, "RAS: PPP timeout"},           {727, "RAS: Error Accessing TCPCFG.DLL"},
        {750, "RAS: Wrong module"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Text(c.code), c.text);
    }
}

TEST(RasStrings, EveryCodeFrom601To750HasAText) {
    for (UINT code = 601; code <= 750; ++code) {
        SCOPED_TRACE(code);
        std::string text = Text(code);
        // Searching back from position 0 tests the prefix only; it is five characters long, so a
        // size above 5 means that words follow it.
        EXPECT_EQ(text.rfind("RAS: ", 0), 0u) << text;
        EXPECT_GT(text.size(), 5u);
    }
    EXPECT_EQ(Text(600), "");
    EXPECT_EQ(Text(751), "");
}

TEST(RasStrings, FormatsLoadInTheJapaneseCodePage) {
    // LoadStringA converts to the ANSI code page, so the expected bytes hold only under 932.
    ASSERT_EQ(GetACP(), 932u);
    // The Japanese "time left: %ld:%02ld".
    const std::string expected = testenv::Cp932("\xe6\xae\x8b\xe3\x82\x8a\xe6\x99\x82\xe9\x96\x93: %ld:%02ld");
    EXPECT_EQ(Text(IDS_RAS_TIME_LEFT), expected);
    EXPECT_EQ(Text(IDS_RAS_CONNECTED), "RAS: Session established");
}

}  // namespace
