/*
 * Tests the table that maps page names and indexes to pages, without creating a window. The
 * fixture fills six entries in a fixed order, and the expected numbers in the tests are positions
 * in that order. An entry with a null page is a header: it can be found by name, but Resolve moves
 * on from it to a real page. The later tests cover the limits, which are a full table and names
 * that are too long.
 */
#include <gtest/gtest.h>

#include <string>

#include "KVClient/dialogs/PageTable.h"

namespace {

// Stand-ins for pages: the table only keeps the pointers.
UIDialog* FakePage(int n) { return reinterpret_cast<UIDialog*>(static_cast<uintptr_t>(0x1000 + n * 16)); }

// A leading plus and a null page are independent: entry 4 is a header without a plus, and entry 5
// is a page with one. Adding or moving an entry changes the indexes expected below.
class PageTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.Add(nullptr, "+Compose", false);  // 0: header
        table.Add(FakePage(1), "Recipients", false);
        table.Add(FakePage(2), "Cover Page", true);
        table.Add(nullptr, "+Extras", false);   // 3: header
        table.Add(nullptr, "Nested header", false);
        table.Add(FakePage(5), "+Options", false);
    }
    PageTable table;
};

TEST_F(PageTableTest, FindIgnoresCaseAndLeadingPlus) {
    static const struct {
        const char* name;
        int expected;
    } cases[] = {
        {"recipients", 1},      {"RECIPIENTS", 1}, {"Compose", 0}, {"+compose", 0},
        {"options", 5},         {"+Options", 5},   {"Missing", -1}, {"", -1},
        {"+Recipients", -1},  // the "+" is skipped only where the entry has it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(table.Find(c.name), c.expected);
    }
}

// From a header the search goes forward over any further headers: 3 passes 4 and ends at 5. Slots
// that exist but are not filled, such as 6 and 49, give -1 just like indexes outside the table.
TEST_F(PageTableTest, ResolveSkipsHeadersAndRejectsOutsideTheTable) {
    static const struct {
        int index, expected;
    } cases[] = {
        {0, 1}, {1, 1}, {2, 2}, {3, 5}, {4, 5}, {5, 5},
        {6, -1},   // first free slot
        {-1, -1},  // negative
        {49, -1}, {50, -1}, {1000, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(table.Resolve(c.index), c.expected);
    }
}

TEST_F(PageTableTest, InitialIndexFallsBackToTheFirstPage) {
    EXPECT_EQ(table.InitialIndex("Cover page"), 2);
    EXPECT_EQ(table.InitialIndex("no such page"), 1);
    EXPECT_EQ(table.InitialIndex(""), 1);
    EXPECT_EQ(table.InitialIndex("Extras"), 3);  // a header found by name stays a header
    // With no page to fall back to, the result is 0 and not -1.
    PageTable headersOnly;
    headersOnly.Add(nullptr, "+Only", false);
    EXPECT_EQ(headersOnly.InitialIndex(""), 0);
}

TEST_F(PageTableTest, PreCreateMarksVisitedAndTheTableHoldsFifty) {
    EXPECT_TRUE(table[2].visited);
    EXPECT_TRUE(table[2].preCreate);
    EXPECT_FALSE(table[1].visited);
    EXPECT_EQ(table.Count(), 6);
    for (int i = table.Count(); i < PageTable::kSlots; ++i)
        EXPECT_TRUE(table.Add(FakePage(i), "p", false));
    EXPECT_FALSE(table.Add(FakePage(99), "one too many", false));
    EXPECT_EQ(table.Count(), PageTable::kSlots);
    // The last slot resolves to itself now that it is filled; a refused Add leaves the count and
    // the entries before it as they were.
    EXPECT_EQ(table.Resolve(49), 49);
}

TEST(PageTable, LongNamesAreCut) {
    PageTable table;
    const std::string longName(300, 'x');
    table.Add(FakePage(0), longName.c_str(), false);
    EXPECT_EQ(table[0].name.size(), 256u);
    EXPECT_EQ(PageTable::DisplayName("+Top"), "Top");
    EXPECT_EQ(PageTable::DisplayName("Child"), "Child");
}

// Names longer than 256 bytes are cut between characters, never inside a double-byte one.
TEST(PageTableNames, LongJapaneseNamesAreCutAtACharacter) {
    // The second byte, 0x5c, is also the code of a backslash, so it looks like a character of its
    // own when bytes are read singly.
    const std::string kanji = "\x94\x5c";
    static const struct {
        size_t leadingBytes;
        // With no leading byte, 128 pairs fill the 256 bytes exactly. With one, 127 pairs reach
        // 255, and the next pair would straddle the limit, so it is dropped whole.
        size_t keptBytes;
    } cases[] = {{0, 256}, {1, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leadingBytes);
        std::string name(c.leadingBytes, 'n');
        while (name.size() < 300)
            name += kanji;
        PageTable table;
        ASSERT_TRUE(table.Add(nullptr, name.c_str(), false));
        EXPECT_EQ(table[0].name, name.substr(0, c.keptBytes));
    }
}

}  // namespace
