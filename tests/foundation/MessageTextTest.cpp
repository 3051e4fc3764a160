/*
 * Checks texts loaded from string resources, formatting with such texts, and who owns a message
 * box. LoadResString returns a shared buffer that the next call overwrites, while FormatResString
 * fills the caller's buffer and returns the length stored. The expected bytes are in code page
 * 932, where a character can take two bytes. The working window is shared state that the last test
 * sets and clears again.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/WorkingWindow.h"
#include "KVClient/res/resource.h"
#include "support/DialogAnswerer.h"

namespace {

// Spelled as bytes, so the comparison does not depend on the encoding of this source.
const char kJapaneseSample[] = "\x95\x5c\x8e\xa6\x83\x65\x83\x58\x83\x67";  // the test-only entry in code page 932
const char kMinutesPrefix[] = "\x8e\x63\x82\xe8\x8e\x9e\x8a\xd4";        // the minutes format up to its colon

TEST(MessageText, LoadResStringGivesCodePage932Bytes) {
    // Stops here in another code page, where the byte comparisons would mean nothing.
    ASSERT_EQ(GetACP(), 932u) << "the tests run in the Japanese code page";
    EXPECT_STREQ(LoadResString(IDS_TESTONLY_JAPANESE), kJapaneseSample);
    EXPECT_STREQ(LoadResString(IDS_APP_CAPTION), "Tolvane");
    EXPECT_STREQ(LoadResString(65000), "");  // no such resource
}

TEST(MessageText, LoadResStringSharesOneBuffer) {
    const char* first = LoadResString(IDS_APP_CAPTION);
    const char* second = LoadResString(IDS_TESTONLY_JAPANESE);
    // Compares the addresses, not the texts.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, kJapaneseSample);  // the first result now holds the second text
}

// A text above 4 GB: a 32-bit argument would lose its upper half.
const char* HighText(const char* text) {
    // MEM_TOP_DOWN asks for the highest free address. The text must fit in 4096 bytes, and the
    // caller releases the block with VirtualFree.
    void* block = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE | MEM_TOP_DOWN, PAGE_READWRITE);
    if (!block)
        return nullptr;
    strcpy(static_cast<char*>(block), text);
    return static_cast<const char*>(block);
}

TEST(MessageText, FormatResString) {
    const char* high = HighText("far");
    ASSERT_NE(high, nullptr);
    ASSERT_GT(reinterpret_cast<uintptr_t>(high), 0xFFFFFFFFull) << "no memory above 4 GB to test with";

    const std::string minutes = std::string(kMinutesPrefix) + ": 3:07";
    static const char kEmpty[] = "";
    // outSize is the size told to FormatResString; the real buffer stays 64 bytes, so an overrun
    // lands where it can be seen.
    struct Case {
        const char* name;
        UINT id;
        size_t outSize;
        std::string expected;
    };
    char out[64];
    const auto check = [&](const Case& c, int length) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::string(out), c.expected);
        EXPECT_EQ(length, static_cast<int>(c.expected.size()));
        // From the given size on, the filler must be intact. With a size of 64 there is nothing
        // left to look at.
        for (size_t i = c.outSize; i < sizeof out; ++i)
            ASSERT_EQ(out[i], '#') << "written past the given size at " << i;
    };
    // Has to run before each call, to wipe the previous text. The filler holds no NUL, so the
    // terminator must come from the call.
    const auto reset = [&] { memset(out, '#', sizeof out); };

    // The format uses the first two arguments and the other three are ignored.
    Case textNumber{"%s %d uses two of five", IDS_TESTONLY_FORMAT_TEXT_NUMBER, sizeof out, "far 42"};
    reset();
    check(textNumber, FormatResString(out, textNumber.outSize, textNumber.id, high, 42, "unused", 7, 8));

    Case negative{"negative number", IDS_TESTONLY_FORMAT_TEXT_NUMBER, sizeof out, "x -5"};
    reset();
    check(negative, FormatResString(out, negative.outSize, negative.id, "x", -5));

    Case japanese{"%ld:%02ld after Japanese text", IDS_TESTONLY_FORMAT_MINUTES, sizeof out, minutes};
    reset();
    check(japanese, FormatResString(out, japanese.outSize, japanese.id, 3L, 7L));

    // A size of 4 leaves three bytes and the NUL, so "far 42" becomes "far" and the returned
    // length is 3, not the full 6.
    Case cut{"cut to the size", IDS_TESTONLY_FORMAT_TEXT_NUMBER, 4, "far"};
    reset();
    check(cut, FormatResString(out, cut.outSize, cut.id, high, 42));

    // Three bytes would fit, but the third is the first half of a character, so it is dropped and
    // the length is 2.
    Case cutDoubleByte{"cut before a split double-byte character", IDS_TESTONLY_FORMAT_MINUTES, 4, "\x8e\x63"};
    reset();
    check(cutDoubleByte, FormatResString(out, cutDoubleByte.outSize, cutDoubleByte.id, 3L, 7L));

    Case missing{"no such resource", 65000, sizeof out, kEmpty};
    reset();
    check(missing, FormatResString(out, missing.outSize, missing.id, 1, 2));

    VirtualFree(const_cast<char*>(high), 0, MEM_RELEASE);
}

TEST(MessageText, AppMessageBoxIsOwnedByTheWorkingWindow) {
    HWND working = CreateWindowA("STATIC", "working", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    HWND other = CreateWindowA("STATIC", "other", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(working, nullptr);
    ASSERT_NE(other, nullptr);
    // The null owner rows need a known start: no working window yet.
    EXPECT_EQ(WorkingWindowHandle(), nullptr);
    SetWorkingWindowHandle(working);

    struct Case {
        const char* name;
        HWND given;
        bool app;
        HWND expectedOwner;
    } cases[] = {
        {"null owner: the working window", nullptr, true, working},
        {"given owner kept", other, true, other},
        {"plain box keeps a null owner", nullptr, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int pressed = 0;
        HWND owner = nullptr;
        {
            // Must exist before the box opens, because the call blocks this thread until the box
            // is closed. The owner is read before the answerer goes out of scope.
            testenv::DialogAnswerer answerer(GetCurrentThreadId());
            pressed = c.app ? AppMessageBox(c.given, "text", "caption", MB_OKCANCEL)
                            : ShowMessageBox(c.given, "text", "caption", MB_OKCANCEL);
            owner = answerer.Owner();
        }
        // The box offers OK as well, so IDCANCEL shows which answer was given.
        EXPECT_EQ(pressed, IDCANCEL);
        EXPECT_EQ(owner, c.expectedOwner);
    }
    // Cleared before the window is destroyed, so no later box gets a dead owner.
    SetWorkingWindowHandle(nullptr);
    DestroyWindow(other);
    DestroyWindow(working);
}

}  // namespace
