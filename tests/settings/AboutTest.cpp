// The About sheet's text: built from the string table in its fixed order and separators, and the
// page's read-only field holding it.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>

#include "KVClient/app/settings/About.h"
#include "KVClient/app/settings/AboutGraphic.h"
#include "KVClient/dialogs/MyPropertySheet.h"
#include "owl/Application.h"
#include "support/TestEnv.h"

namespace {

std::function<std::string(unsigned)> Table(const std::map<unsigned, std::string>& texts) {
    // The map is captured by value, so the returned function stays usable after the caller's map
    // is gone. An unknown id yields an empty string.
    return [texts](unsigned id) {
        auto found = texts.find(id);
        return found == texts.end() ? std::string() : found->second;
    };
}

// Nearly every text is a distinct short mark, so a swapped pair shows up in the result. 20058 and
// 20059 carry their own line break, unlike the others, whose separators AboutText adds.
const std::map<unsigned, std::string> kAll = {
    {20043, "TECH"}, {20044, "a"}, {20045, "b"}, {20046, "c"}, {20047, "d"}, {20048, "e"},
    {20049, "f"},    {20050, "g"}, {20051, "h"}, {20052, "i"}, {20053, "j"}, {20054, "k"},
    {20055, "l"},    {20056, "m"}, {20057, "n"}, {20058, "o\r\n"}, {20059, "p\r\n"}, {20074, "TWAIN "},
};

TEST(AboutText, EveryStringInItsPlace) {
    EXPECT_EQ(AboutText(Table(kAll)),
              "Pellinor Client: v7.2.2\r\n\r\n"
              "TECH\r\n\r\n"
              "a\r\nb\r\nc\r\n\r\n"
              "d\r\ne\r\nf\r\ng\r\n\r\n"
              "h\r\ni\r\nj\r\nk\r\nl\r\nm\r\nn\r\n"
              "o\r\np\r\n"
              "TWAIN ");
}

TEST(AboutText, AMissingStringIsEmptyAndItsSeparatorsStay) {
    std::map<unsigned, std::string> some = kAll;
    // The gaps cover both kinds of string. Without 20050 the line break after "f" meets the
    // group's own two, giving three in a row; without 20058 the whole line vanishes, because its
    // break was part of the text, and "p" follows "n" directly.
    for (unsigned id : {20043u, 20045u, 20050u, 20052u, 20058u, 20074u})
        some.erase(id);
    EXPECT_EQ(AboutText(Table(some)),
              "Pellinor Client: v7.2.2\r\n\r\n"
              "\r\n\r\n"
              "a\r\n\r\nc\r\n\r\n"
              "d\r\ne\r\nf\r\n\r\n\r\n"
              "h\r\n\r\nj\r\nk\r\nl\r\nm\r\nn\r\n"
              "p\r\n");
}

TEST(AboutPage, TheFieldHoldsTheTextAndCannotBeChanged) {
    OWL::TApplication app;
    MyPropertySheet sheet(nullptr, "About", 0, false, PSH_NOAPPLYNOW, 0);
    About about(&sheet);
    AboutGraphic graphic(&sheet);
    ASSERT_TRUE(sheet.Create());
    // This relies on About being the page shown when the sheet opens; the field is looked up only
    // in the current page.
    HWND field = GetDlgItem(sheet.GetCurrentPageHwnd(), IDC_ABOUT_TEXT);
    ASSERT_NE(field, nullptr);
    char text[8192] = "";
    GetWindowTextA(field, text, sizeof text);
    const std::string shown = text;
    const LONG style = GetWindowLongA(field, GWL_STYLE);
    // Sending the character straight to the field needs neither focus nor a message loop, and the
    // edit control has handled it when the call returns.
    SendMessageA(field, WM_CHAR, 'x', 0);
    GetWindowTextA(field, text, sizeof text);
    const std::string afterTyping = text;
    sheet.Destroy(IDCANCEL);

    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The expected text is converted to code page 932 because the field was read through the
    // ANSI call.
    EXPECT_EQ(shown.rfind("Pellinor Client: v7.2.2\r\n\r\n" + testenv::Cp932("\xe6\x8a\x80\xe8\xa1\x93\xe6\x83\x85\xe5\xa0\xb1:") + "\r\n\r\n", 0), 0u) << shown;
    EXPECT_NE(shown.find(testenv::Cp932("TWAIN\xe3\x83\x84\xe3\x83\xbc\xe3\x83\xab\xe3\x82\xad\xe3\x83\x83\xe3\x83\x88\xe3\x81\xaf\xe7\x8f\xbe\xe7\x8a\xb6\xe3\x81\xae\xe3\x81\xbe\xe3\x81\xbe\xe6\x8f\x90\xe4\xbe\x9b\xe3\x81\x95\xe3\x82\x8c\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82")), std::string::npos);
    EXPECT_TRUE(style & ES_READONLY);
    EXPECT_TRUE(style & ES_MULTILINE);
    EXPECT_EQ(afterTyping, shown) << "typing changes nothing";
}

}  // namespace
