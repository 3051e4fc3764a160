/*
 * Feeds the launcher's decisions with tables of inputs and compares the plain values that come
 * back, without starting a program or touching a file. Most tests loop over a local table and name
 * the current row with SCOPED_TRACE, so a new case is one more row. Where a function can refuse,
 * the refusal is turned into a marker text, so a single comparison covers both the result and the
 * refusal.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "KVLaunch/LaunchLogic.h"

namespace {

// Gives words so that a mismatch prints readably; "?" equals no expected word, so an unknown value
// fails its row.
const char* NameOf(LaunchCommand command) {
    switch (command) {
    case LaunchCommand::Start: return "start";
    case LaunchCommand::Refresh: return "refresh";
    case LaunchCommand::Stop: return "stop";
    }
    return "?";
}

TEST(LaunchLogic, FirstArgumentIsACommandWhenItHoldsTheWord) {
    static const struct {
        const char* argument;
        const char* expected;
    } cases[] = {
        {nullptr, "start"},
        {"", "start"},
        {"refresh", "refresh"},
        {"ReFrEsH", "refresh"},
        {"/REFRESH-now", "refresh"},
        {"STOP", "stop"},
        {"-stopped", "stop"},
        {"stoprefresh", "refresh"},  // both words: refresh wins
        {"sto", "start"},
        {"refres", "start"},
        {"start", "start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument ? c.argument : "(no argument)");
        EXPECT_STREQ(NameOf(CommandOf(c.argument)), c.expected);
    }
}

// Case does not matter, and nothing is trimmed or compared as a whole word: "Yikes" is true for
// its Y, while " Yes" is false for its leading space and "on" for its o.
TEST(LaunchLogic, IniTruthLooksAtTheFirstCharacterOnly) {
    static const struct {
        const char* value;
        bool expected;
    } cases[] = {
        {"Yes", true}, {"yes", true}, {"True", true}, {"t", true}, {"1", true}, {"Yikes", true},
        {"No", false}, {"", false}, {"0", false}, {" Yes", false}, {"on", false}, {"F", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(IniTruth(c.value), c.expected);
    }
}

// GetModuleFileNameA reports the length without the terminator, or the full buffer size when it
// had to cut. So 22 characters in 23 bytes are whole, but a reported 22 in 22 bytes means a cut
// path and is refused.
TEST(LaunchLogic, ModuleDirectoryRefusesATruncatedPath) {
    static const struct {
        const char* name;
        const char* path;
        std::size_t length;  // what GetModuleFileNameA reported
        std::size_t size;    // the buffer it was given
        const char* expected;  // null: refused
    } cases[] = {
        {"plain", "C:\\Server\\KVLaunch.exe", 22, 260, "C:\\Server"},
        {"drive root", "C:\\KVLaunch.exe", 15, 260, "C:"},
        {"just fits", "C:\\Server\\KVLaunch.exe", 22, 23, "C:\\Server"},
        {"filled the buffer: cut", "C:\\Server\\KVLaunch.ex", 22, 22, nullptr},
        {"failed", "", 0, 260, nullptr},
        {"no folder", "KVLaunch.exe", 12, 260, nullptr},
        // The second byte of the last character is a backslash (code page 932).
        {"double-byte folder", "C:\\\x95\x5c\\K.exe", 11, 260, "C:\\\x95\x5c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[300] = {};
        // The terminator is not copied; the zeroed buffer supplies it. ModuleDirectory then
        // shortens the path in this same buffer.
        std::memcpy(buffer, c.path, std::strlen(c.path));
        const bool ok = ModuleDirectory(buffer, c.length, c.size);
        EXPECT_EQ(ok ? std::string(buffer) : std::string("(refused)"), c.expected ? c.expected : "(refused)");
    }
}

// The size must cover the folder, a backslash, the file name and the terminator: "C:\A" with
// "Pellinor.ini" needs 4 + 1 + 12 + 1 = 18 bytes, and "C:\AB" needs 19, one too many.
TEST(LaunchLogic, JoinPathNeverWritesBeyondItsBuffer) {
    static const struct {
        const char* name;
        std::size_t size;
        const char* dir;
        const char* file;
        const char* expected;  // null: does not fit
    } cases[] = {
        {"plain", 260, "C:\\Server", "KVEngine.exe", "C:\\Server\\KVEngine.exe"},
        {"exactly fits", 18, "C:\\A", "Pellinor.ini", "C:\\A\\Pellinor.ini"},
        {"one byte short", 18, "C:\\AB", "Pellinor.ini", nullptr},
        {"empty buffer", 0, "C:", "KVAdmin.exe", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[64];
        // The filler makes a stray write visible: with a size of 18, bytes 18 to 63 must still be
        // 'x' afterwards.
        std::memset(buffer, 'x', sizeof buffer);
        const bool ok = JoinPath(buffer, c.size, c.dir, c.file);
        EXPECT_EQ(ok ? std::string(buffer) : std::string("(does not fit)"),
                  c.expected ? c.expected : "(does not fit)");
        // A refusal leaves an empty string, except at size 0, where not even a terminator may be
        // written.
        if (!ok && c.size > 0) {
            EXPECT_EQ(buffer[0], '\0');
        }
        for (std::size_t i = c.size; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], 'x') << "written at " << i;
    }
}

// The names are spelled out because KVLaunchRunTest.cpp creates events under the same literal
// texts; a changed name must change in both places.
TEST(LaunchLogic, EventNamesByIdAndNothingOutsideTheTable) {
    EXPECT_STREQ(GetLaunchEventName(1), "Global\\KVEvent: Engine Active");
    EXPECT_STREQ(GetLaunchEventName(2), "Global\\KVEvent: Engine Shutdown");
    EXPECT_STREQ(GetLaunchEventName(3), "Global\\KVEvent: Engine ReInitialize");
    EXPECT_STREQ(GetLaunchEventName(4), "Global\\KVEvent: Admin Active");
    EXPECT_STREQ(GetLaunchEventName(5), "Global\\KVEvent: Admin Shutdown");
    EXPECT_EQ(GetLaunchEventName(0), nullptr);
    EXPECT_EQ(GetLaunchEventName(6), nullptr);
}

}  // namespace
