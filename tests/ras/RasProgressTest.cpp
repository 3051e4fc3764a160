/*
 * Checks the parts of the dial's progress that need neither a window nor a RAS library: the
 * mapping from a connection state or an error code to a string id, and the countdown's arithmetic.
 * An id of 0 stands for no text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KVClient/res/ids_ras.h"
#include "KVClient/transport/RasApi.h"
#include "KVClient/transport/RasProgress.h"

namespace {

TEST(RasProgress, StatusTextPerConnectionState) {
    // The ids do not follow the order of the states: RASCS_AuthNotify has 2610, while its
    // neighbours here have 2605 and 2606.
    static const struct {
        WPARAM state;
        UINT id;
    } cases[] = {
        {RASCS_OpenPort, 2601},       {RASCS_PortOpened, 2602},      {RASCS_ConnectDevice, 2603},
        {RASCS_DeviceConnected, 2604}, {RASCS_Authenticate, 2605},    {RASCS_AuthNotify, 2610},
        {RASCS_AuthRetry, 2606},      {RASCS_AuthProject, 2607},     {RASCS_AuthLinkSpeed, 2608},
        {RASCS_Authenticated, 2609},  {RASCS_LogonNetwork, 2611},    {RASCS_Connected, 2612},
        {RASCS_Disconnected, 2613},   {RASCS_AllDevicesConnected, 0}, {RASCS_AuthCallback, 0},
        {RASCS_Interactive, 0},       {0x2002, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(RasStatusTextId(c.state), c.id);
    }
}

TEST(RasProgress, ErrorTextsOnlyForRasErrorCodes) {
    // Both ends of the range are tried: 601 and 750 are their own string ids, while 600 and 751
    // give 0.
    static const struct {
        LPARAM error;
        UINT id;
    } cases[] = {
        {601, 601}, {678, 678}, {750, 750}, {600, 0}, {751, 0}, {1, 0}, {87, 0},
        {0x10000 + 678, 0},  // would load string 678 if cut to 16 bits
        {-678, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(RasErrorTextId(c.error), c.id);
    }
}

// The countdown line after each tick, as minutes:seconds, until the wait is over.
std::vector<std::string> CountDown(int budget) {
    RasCountdown countdown{budget};
    std::vector<std::string> shown;
    // The bound makes a countdown that does not end fail on its length instead of hanging the
    // test.
    for (int i = 0; i < 100; ++i) {
        bool over = countdown.Tick();
        char line[32];
        wsprintfA(line, "%ld:%02ld", countdown.Minutes(), countdown.Seconds());
        shown.push_back(line);
        if (over)
            break;
    }
    return shown;
}

TEST(RasProgress, CountdownShowsTheWaitLeftAndEndsAtZero) {
    std::vector<std::string> sixty = CountDown(60);
    ASSERT_EQ(sixty.size(), 12u);  // the twelfth tick ends the wait
    EXPECT_EQ(sixty[0], "0:55");
    EXPECT_EQ(sixty[1], "0:50");
    EXPECT_EQ(sixty[11], "0:00");

    // Each tick takes five seconds: 125 needs 25 ticks and shows 2:00 first, 7 goes to 2 and then
    // below zero. A budget of zero or less still takes one tick to end.
    static const struct {
        int budget;
        size_t ticks;
        const char* first;
    } cases[] = {
        {125, 25, "2:00"},
        {7, 2, "0:02"},   // the second tick goes below zero: shown as 0:00
        {5, 1, "0:00"},
        {0, 1, "0:00"},
        {-30, 1, "0:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.budget);
        std::vector<std::string> shown = CountDown(c.budget);
        EXPECT_EQ(shown.size(), c.ticks);
        EXPECT_EQ(shown.front(), c.first);
        EXPECT_EQ(shown.back(), "0:00");
    }
}

}  // namespace
