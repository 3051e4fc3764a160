/*
 * Verifies how CallRasDial fills the dial records and what it leaves in them, without dialing.
 * RecordingDial stands in for RasDialA and copies its arguments into the global seen during the
 * call; the test then compares that copy with the caller's records after the return. The
 * difference matters for the password, which must be present during the call and gone afterwards.
 * The other tests cover the cutting of long texts and the record sizes.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "KVClient/transport/RasDialCall.h"

namespace {

// What a RasDialA saw while it ran.
struct Seen {
    // Held by value, because a pointer to the caller's record would show the password already
    // wiped.
    RasDialParamsRecord params;
    RASDIALEXTENSIONS extensions;
    std::string phonebook;
    DWORD notifierType;
    LPVOID notifier;
};
// Global because RecordingDial is a plain function and has no other way to reach the test's data.
Seen seen;

DWORD WINAPI RecordingDial(RASDIALEXTENSIONS* extensions, LPCSTR phonebook, RasDialParamsRecord* params,
                           DWORD notifierType, LPVOID notifier, HRASCONN* connection) {
    seen.params = *params;
    seen.extensions = *extensions;
    seen.phonebook = phonebook ? phonebook : "(default)";
    seen.notifierType = notifierType;
    seen.notifier = notifier;
    *connection = reinterpret_cast<HRASCONN>(0x42);
    // 0 is the success code of RasDialA, so this covers the wipe after a dial that was accepted.
    return 0;
}

// Looks at each byte, since a string comparison would accept a field whose first byte alone was
// cleared.
bool AllZero(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i])
            return false;
    return true;
}

TEST(RasDialCall, FillsTheRecordsAndWipesThePasswordWhenTheCallReturns) {
    RasDialRecords records;
    records.SetEntry("Office");
    records.SetUserName("tanaka");
    records.SetPassword("s3cret");
    HRASCONN connection = nullptr;
    HWND window = reinterpret_cast<HWND>(0x1234);
    ASSERT_EQ(CallRasDial(RecordingDial, records, window, &connection), 0u);

    EXPECT_EQ(connection, reinterpret_cast<HRASCONN>(0x42));
    EXPECT_EQ(seen.params.dwSize, sizeof(RasDialParamsRecord));
    EXPECT_STREQ(seen.params.szEntryName, "Office");
    EXPECT_STREQ(seen.params.szPhoneNumber, "");
    EXPECT_STREQ(seen.params.szCallbackNumber, "");
    EXPECT_STREQ(seen.params.szUserName, "tanaka");
    EXPECT_STREQ(seen.params.szPassword, "s3cret");
    // No setter was called for the domain; this is the value that the records start with.
    EXPECT_STREQ(seen.params.szDomain, "*");
    EXPECT_EQ(seen.params.dwSubEntry, 0u);
    EXPECT_EQ(seen.params.dwCallbackId, 0u);
    EXPECT_EQ(seen.extensions.dwSize, sizeof(RASDIALEXTENSIONS));
    EXPECT_EQ(seen.extensions.dwfOptions, static_cast<DWORD>(RDEOPT_UsePrefixSuffix));
    EXPECT_EQ(seen.extensions.hwndParent, nullptr);
    EXPECT_EQ(seen.extensions.RasEapInfo.dwSizeofEapInfo, 0u);
    EXPECT_EQ(seen.phonebook, "(default)");
    EXPECT_EQ(seen.notifierType, 0xFFFFFFFFu);
    // The window goes in as the notifier, not as the parent in the extensions. Type 0xFFFFFFFF
    // tells RasDialA that the notifier is a window handle.
    EXPECT_EQ(seen.notifier, window);

    EXPECT_TRUE(AllZero(records.params.szPassword, sizeof(records.params.szPassword)));
    EXPECT_STREQ(records.params.szUserName, "tanaka");
}

// Of 400 characters 256 remain, and the text must still end with a null, because the comparison
// reads up to it. A null password becomes an empty text.
TEST(RasDialCall, LongTextsAreCutToTheirFields) {
    RasDialRecords records;
    std::string longText(400, 'x');
    records.SetEntry(longText.c_str());
    records.SetUserName(longText.c_str());
    records.SetPassword(nullptr);
    EXPECT_EQ(std::string(records.params.szEntryName), std::string(256, 'x'));
    EXPECT_EQ(std::string(records.params.szUserName), std::string(256, 'x'));
    EXPECT_STREQ(records.params.szPassword, "");
    EXPECT_STREQ(records.params.szDomain, "*");
}

TEST(RasDialCall, RecordSizesAreThoseOfThisPlatform) {
    // The 32-bit figures are 692, 1060 and 28 bytes; on x86_64 the same layouts measure these.
    EXPECT_EQ(sizeof(RasConnRecord), 696u);
    // 1060 to 1064 is the 4 bytes that one pointer-sized member gains when it grows from 4 to 8;
    // 28 to 44 below is 16, as for four such members.
    EXPECT_EQ(sizeof(RasDialParamsRecord), 1064u);
    EXPECT_EQ(sizeof(RASDIALEXTENSIONS), 44u);
}

}  // namespace
