// The checks of WM_COPYDATA records from other processes, as a table of well-formed and hostile
// records.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "KVClient/app/IntakeRecord.h"

namespace {

// The test keeps its own copies of the three kind numbers, so a change to the numbers the client
// accepts shows up as failing cases.
constexpr ULONG_PTR kFile = 0x12345678;
constexpr ULONG_PTR kPrinted = 0x87654321;
constexpr ULONG_PTR kContact = 11111;

// A null text leaves the returned text unchecked and compares the kind alone.
struct RecordCase {
    const char* name;
    ULONG_PTR kind;
    std::string bytes;
    DWORD count;  // the byte count given; ~0u: the bytes' own size
    IntakeKind expected;
    const char* text;
};

const std::string kPath = "C:\\Users\\me\\doc.txt";
// Built by count, because appending the literal "\0" would add nothing: it reads as an empty C
// string.
const std::string kNul(1, '\0');

// The table is built from kPath and kNul at start-up, so both have to stay defined above it. The
// length cases sit on the limit: with MAX_PATH at 260, 3 + 257 characters are refused and 3 + 256
// = 259 are taken, which leaves room for the NUL. The cases with higher bits need a 64-bit
// ULONG_PTR; sign-extended, the printed kind becomes 0xFFFFFFFF87654321, which must not pass for
// 0x87654321.
const RecordCase kCases[] = {
    {"a file path", kFile, kPath + kNul, ~0u, IntakeKind::File, "C:\\Users\\me\\doc.txt"},
    {"a printed file", kPrinted, kPath + kNul, ~0u, IntakeKind::PrintedFile, "C:\\Users\\me\\doc.txt"},
    {"a contact", kContact, "555-1, \"Bob\", \"Acme\"" + kNul, ~0u, IntakeKind::Contact, "555-1, \"Bob\", \"Acme\""},
    {"a NUL before the end: the text ends there", kFile, "C:\\a.txt" + kNul + "junk", ~0u, IntakeKind::File,
     "C:\\a.txt"},
    {"a kanji path (trail byte 0x5C)", kFile, "C:\\\x95\x5c.txt" + kNul, ~0u, IntakeKind::File, "C:\\\x95\x5c.txt"},
    {"no NUL", kFile, kPath, ~0u, IntakeKind::Refused, ""},
    {"a count that cuts off the NUL", kFile, kPath + kNul, static_cast<DWORD>(kPath.size()), IntakeKind::Refused, ""},
    {"a count of zero", kFile, kPath + kNul, 0, IntakeKind::Refused, ""},
    {"an empty text", kFile, kNul, ~0u, IntakeKind::Refused, ""},
    {"CR LF inside a contact", kContact, "555-1\r\nCOMMENTS: injected" + kNul, ~0u, IntakeKind::Refused, ""},
    {"LF inside a path", kFile, "C:\\a\n.txt" + kNul, ~0u, IntakeKind::Refused, ""},
    {"a tab inside a path", kPrinted, "C:\\a\t.txt" + kNul, ~0u, IntakeKind::Refused, ""},
    {"an escape inside a contact", kContact, "555\x1b" + kNul, ~0u, IntakeKind::Refused, ""},
    {"an unknown kind", 42, kPath + kNul, ~0u, IntakeKind::Refused, ""},
    {"a known kind with higher bits set", (static_cast<ULONG_PTR>(1) << 32) | kFile, kPath + kNul, ~0u,
     IntakeKind::Refused, ""},
    {"the printed kind sign-extended", static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<int>(kPrinted))),
     kPath + kNul, ~0u, IntakeKind::Refused, ""},
    {"a path of MAX_PATH characters", kFile, "C:\\" + std::string(MAX_PATH - 3, 'a') + kNul, ~0u,
     IntakeKind::Refused, ""},
    {"a path of MAX_PATH - 1 characters", kFile, "C:\\" + std::string(MAX_PATH - 4, 'a') + kNul, ~0u,
     IntakeKind::File, nullptr},
    {"a huge contact without NUL", kContact, std::string(1 << 20, 'x'), ~0u, IntakeKind::Refused, ""},
};

TEST(IntakeRecords, OnlyWellFormedRecordsAreTaken) {
    for (const RecordCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The count is passed apart from the bytes, so a case can claim fewer than it holds. A
        // count of kPath.size() leaves the NUL just outside, and the record must be refused though
        // the NUL is there in memory.
        const DWORD count = c.count == ~0u ? static_cast<DWORD>(c.bytes.size()) : c.count;
        const IntakeRecord record = CheckIntakeRecord(c.kind, c.bytes.data(), count);
        EXPECT_EQ(c.expected, record.Kind);
        if (c.text) {
            EXPECT_EQ(c.text, record.Text);
        }
    }
    // A null pointer with a count of 10 must be refused before anything is read through it.
    EXPECT_EQ(IntakeKind::Refused, CheckIntakeRecord(kFile, nullptr, 10).Kind) << "no data";
}

}  // namespace
