/*
 * Checks the loading of the RAS library and the two operations on an entry's connections, the
 * query and the hang-up, against the scripted double. Each test calls Start before it asks
 * anything, so that it works on its own script and not on the connections of an earlier test.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "KVClient/transport/RasState.h"
#include "ras/RasFake.h"
#include "support/TestEnv.h"

namespace {

TEST(RasState, TheDoubleIsLoadedAndReadsItsScript) {
    rasfake::Start("active=Office");
    EXPECT_TRUE(RasAvailable);
    EXPECT_TRUE(IsEntryConnected("Office"));
    EXPECT_NE(rasfake::Log().find("enum"), std::string::npos);
}

// A rasapi32.dll planted beside the program (the first place of the search order) is never taken:
// the library comes from the system folder by its full path.
TEST(RasState, TheLibraryIsLoadedFromTheSystemFolderOnly) {
    char program[MAX_PATH * 2] = "";
    GetModuleFileNameA(nullptr, program, sizeof program);
    std::string planted = program;
    // Cuts the file name but keeps the backslash, leaving the program's folder.
    planted.resize(planted.rfind('\\') + 1);  // an ASCII build path
    planted += "rasapi32.dll";
    ASSERT_TRUE(CopyFileA((testenv::BinaryDir() + "\\tests\\fakes\\rasapi32.dll").c_str(), planted.c_str(), FALSE));
    rasfake::Start("");
    char loaded[MAX_PATH * 2] = "";
    GetModuleFileNameA(RasLibrary, loaded, sizeof loaded);
    char system[MAX_PATH] = "";
    GetSystemDirectoryA(system, sizeof system);
    // Ignores case, as Windows paths do. EXPECT, not ASSERT, so the planted copy is deleted below
    // even when the check fails.
    EXPECT_EQ(lstrcmpiA(loaded, (std::string(system) + "\\rasapi32.dll").c_str()), 0) << loaded;
    DeleteFileA(planted.c_str());
}

TEST(RasState, EntryNamesAreComparedIgnoringCase) {
    // Only whole names match, so Office2 is not Office. A failed enumeration counts as not
    // connected.
    static const struct {
        const char* active;
        const char* entry;
        bool connected;
    } cases[] = {
        {"active=Office", "OFFICE", true},
        {"active=Office", "office", true},
        {"active=Office", "Office2", false},
        {"active=Home,Office", "Office", true},
        {"", "Office", false},
        {"active=Office;enum=fail:610", "Office", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.active) + " / " + c.entry);
        rasfake::Start(c.active);
        EXPECT_EQ(IsEntryConnected(c.entry), c.connected);
    }
}

TEST(RasState, HangUpEndsEveryConnectionOfTheEntryOnly) {
    rasfake::Start("active=Office,Home,OFFICE");
    HangUpEntryConnections("office");
    // The log keeps the names as the active list spells them; both match office, and Home is left
    // alone.
    EXPECT_EQ(rasfake::Log(), "enum\nhangup Office\nhangup OFFICE\n");
    EXPECT_FALSE(IsEntryConnected("Office"));
    EXPECT_TRUE(IsEntryConnected("Home"));
}

}  // namespace
