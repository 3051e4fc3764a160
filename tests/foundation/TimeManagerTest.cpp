/*
 * Tests a timer service that holds slots of window, message and period and posts the message to
 * the window whenever the period has passed. The fixture creates the manager and two target
 * windows; Tick then plays one second by sending WM_TIMER, and Posted takes the resulting messages
 * out of the queue. The real one-second timer is also set, but nothing in the fixture dispatches
 * its messages, so the counts depend on Tick alone. The failure to set a timer ends the process
 * and is therefore tested in a child process.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/TimeManager.h"
#include "KVClient/res/resource.h"
#include "support/DialogAnswerer.h"

namespace {

// Drives the TimeManager with WM_TIMER directly and collects what it posted to plain windows.
class TimeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(manager.Create());
        first = MakeTarget();
        second = MakeTarget();
    }
    void TearDown() override {
        // A test may have destroyed a target itself, and a failed SetUp leaves them null; IsWindow
        // skips both.
        for (HWND w : {first, second})
            if (IsWindow(w))
                DestroyWindow(w);
    }
    // Message-only windows have a queue to post to but are not shown and get no broadcasts.
    static HWND MakeTarget() { return CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr); }

    // Sent, not posted: the pass over the slots is finished when this returns, and its posts are
    // already waiting.
    void Tick(WPARAM timerId = TimeManager::IDT_TIMEMANAGER) { manager.SendMessage(WM_TIMER, timerId); }

    // The lParams of the ticks of `message` waiting for `window`.
    static std::vector<LPARAM> Posted(HWND window, UINT message) {
        std::vector<LPARAM> got;
        MSG msg;
        // Filtered by window and by this one message, so other ticks stay queued for a later
        // check; those taken are removed and not counted twice.
        while (PeekMessageA(&msg, window, message, message, PM_REMOVE))
            got.push_back(msg.lParam);
        return got;
    }

    TimeManager manager{nullptr, IDD_TIMEMANAGER};
    HWND first = nullptr;
    HWND second = nullptr;
};

TEST_F(TimeManagerTest, HiddenWindowWithItsOneSecondTimer) {
    EXPECT_FALSE(manager.IsWindowVisible());
    // KillTimer succeeds only for an existing timer, which makes it the test for one; it also
    // stops it, so Start has to set it again.
    EXPECT_TRUE(KillTimer(manager.GetHandle(), TimeManager::IDT_TIMEMANAGER)) << "timer 808 was set";
    manager.Start();  // a second start re-arms the same timer and leaves no slot in use
    EXPECT_TRUE(KillTimer(manager.GetHandle(), TimeManager::IDT_TIMEMANAGER));
}

TEST_F(TimeManagerTest, PostsEveryPeriodWithThePeriodInLParam) {
    ASSERT_EQ(manager.AddTimer(first, UM_HOUSEKEEPING_TICK, 5), 1);
    std::vector<int> postedAt;
    for (int tick = 1; tick <= 15; ++tick) {
        Tick(tick % 2 ? TimeManager::IDT_TIMEMANAGER : 1234);  // any timer id advances the slots
        // Emptied after each tick, so the tick number tells when a message was posted.
        for (LPARAM lp : Posted(first, UM_HOUSEKEEPING_TICK)) {
            EXPECT_EQ(lp, 5);
            postedAt.push_back(tick);
        }
    }
    EXPECT_EQ(postedAt, (std::vector<int>{5, 10, 15}));
}

TEST_F(TimeManagerTest, PeriodZeroOrLessPostsEverySecond) {
    manager.AddTimer(first, UM_CONNECT_TICK, 0);
    manager.AddTimer(second, UM_CONNECT_TICK, -3);
    Tick();
    Tick();
    // The period arrives as it was registered, not raised to 1.
    EXPECT_EQ(Posted(first, UM_CONNECT_TICK), (std::vector<LPARAM>{0, 0}));
    EXPECT_EQ(Posted(second, UM_CONNECT_TICK), (std::vector<LPARAM>{-3, -3}));
}

TEST_F(TimeManagerTest, RemoveTakesEveryDuplicateAndOnlyThose) {
    manager.AddTimer(first, UM_CONNECT_TICK, 1);
    manager.AddTimer(first, UM_CONNECT_TICK, 1);
    manager.AddTimer(first, UM_PROTOCOL_TICK, 1);
    manager.AddTimer(second, UM_CONNECT_TICK, 1);
    Tick();
    EXPECT_EQ(Posted(first, UM_CONNECT_TICK).size(), 2u) << "a duplicate registration posts twice";
    // One call clears both duplicates, so the next has nothing to remove.
    EXPECT_TRUE(manager.RemoveTimer(first, UM_CONNECT_TICK));
    EXPECT_FALSE(manager.RemoveTimer(first, UM_CONNECT_TICK));
    Tick();
    EXPECT_TRUE(Posted(first, UM_CONNECT_TICK).empty());
    // The first tick's message was not fetched above, so one from each of the two ticks is
    // waiting.
    EXPECT_EQ(Posted(first, UM_PROTOCOL_TICK).size(), 2u);
    EXPECT_EQ(Posted(second, UM_CONNECT_TICK).size(), 2u);
}

TEST_F(TimeManagerTest, SlotsRunOutAtFortyAndADeadWindowKeepsItsSlot) {
    ASSERT_EQ(manager.AddTimer(first, UM_FLUSH_TICK, 1), 1);
    DestroyWindow(first);
    Tick();  // nothing to post to, yet the slot stays taken
    // Starts at 1 because the dead window holds the first slot: 1 + 39 = 40.
    for (int i = 1; i < TimeManager::SlotCount; ++i)
        ASSERT_EQ(manager.AddTimer(second, UM_COUNTDOWN_TICK, 1), 1) << i;
    EXPECT_EQ(manager.AddTimer(second, UM_TRAY_RETRY_TICK, 1), 0);
    Tick();
    EXPECT_EQ(Posted(second, UM_COUNTDOWN_TICK).size(), 39u);
    EXPECT_TRUE(Posted(second, UM_TRAY_RETRY_TICK).empty()) << "the 41st registration changed nothing";
    EXPECT_TRUE(manager.RemoveTimer(first, UM_FLUSH_TICK)) << "the dead window's slot was still in use";
    EXPECT_EQ(manager.AddTimer(second, UM_TRAY_RETRY_TICK, 1), 1);
}

TEST_F(TimeManagerTest, AHandlerMayChangeSlotsFreely) {
    // The ticks are posted, so a handler that removes slots runs after the pass, not inside it.
    manager.AddTimer(first, UM_COUNTDOWN_TICK, 1);
    manager.AddTimer(second, UM_COUNTDOWN_TICK, 1);
    Tick();
    // Removing a slot does not take back a tick already posted, so a window can still receive one
    // after RemoveTimer.
    manager.RemoveTimer(first, UM_COUNTDOWN_TICK);
    manager.RemoveTimer(second, UM_COUNTDOWN_TICK);
    EXPECT_EQ(Posted(first, UM_COUNTDOWN_TICK).size(), 1u);
    EXPECT_EQ(Posted(second, UM_COUNTDOWN_TICK).size(), 1u);
}

// Called for each child of the box; found carries the address of the caller's bool. TRUE keeps the
// enumeration going.
BOOL CALLBACK FindFailureText(HWND child, LPARAM found) {
    char text[256] = {};
    GetWindowTextA(child, text, sizeof text);
    if (lstrcmpA(text, "Failed to set timer.  Try loading Tolvane again.  If that fails you need to reboot your "
                       "machine.") == 0)
        *reinterpret_cast<bool*>(found) = true;
    return TRUE;
}

// Without a window the timer cannot be set: the user is told and the process ends with a failure
// code. A box with another text or caption ends the process with 3 instead.
void StartWithoutWindow() {
    // Must exist before Start, because the message box blocks this thread until it is answered.
    testenv::DialogAnswerer answer(GetCurrentThreadId(), [](HWND box) {
        bool found = false;
        EnumChildWindows(box, FindFailureText, reinterpret_cast<LPARAM>(&found));
        char caption[64] = {};
        GetWindowTextA(box, caption, sizeof caption);
        // Two empty captions would compare equal, so an empty one is refused as well.
        if (!found || lstrcmpA(caption, LoadResString(IDS_PROGRAM_INFORMATION)) != 0 || !caption[0])
            TerminateProcess(GetCurrentProcess(), 3);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    // Create is not called, so there is no window for the timer.
    TimeManager manager(nullptr, IDD_TIMEMANAGER);
    manager.Start();
}

TEST(TimeManagerDeathTest, TimerFailureEndsTheProcessWithAFailureCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Code 1 is the expected end, 3 means the box was wrong, and a return from Start counts as a
    // failure to die.
    EXPECT_EXIT(StartWithoutWindow(), ::testing::ExitedWithCode(1), "");
}

}  // namespace
