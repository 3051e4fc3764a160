/*
 * Checks what hanging up does to the active connections and to the shared dial state, with the
 * double's log as evidence. The entry name comes from the settings, so the fixture installs its
 * store as the shared instance before a test and withdraws it afterwards. The tests set the state
 * by hand, as no dial runs here.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "KVClient/transport/RasState.h"
#include "foundation/SettingsFixture.h"
#include "ras/RasFake.h"

namespace {

class DialUpHangUp : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        Put("RAS", "HostProfile", "OFFICE");
        SettingsStore::SetInstance(&Store());
    }
    void TearDown() override {
        SettingsStore::SetInstance(nullptr);
        ClearDialUpState();
        SettingsFixture::TearDown();
    }
};

TEST_F(DialUpHangUp, TheEntryIsConnectedWhateverTheCaseOfItsName) {
    rasfake::Start("active=Home,office");
    EXPECT_TRUE(IsDialUpConnected());
    rasfake::Start("active=Home");
    EXPECT_FALSE(IsDialUpConnected());
    rasfake::Start("active=Office;enum=fail:621");
    EXPECT_FALSE(IsDialUpConnected());
}

TEST_F(DialUpHangUp, EndsEveryConnectionOfTheEntryAndResetsTheState) {
    rasfake::Start("active=Office,Home,OFFICE");
    // A made-up handle: the log below shows that connections are ended by the entry name found in
    // one enumeration, not by this value, which is merely cleared.
    RasConnection = reinterpret_cast<HRASCONN>(0x77);
    DialUpEstablished = true;
    DialWindowOpen = true;
    MinutesLeft = 4;
    HangUpDialUp();
    EXPECT_EQ(rasfake::Log(), "enum\nhangup Office\nhangup OFFICE\n");
    EXPECT_EQ(RasConnection, nullptr);
    EXPECT_FALSE(DialUpEstablished);
    EXPECT_FALSE(DialWindowOpen);
    EXPECT_EQ(MinutesLeft, 0);
    EXPECT_TRUE(IsEntryConnected("Home"));
}

TEST_F(DialUpHangUp, AFailedEnumerationHangsUpNothingButStillResets) {
    rasfake::Start("active=Office;enum=fail:621");
    DialUpEstablished = true;
    MinutesLeft = 2;
    HangUpDialUp();
    EXPECT_EQ(rasfake::Log(), "enum\n");
    EXPECT_FALSE(DialUpEstablished);
    EXPECT_EQ(MinutesLeft, 0);
}

TEST_F(DialUpHangUp, WithoutTheLibraryNothingChanges) {
    rasfake::Start("active=Office");
    // Only the flag says the library is missing; the double stays loaded, so its log and the
    // connection can still be read.
    RasAvailable = false;
    DialUpEstablished = true;
    MinutesLeft = 2;
    HangUpDialUp();
    EXPECT_EQ(rasfake::Log(), "");
    EXPECT_TRUE(DialUpEstablished);
    EXPECT_EQ(MinutesLeft, 2);
    EXPECT_TRUE(IsEntryConnected("Office"));
}

TEST(RasMinuteTick, LowersMinutesLeftToZeroAndNotBelow) {
    MinutesLeft = 2;
    static const int expected[] = {1, 0, 0, 0};
    for (int left : expected) {
        LowerMinutesLeft();
        EXPECT_EQ(MinutesLeft, left);
    }
}

}  // namespace
