#include <gtest/gtest.h>
#include <windows.h>

#include "KVClient/transport/RasState.h"
#include "ras/RasFake.h"

namespace {

TEST(RasState, TheDoubleIsLoadedAndReadsItsScript) {
    rasfake::Start("active=Office");
    EXPECT_TRUE(RasAvailable);
    EXPECT_TRUE(IsEntryConnected("Office"));
    EXPECT_NE(rasfake::Log().find("enum"), std::string::npos);
}

TEST(RasState, EntryNamesAreComparedIgnoringCase) {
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
    EXPECT_EQ(rasfake::Log(), "enum\nhangup Office\nhangup OFFICE\n");
    EXPECT_FALSE(IsEntryConnected("Office"));
    EXPECT_TRUE(IsEntryConnected("Home"));
}

}  // namespace
