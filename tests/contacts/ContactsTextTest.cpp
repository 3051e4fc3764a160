/*
 * Checks the parts of the contact picks that need no outside program to run: the choice of
 * provider, the paths and command lines, the text of recipient entries, the recipient list and the
 * menu resource. An export line goes through ExportedContactEntry, which gives an entry or
 * nothing, and ReadContactsOutput fills a list box from such lines under the same duplicate and
 * limit rules as AddRecipientEntry. The tables run in loops with a trace naming the case, so one
 * failed comparison does not hide the others. Settings and paths are tested inside a World, the
 * list against a real list box.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "ContactsTestSupport.h"
#include "KVClient/app/contacts/ContactPicks.h"
#include "KVClient/app/contacts/ContactsProvider.h"
#include "KVClient/app/contacts/RecipientEntry.h"

namespace {

// An LCID holds the primary language in its low 10 bits. 0x0411, 0x0811 and 0x0011 share the
// language 0x11, and the cases below treat all three as Japanese.
constexpr LCID kJapanese = 0x0411;
constexpr LCID kEnglish = 0x0409;

// True means the Windows Address Book. A value that begins with "qeb.exe" in either case selects
// the tool, while "qeb.ex" is too short. The exact lower-case "none" depends on the locale: the
// address book for Japanese, the tool for English. Other values, among them "None" and an empty
// one, fall back to the address book whatever the locale.
TEST(ContactsProvider, StoredValueAndLocale) {
    static const struct {
        const char* value;
        LCID locale;
        bool wab;
    } cases[] = {
        {"none", kJapanese, true},         {"none", kEnglish, false},
        {"None", kEnglish, true},          {"NONE", kJapanese, true},
        {"QEB.EXE", kJapanese, false},     {"qeb.exe", kEnglish, false},
        {"qeb.exe /x", kJapanese, false},  {"wab.exe", kEnglish, true},
        {"abcdefg", kEnglish, true},       {"", kEnglish, true},
        {"qeb.ex", kEnglish, true},        {"Qeb.exe", 0x0811, false},
        {"none", 0x0811, true},            {"none", 0x0011, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " / " + std::to_string(c.locale));
        EXPECT_EQ(ContactsProviderIsWab(c.value, c.locale), c.wab);
    }
}

TEST(ContactsProvider, ReadAndWrittenInTheIniFile) {
    contactstest::World world;
    // The tests run under the Japanese user locale: a missing choice is the Windows Address Book.
    EXPECT_TRUE(GetContactsProvider());
    SetContactsProvider(false);
    char value[64] = "";
    // Read through the Windows call and not through the client, which shows that the choice
    // reached the file. The empty default makes a missing key differ from both names.
    GetPrivateProfileStringA("Personal", "ContactsProvider", "", value, sizeof value, world.IniPath().c_str());
    EXPECT_STREQ(value, "qeb.exe");
    EXPECT_FALSE(GetContactsProvider());
    SetContactsProvider(true);
    GetPrivateProfileStringA("Personal", "ContactsProvider", "", value, sizeof value, world.IniPath().c_str());
    EXPECT_STREQ(value, "wab.exe");
    EXPECT_TRUE(GetContactsProvider());
}

TEST(ContactsProvider, ProgramPaths) {
    // The number picks the folder under Program Files: 7 and 8 lead to "Windows Mail", 5 and -1 to
    // "Outlook Express".
    EXPECT_EQ(WindowsAddressBookPathFor("C:\\Program Files", 8), "C:\\Program Files\\Windows Mail\\wab.exe");
    EXPECT_EQ(WindowsAddressBookPathFor("C:\\Program Files", 7), "C:\\Program Files\\Windows Mail\\wab.exe");
    EXPECT_EQ(WindowsAddressBookPathFor("C:\\Program Files", 5), "C:\\Program Files\\Outlook Express\\wab.exe");
    EXPECT_EQ(WindowsAddressBookPathFor("C:\\Program Files", -1), "C:\\Program Files\\Outlook Express\\wab.exe");

    contactstest::World world;
    EXPECT_EQ(AddressBookToolPath(), world.ProgramDir() + "Qeb.exe");
    EXPECT_EQ(FaxViewerPath(), world.ProgramDir() + "Orneby.exe");
    // Expects the "Windows Mail" folder, the one into which World copies its wab double; if the
    // two differed, the pick tests would not find the program.
    EXPECT_EQ(WindowsAddressBookPath(), world.ProgramFiles() + "\\Windows Mail\\wab.exe");
    EXPECT_EQ(ContactsProviderProgramPath(false), world.ProgramDir() + "Qeb.exe");
}

// The table calls the builders as it is filled, and the loop only compares. The tool's e-mail pick
// has neither filter, title nor hint, and the viewer's differs from its fax pick by the last word
// alone.
TEST(ContactsProvider, CommandLines) {
    // The builders only print the handle as a number, so no such window has to exist.
    HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(1234));
    static const struct {
        const char* name;
        std::string line;
        const char* expected;
    } cases[] = {
        {"tool, fax pick",
         AddressBookToolCommandLine("C:\\Prog Dir\\Qeb.exe", "C:\\My Temp Dir\\qeb1A.tmp", window,
                                    ContactPick::FaxRecipients),
         "\"C:\\Prog Dir\\Qeb.exe\" /output=C:\\My?Temp?Dir\\qeb1A.tmp /only=28 /filter=28 "
         "/title=Pellinor+Contacts /okayhint=Click+OK+to+select+fax+recipients icFIR icLAS icCOM icFAX_B "
         "/hwnd=1234"},
        {"tool, e-mail pick",
         AddressBookToolCommandLine("C:\\P\\Qeb.exe", "C:\\T\\qeb2.tmp", window, ContactPick::EmailAddress),
         "\"C:\\P\\Qeb.exe\" /output=C:\\T\\qeb2.tmp /only=29 icEMA1 /hwnd=1234"},
        {"viewer, fax pick", FaxViewerCommandLine("C:\\Prog Dir\\Orneby.exe", window, ContactPick::FaxRecipients),
         "\"C:\\Prog Dir\\Orneby.exe\" 1234"},
        {"viewer, e-mail pick", FaxViewerCommandLine("C:\\P\\Orneby.exe", window, ContactPick::EmailAddress),
         "\"C:\\P\\Orneby.exe\" 1234 email"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.line, c.expected);
    }
}

// The fields are first name, last name, company and number, split at TABs, and a fifth is ignored.
// In the number a comma becomes '%', while '.', '/' and the carriage return are dropped, so
// "555.1234/9\r" gives "55512349". '+', brackets, blanks and hyphens stay. Without a digit in the
// number there is no entry, which rules out "n/a", "+" and an empty field. The names are joined by
// one blank even when both are empty.
TEST(RecipientEntry, FromExportLines) {
    static const struct {
        const char* line;
        std::optional<std::string> entry;
    } cases[] = {
        {"John\tSmith\tAcme\t555-1234", "555-1234, \"John Smith\", \"Acme\""},
        {"John\tSmith\tAcme\t555,1234", "555%1234, \"John Smith\", \"Acme\""},
        {"John\tSmith\tAcme\t555-1234\textra", "555-1234, \"John Smith\", \"Acme\""},
        {"Taro\tYamada\tCo\t+81 (3) 1234-5678", "+81 (3) 1234-5678, \"Taro Yamada\", \"Co\""},
        {"A\tB\tC\t555.1234/9\r", "55512349, \"A B\", \"C\""},
        {"\t\t\t555", "555, \" \", \"\""},
        {"John\tSmith\tAcme\tn/a", std::nullopt},
        {"John\tSmith\tAcme\t", std::nullopt},
        {"John\tSmith\tAcme\t+", std::nullopt},
        // A missing TAB: the remaining fields repeat the last one found.
        {"John\tSmith", std::nullopt},
        {"John\t555", "555, \"John 555\", \"555\""},
        {"5551234", "5551234, \"5551234 5551234\", \"5551234\""},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Tracing "John\t555": the last name is "555", and company and number repeat it. The
        // number then has digits, so an entry results, whereas "John\tSmith" repeats "Smith" and
        // gives none.
        EXPECT_EQ(ExportedContactEntry(c.line), c.entry);
    }
}

// An entry has at most 511 bytes, and its quotes and commas are counted before the texts are cut.
// The name takes its share first and the company gets what is left. With the number "1" the fixed
// part is 9 bytes, so 502 remain for the name and none for the company. With "Bob" as the name, 12
// bytes are fixed or used and the company keeps 499.
TEST(RecipientEntry, BuiltBoundedWithTheirQuotes) {
    const std::string a600(600, 'a');
    const std::string b600(600, 'b');
    std::string kana;  // 300 double-byte characters (code page 932)
    for (int i = 0; i < 300; ++i)
        kana += "\x82\xa0";
    // 251 characters of two bytes fill the 502 bytes left beside the number "1" exactly. With "12"
    // only 501 are left, so the name stops at 250 characters, or 500 bytes, rather than keep half
    // of one.
    std::string kana251;
    for (int i = 0; i < 251; ++i)
        kana251 += "\x82\xa0";
    const std::string kana250 = kana251.substr(0, 500);
    static const std::string cases[][4] = {
        {"555-1234", "Dr. Smith", "", "555-1234, \"Dr. Smith\", \"\""},
        {"555", "Bob\r\nRCPT TO:<x>", "Acme\nmore", "555, \"Bob\", \"Acme\""},
        {"1", a600, b600, "1, \"" + std::string(502, 'a') + "\", \"\""},
        {"1", "Bob", b600, "1, \"Bob\", \"" + std::string(499, 'b') + "\""},
        {"1", kana, "Co", "1, \"" + kana251 + "\", \"\""},
        {"12", kana, "Co", "12, \"" + kana250 + "\", \"C\""},  // the odd byte left goes to the company
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0] + " / " + c[1].substr(0, 20));
        const std::string entry = FaxRecipientEntry(c[0].c_str(), c[1].c_str(), c[2].c_str());
        EXPECT_EQ(entry, c[3]);
        EXPECT_LE(entry.size(), 511u);
    }
    // The same bound holds for e-mail entries: the 7 bytes of "Email: " leave 504 for the address.
    // A line break ends the address, as it ends the names above.
    EXPECT_EQ(EmailRecipientEntry("a@b.example"), "Email: a@b.example");
    EXPECT_EQ(EmailRecipientEntry("a@b.example\r\nRCPT TO:<x@y>"), "Email: a@b.example");
    EXPECT_EQ(EmailRecipientEntry(std::string(600, 'x').c_str()), "Email: " + std::string(504, 'x'));
}

// Whether an entry of the list is the fax recipient of a number the user typed.
TEST(RecipientEntry, IsForTheFaxNumberItBeginsWith) {
    // The whole number has to match, not just its beginning: "555-01" does not find "555-0100",
    // nor does "555-0100" find "555-01000". An e-mail entry matches no number here, even when
    // digits follow its prefix or the same text is given.
    static const struct {
        const char* entry;
        const char* number;
        bool is;
    } cases[] = {
        {"555-0100, \"Hanako\", \"Acme\"", "555-0100", true},
        {"555-0100, \"Taro Yamada\", \"\"", "555-0100", true},  // an exported contact
        {"555-0100, \"Hanako\", \"Acme\"", "555-01", false},     // only the start of its number
        {"555-0100, \"Hanako\", \"Acme\"", "555-0100, \"Hanako\", \"Acme\"", false},
        {"555-01000, \"\", \"\"", "555-0100", false},
        {"Email: 555-0100, \"x\"", "555-0100", false},
        {"Email: a@b.example", "Email: a@b.example", false},
        {"555-0100, \"\", \"\"", "555-0100\r\n", true},  // a number ends at its line end, as when added
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " / " + c.number);
        EXPECT_EQ(c.is, IsEntryForFaxNumber(c.entry, c.number));
    }
}

// Another writing of an entry's number dials the same machine and is that entry's; a number that
// dials otherwise is not. Full-width texts are the code page 932 bytes of the UTF-8 given.
TEST(RecipientEntry, IsForAnotherWritingOfItsNumberOnly) {
    // Hyphens, blanks, brackets, dots and slashes do not count, in either writing: "[03]
    // 1111.2222" and "03-1111-2222" both come down to 0311112222. What changes the dialing does
    // count, namely the digits, a leading '+', '#' and an extension such as x12 against x13. The
    // case of a letter does not matter, so "w5" equals "W5".
    static const struct {
        const char* entry;
        const char* number;  // UTF-8
        bool is;
    } cases[] = {
        {"03-1111-2222, \"Yamada\", \"\"", "0311112222", true},
        {"03-1111-2222, \"Yamada\", \"\"", "03 1111 2222", true},
        {"03-1111-2222, \"Yamada\", \"\"", "(03) 1111-2222", true},
        {"03-1111-2222, \"Yamada\", \"\"", "[03] 1111.2222", true},
        {"03-1111-2222, \"Yamada\", \"\"", "03/1111/2222", true},
        {"03-1111-2222, \"Yamada\", \"\"", " 03-1111-2222\t", true},
        {"0311112222, \"Yamada\", \"\"", "03-1111-2222", true},
        // full-width digits with the full-width hyphen, the long-vowel mark, the full-width blank and brackets
        {"03-1111-2222, \"Yamada\", \"\"",
         "\xEF\xBC\x90\xEF\xBC\x93\xEF\xBC\x8D\xEF\xBC\x91\xEF\xBC\x91\xEF\xBC\x91\xEF\xBC\x91\xEF\xBC\x8D\xEF\xBC\x92"
         "\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92",
         true},
        {"03-1111-2222, \"Yamada\", \"\"",
         "\xEF\xBC\x88\xEF\xBC\x90\xEF\xBC\x93\xEF\xBC\x89\xEF\xBC\x91\xEF\xBC\x91\xEF\xBC\x91\xEF\xBC\x91\xE3\x83\xBC"
         "\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92\xE3\x80\x80\xEF\xBC\x92",
         true},
        {"+81-3-1111-2222, \"Yamada\", \"\"", "+81 3 1111 2222", true},
        {"+81-3-1111-2222, \"Yamada\", \"\"",
         "\xEF\xBC\x8B\xEF\xBC\x98\xEF\xBC\x91\xEF\xBC\x93\xEF\xBC\x91\xEF\xBC\x91\xEF\xBC\x91\xEF\xBC\x91\xEF\xBC\x92"
         "\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92",
         true},
        {"03-1111-2222w5, \"Yamada\", \"\"", "0311112222W5", true},
        {"03,1111, \"Yamada\", \"\"", "03%1111", true},  // the fax message writes ',' as '%'
        // another number: a digit more, fewer or other, a '+', another dial sign or extension
        {"03-1111-2222, \"Yamada\", \"\"", "03111122220", false},
        {"03-1111-2222, \"Yamada\", \"\"", "031111222", false},
        {"03-1111-2222, \"Yamada\", \"\"", "03-1111-2223", false},
        {"03-1111-2222, \"Yamada\", \"\"", "+0311112222", false},
        {"+81-3-1111-2222, \"Yamada\", \"\"", "81311112222", false},
        {"03-1111-2222, \"Yamada\", \"\"", "0311112222#", false},
        {"03-1111-2222x12, \"Yamada\", \"\"", "03-1111-2222x13", false},
        {"Email: 0311112222", "0311112222", false},
        {"Email: 03-1111-2222, \"Yamada\", \"\"", "0311112222", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " / " + c.number);
        // The table is written in UTF-8, and the conversion gives the function code page 932
        // bytes. The temporary string lives until the comparison is done, so its pointer stays
        // valid during the call.
        EXPECT_EQ(c.is, IsEntryForFaxNumber(c.entry, testenv::Cp932(c.number).c_str()));
    }
}

// A recipient list box as the composer's page has it (sorted, extended selection).
class RecipientList : public ::testing::Test {
protected:
    // The window has no parent, so TearDown must destroy it itself. LBS_SORT matters to the tests:
    // the expected list texts are in sorted order. When the assertion fails, the test body is not
    // run.
    void SetUp() override {
        list_ = CreateWindowA("LISTBOX", "", WS_OVERLAPPED | LBS_SORT | LBS_EXTENDEDSEL | LBS_NOTIFY, 0, 0, 200, 200,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(list_, nullptr);
    }
    void TearDown() override { DestroyWindow(list_); }
    // Goes straight to the list box and past the checks of AddRecipientEntry, so a case can start
    // with any text in the list.
    void Add(const char* text) { SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }
    testenv::TempDir dir_;
    HWND list_ = nullptr;
};

// The steps form one sequence, each working on the list the earlier ones left. A new entry is
// refused when a listed one begins with it, ignoring case. A limit of 0 means none. After the
// fifth step the list holds two entries, so "555-2" is refused at limit 2 and accepted at limit 3.
TEST_F(RecipientList, AddsOnlyNewEntriesWithinTheLimit) {
    static const struct {
        const char* entry;
        int limit;
        bool added;
    } steps[] = {
        {"555-1, \"A\", \"B\"", 0, true},
        {"555-1, \"A\", \"B\"", 0, false},           // the same entry
        {"555-1, \"a\", \"b\"", 0, false},           // the same, other case
        {"555-1, \"A\"", 0, false},                  // the beginning of an entry
        {"Email: x@y\r\nRCPT TO:<z>", 0, true},      // kept up to its line end
        {"Email: x@y", 0, false},
        {"", 0, false},
        {"555-2, \"C\", \"D\"", 2, false},           // the list holds two: the limit is reached
        {"555-2, \"C\", \"D\"", 3, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.entry);
        EXPECT_EQ(AddRecipientEntry(list_, s.entry, s.limit), s.added);
    }
    // "555-2" was added last but is listed second, because the list box sorts.
    EXPECT_EQ(contactstest::ListText(list_), "555-1, \"A\", \"B\"\n555-2, \"C\", \"D\"\nEmail: x@y\n");
}

// The first line is skipped by its position and not by its content: "header only" has a usable
// number there and still adds nothing. In "limit" one entry is listed already, so 222 brings the
// list to two and 333 is refused, which makes the result 1.
TEST_F(RecipientList, ReadsAnExportAndDeletesIt) {
    static const struct {
        const char* name;
        const char* existing;
        int limit;
        const char* file;  // null: no file
        int added;
        const char* list;
    } cases[] = {
        {"two of three have a number", nullptr, 0,
         "First\tLast\tCompany\tFax\r\nJohn\tSmith\tAcme\t555-1234\r\nJane\tDoe\tX\tn/a\r\nMax\tMu\tM\t555-9999\r\n", 2,
         "555-1234, \"John Smith\", \"Acme\"\n555-9999, \"Max Mu\", \"M\"\n"},
        {"header only", nullptr, 0, "555-1234\tA\tB\t555-1234\r\n", 0, ""},
        {"missing file", nullptr, 0, nullptr, 0, ""},
        {"limit", "111, \"X\", \"Y\"", 2, "h\nA\tB\tC\t222\nD\tE\tF\t333\n", 1,
         "111, \"X\", \"Y\"\n222, \"A B\", \"C\"\n"},
        {"already listed, as the beginning of an entry", "555-1234, \"John Smith\", \"Acme\" (office)", 0,
         "h\nJohn\tSmith\tAcme\t555-1234\n", 0, "555-1234, \"John Smith\", \"Acme\" (office)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the fixture's list box, so each must start by emptying it.
        SendMessageA(list_, LB_RESETCONTENT, 0, 0);
        if (c.existing)
            Add(c.existing);
        const std::string path = dir_.File("export.txt");
        // Removes what an earlier case may have left, so that "missing file" really runs without
        // one.
        DeleteFileA(path.c_str());
        if (c.file) {
            ASSERT_TRUE(testenv::WriteFileBytes(path, c.file));
        }
        EXPECT_EQ(ReadContactsOutput(path.c_str(), list_, c.limit), c.added);
        EXPECT_EQ(contactstest::ListText(list_), c.list);
        // Holds for each case, so the file is deleted even when nothing was added or the limit was
        // reached.
        EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

TEST_F(RecipientList, LongExportLinesAreCutAndTheirRestSkipped) {
    const std::string path = dir_.File("export.txt");
    // If the cut-off rest were read as a row of its own, something like "ccc\t555" would give a
    // contact with the number 555 and the result would be 2. The row for 666 shows that reading
    // resumes at the next real line.
    const std::string longLine = "A\tB\t" + std::string(600, 'c') + "\t555\n";
    ASSERT_TRUE(testenv::WriteFileBytes(path, "header\n" + longLine + "D\tE\tF\t666\n"));
    EXPECT_EQ(ReadContactsOutput(path.c_str(), list_, 0), 1);
    // The long line loses its number with the cut (the company repeats as the number: no digit).
    EXPECT_EQ(contactstest::ListText(list_), "666, \"D E\", \"F\"\n");
}

}  // namespace

namespace {

TEST(ContactsMenu, ResourceHoldsTheTwoPicks) {
    // Loaded from the test program's own module, so the menu resource must be linked into it.
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kContactsMenuId));
    ASSERT_NE(menu, nullptr);
    // The loaded menu is a bar whose first item opens the popup with the picks. The popup is null
    // if that item has no submenu, hence the check before its items are read.
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_NE(popup, nullptr);
    char text[128] = "";
    GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
    // GetMenuStringA converts to the system's ANSI code page, so the comparison holds where that
    // is 932.
    EXPECT_EQ(std::string(text), testenv::Cp932("\u9023\u7d61\u5148(&C)"));
    // The separator counts as an item, so the two picks are at positions 0 and 2.
    ASSERT_EQ(GetMenuItemCount(popup), 3);
    EXPECT_EQ(GetMenuItemID(popup, 0), CM_CONTACTS_ADDRESS_BOOK);
    // Other state bits may be set too, so only the separator bit is compared.
    EXPECT_EQ(GetMenuState(popup, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(GetMenuItemID(popup, 2), CM_CONTACTS_VIEWER);
    GetMenuStringA(popup, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_EQ(std::string(text), testenv::Cp932("Pellinor\u9023\u7d61\u5148(&R)"));
    GetMenuStringA(popup, 2, text, sizeof text, MF_BYPOSITION);
    EXPECT_EQ(std::string(text), testenv::Cp932("Vostrel/Outlook\u9023\u7d61\u5148"));
    // Destroys the popup along with the menu, so the popup needs no call of its own.
    DestroyMenu(menu);
}

}  // namespace
