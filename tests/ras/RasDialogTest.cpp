/*
 * Runs the dial window modally against a scripted double of the RAS library and checks the result,
 * the shared dial state, the texts shown and the calls logged. The fixture prepares settings, a
 * parent window and a text-recording hook; a test gives a script and, if needed, steps that run
 * inside the dialog's own message loop. DialStopped separates the failures: it stays false where
 * another attempt may follow and turns true after a cancel or a used-up wait. The dial state is
 * global, so the fixture clears it before and after each test.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "KVClient/foundation/TimeManager.h"
#include "KVClient/foundation/WorkingWindow.h"
#include "KVClient/res/ids_foundation.h"
#include "KVClient/res/ids_ras.h"
#include "KVClient/transport/MainPaneLink.h"
#include "KVClient/transport/RasDialog.h"
#include "KVClient/transport/RasState.h"
#include "foundation/SettingsFixture.h"
#include "owl/Application.h"
#include "ras/RasFake.h"
#include "support/PaneLinkDouble.h"
#include "support/TestEnv.h"

namespace {

constexpr UINT UM_STEP = WM_APP + 20;

using testenv::Cp932;

// The dial window's Japanese texts (string table), as UTF-8: "time left" and "connecting to".
constexpr char kTimeLeft[] = "\xe6\xae\x8b\xe3\x82\x8a\xe6\x99\x82\xe9\x96\x93: ";
constexpr char kConnectingTo[] = " \xe3\x81\xb8\xe6\x8e\xa5\xe7\xb6\x9a\xe4\xb8\xad";

// Every text set into the dial window (its caption) and its two lines, in order, also after the
// window has gone.
struct ShownTexts {
    std::vector<std::string> caption, status, countdown;
};
ShownTexts* shown = nullptr;

// A WH_CALLWNDPROC hook sees a sent message before the window's procedure does, so the record does
// not need the window to live until the test looks.
LRESULT CALLBACK RecordSetText(int code, WPARAM wp, LPARAM lp) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (code == HC_ACTION && shown && m->message == WM_SETTEXT) {
        std::string text = m->lParam ? reinterpret_cast<const char*>(m->lParam) : "";
        char cls[32] = {};
        GetClassNameA(m->hwnd, cls, sizeof(cls));
        // #32770 is the system's window class for dialogs, so this is the caption; the two lines
        // are told apart by control id, and the texts of other windows are dropped.
        if (std::string(cls) == "#32770")
            shown->caption.push_back(text);
        else if (GetDlgCtrlID(m->hwnd) == IDC_RAS_STATUS)
            shown->status.push_back(text);
        else if (GetDlgCtrlID(m->hwnd) == IDC_RAS_COUNTDOWN)
            shown->countdown.push_back(text);
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

// The dial window with test steps: each step runs from the window's own loop after everything
// queued before it (the dial's progress included), then the next one is posted.
class DrivenRasDialog : public RasDialog {
public:
    DrivenRasDialog(OWL::TWindow* parent, std::vector<std::function<void(DrivenRasDialog&)>> steps)
        : RasDialog(parent), steps_(std::move(steps)) {}
    void SetupWindow() override {
        RasDialog::SetupWindow();
        handle = GetHandle();
        if (GetHandle())
            PostMessage(UM_STEP);
    }
    LRESULT EvStep(WPARAM, LPARAM) {
        if (next_ < steps_.size()) {
            // The index moves on before the step's body runs, so a step that pumps messages cannot
            // start itself again. A UM_STEP that finds no step left ends the chain.
            steps_[next_++](*this);
            if (GetHandle())
                PostMessage(UM_STEP);
        }
        return 0;
    }
    void Tick(int times = 1) {
        // Posted, not sent: the ticks are handled one by one after the current step returns. Each
        // stands for five seconds, so twelve use up a wait of 60.
        for (int i = 0; i < times; ++i)
            PostMessage(UM_COUNTDOWN_TICK, 0, 5);
    }
    HWND handle = nullptr;  // kept after the window has gone
    DECLARE_RESPONSE_TABLE(DrivenRasDialog);

private:
    std::vector<std::function<void(DrivenRasDialog&)>> steps_;
    size_t next_ = 0;
};
DEFINE_RESPONSE_TABLE1(DrivenRasDialog, RasDialog)
    EV_MESSAGE(UM_STEP, EvStep),
END_RESPONSE_TABLE;

// Lets the dial's progress drain before the next step.
void Drain(DrivenRasDialog&) {}

class RasDialogRun : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        Put("RAS", "HostProfile", "Office");
        Put("RAS", "WaitForConnect", "60");
        Put("RAS", "MinutesActive", "3");
        Store().SetRasLogonName("tanaka");
        Store().SetRasLogonPassword("pa55word");
        SettingsStore::SetInstance(&Store());
        ClearDialUpState();
        DialStopped = false;
        ASSERT_TRUE(working_.Create());
        SetWorkingWindowHandle(working_.GetHandle());
        shown = &texts_;
        hook_ = SetWindowsHookExA(WH_CALLWNDPROC, RecordSetText, nullptr, GetCurrentThreadId());
    }
    void TearDown() override {
        // The hook goes first and the pointer next, as texts_ dies with the fixture while the
        // global stays. The handle is withdrawn before its window is destroyed, so the shared copy
        // does not outlive it.
        UnhookWindowsHookEx(hook_);
        shown = nullptr;
        SetWorkingWindowHandle(nullptr);
        working_.Destroy();
        SettingsStore::SetInstance(nullptr);
        ClearDialUpState();
        SettingsFixture::TearDown();
    }

    // One dial attempt as the queue flush runs it: a new window, run modally, then deleted.
    int Dial(const std::string& script, std::vector<std::function<void(DrivenRasDialog&)>> steps = {}) {
        rasfake::Start(script);
        return Run(std::move(steps));
    }
    int Run(std::vector<std::function<void(DrivenRasDialog&)>> steps) {
        auto* dialog = new DrivenRasDialog(&working_, std::move(steps));
        // The flag must be up as soon as the object exists, before Execute, and down once it is
        // deleted.
        EXPECT_TRUE(DialWindowOpen);
        int result = dialog->Execute();
        // Copied now, as the object is gone after the delete; tests use the old handle to look for
        // a leftover timer.
        dialogHandle_ = dialog->handle;
        delete dialog;
        EXPECT_FALSE(DialWindowOpen);
        return result;
    }

    std::string LastStatus() const { return texts_.status.empty() ? "<none>" : texts_.status.back(); }

    // Whether the slot of that window and tick is in use (it stays in use).
    bool Armed(HWND window, UINT tick) {
        TimeManager& timers = pane_.timers;
        // Probes by removing: a successful removal proves that the slot was in use, and it is then
        // added again with its interval, 60 for the minute tick and 5 for the countdown.
        if (!timers.RemoveTimer(window, tick))
            return false;
        timers.AddTimer(window, tick, tick == UM_RAS_MINUTE_TICK ? 60 : 5);
        return true;
    }

    OWL::TApplication app_;
    testenv::PaneLinkDouble pane_;
    OWL::TWindow working_{nullptr, "working window"};
    HWND dialogHandle_ = nullptr;
    ShownTexts texts_;
    HHOOK hook_ = nullptr;
};

TEST_F(RasDialogRun, AConnectedDialEndsWithOkAndKeepsTheLine) {
    ASSERT_EQ(Dial("dial=connect"), IDOK);
    EXPECT_TRUE(DialUpEstablished);
    EXPECT_NE(RasConnection, nullptr);
    EXPECT_EQ(MinutesLeft, 3);
    EXPECT_FALSE(DialStopped);
    EXPECT_TRUE(IsEntryConnected("Office"));  // nothing hung it up
    EXPECT_EQ(LastStatus(), "RAS: Session established");
    ASSERT_FALSE(texts_.caption.empty());
    EXPECT_EQ(texts_.caption.back(), Cp932(std::string("Office") + kConnectingTo));
    std::string log = rasfake::Log();
    EXPECT_NE(log.find("dial entry=Office phone= callback= user=tanaka password=pa55word domain=* subentry=0 "
                       "phonebook=(default) options=1 parent=0000000000000000 notifier=ffffffff"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("hangup"), std::string::npos) << log;
    // The minute tick belongs to the working window, because it has to go on after the dial window
    // is deleted; the countdown belongs to the dial window and goes with it.
    EXPECT_TRUE(Armed(working_.GetHandle(), UM_RAS_MINUTE_TICK));
    EXPECT_FALSE(Armed(dialogHandle_, UM_COUNTDOWN_TICK));  // removed with the window
}

// The store's shared buffer holds the password read for the dial only until the records took it.
TEST_F(RasDialogRun, ThePasswordDoesNotStayInTheStoresSharedBuffer) {
    const char* shared = Store().GetRasLogonName();  // every text getter answers in this buffer
    ASSERT_EQ(Dial("dial=connect"), IDOK);
    EXPECT_NE(rasfake::Log().find("password=pa55word"), std::string::npos);
    // Copies the buffer's full size rather than up to the first null byte, so a remainder of the
    // password behind a shorter later text is found too.
    const std::string buffer(shared, SettingsStore::kResultSize);
    EXPECT_EQ(buffer.find("pa55word"), std::string::npos);
}

TEST_F(RasDialogRun, ARasErrorShowsItsTextHangsUpAndLetsTheFlushTryAgain) {
    const struct {
        std::string script;
        const char* status;
    } cases[] = {
        {"dial=fail:678", "RAS: No answer"},
        {"dial=fail:691", "RAS: Authentication failure"},
        {"dial=fail:751", ""},  // a code without a text
        {"dial=fail:1", ""},    // not a RAS code: not the client's string 1 either
        // A phone book whose first entry has a Japanese name ("company line"), then the failing dial.
        {Cp932("entries=\xe4\xbc\x9a\xe7\xa4\xbe\xe5\x9b\x9e\xe7\xb7\x9a,Office;dial=fail:678"), "RAS: No answer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // The cases share one fixture; without this a case could pass on the texts of the one
        // before.
        texts_ = {};
        EXPECT_EQ(Dial(c.script), IDCANCEL);
        EXPECT_FALSE(DialStopped);
        EXPECT_FALSE(DialUpEstablished);
        EXPECT_EQ(RasConnection, nullptr);
        // The error shows as two status texts, the general one and then the code's own: 678 gives
        // "RAS: Error", then "RAS: No answer". The size is asserted first because size() - 2 would
        // wrap around below two entries.
        ASSERT_GE(texts_.status.size(), 2u);
        EXPECT_EQ(texts_.status[texts_.status.size() - 2], "RAS: Error");
        EXPECT_EQ(LastStatus(), c.status);
        EXPECT_NE(rasfake::Log().find("hangup Office"), std::string::npos);
        EXPECT_FALSE(IsEntryConnected("Office"));
    }
}

TEST_F(RasDialogRun, ADialThatNeverCompletesEndsWhenTheWaitIsOver) {
    // Drain lets the dial's progress be handled first. Then twelve ticks of five seconds use up
    // the 60: the first shows 0:55, the eleventh 0:05, and the twelfth shows 0:00 and ends the
    // dial.
    ASSERT_EQ(Dial("dial=pending", {Drain, [](DrivenRasDialog& d) { d.Tick(12); }}), IDCANCEL);
    EXPECT_TRUE(DialStopped);  // no further attempt in this flush
    ASSERT_EQ(texts_.countdown.size(), 12u);
    EXPECT_EQ(texts_.countdown[0], Cp932(kTimeLeft + std::string("0:55")));
    EXPECT_EQ(texts_.countdown[1], Cp932(kTimeLeft + std::string("0:50")));
    EXPECT_EQ(texts_.countdown[10], Cp932(kTimeLeft + std::string("0:05")));
    EXPECT_EQ(texts_.countdown[11], Cp932(kTimeLeft + std::string("0:00")));
    EXPECT_EQ(LastStatus(), "RAS: Connecting device");
    EXPECT_NE(rasfake::Log().find("hangup Office"), std::string::npos);
    EXPECT_FALSE(IsEntryConnected("Office"));
}

TEST_F(RasDialogRun, TheCountdownRunsOnTheTimerServiceUntilTheWindowGoes) {
    bool armed = false;
    // Probed from a step, while the window lives; after the dial the kept handle serves to check
    // that the slot was given back.
    ASSERT_EQ(Dial("dial=pending", {[&](DrivenRasDialog& d) { armed = Armed(d.GetHandle(), UM_COUNTDOWN_TICK); },
                                    [](DrivenRasDialog& d) { d.PostMessage(WM_COMMAND, IDCANCEL); }}),
              IDCANCEL);
    EXPECT_TRUE(armed);
    EXPECT_FALSE(Armed(dialogHandle_, UM_COUNTDOWN_TICK));
}

TEST_F(RasDialogRun, WithNoTimerSlotFreeTheWaitStillEnds) {
    // The countdown cannot be armed and nothing here posts ticks: the window's own timer must end
    // the dial that never completes.
    for (int i = 0; i < TimeManager::SlotCount; ++i)
        pane_.timers.AddTimer(nullptr, WM_NULL, 1000);
    // A wait of one five-second step keeps the real waiting short and leaves 0:00 as the only
    // countdown text.
    Put("RAS", "WaitForConnect", "5");
    ASSERT_EQ(Dial("dial=pending"), IDCANCEL);
    EXPECT_TRUE(DialStopped);
    EXPECT_EQ(texts_.countdown, std::vector<std::string>{Cp932(kTimeLeft + std::string("0:00"))});
    EXPECT_FALSE(IsEntryConnected("Office"));
}

TEST_F(RasDialogRun, NoWaitAtAllEndsAtTheFirstTick) {
    Put("RAS", "WaitForConnect", "0");
    ASSERT_EQ(Dial("dial=pending", {Drain, [](DrivenRasDialog& d) { d.Tick(1); }}), IDCANCEL);
    EXPECT_TRUE(DialStopped);
    EXPECT_EQ(texts_.countdown, std::vector<std::string>{Cp932(kTimeLeft + std::string("0:00"))});
}

TEST_F(RasDialogRun, CancelDuringTheDialHangsUpAndStops) {
    bool openWhileDialling = false;
    bool visible = true;
    int result = Dial("dial=pending", {Drain, [&](DrivenRasDialog& d) {
                                           // Read during the dial, as the flag is down again by
                                           // the time Dial returns.
                                           openWhileDialling = DialWindowOpen;
                                           // The style bits: the working window itself is hidden here.
                                           visible = (d.GetStyle() & WS_VISIBLE) ||
                                                     (GetWindowLongA(d.GetDlgItem(IDC_RAS_STATUS), GWL_STYLE) & WS_VISIBLE);
                                           d.PostMessage(WM_COMMAND, IDCANCEL);
                                       }});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(openWhileDialling);
    EXPECT_FALSE(visible);  // the dial runs without anything on screen
    EXPECT_TRUE(DialStopped);
    EXPECT_EQ(RasConnection, nullptr);
    EXPECT_NE(rasfake::Log().find("hangup Office"), std::string::npos);
    EXPECT_FALSE(IsEntryConnected("Office"));
}

TEST_F(RasDialogRun, ADisconnectOrARefusedDialLetsTheFlushTryAgain) {
    // A dropped dial still sets a status text, a refused one sets none. Both leave DialStopped
    // false, unlike a cancel, so the next attempt is allowed.
    static const struct {
        const char* script;
        const char* status;
    } cases[] = {
        {"dial=drop", "RAS: Disconnect or failed connection attempt"},
        {"dial=refuse:633", "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        texts_ = {};
        EXPECT_EQ(Dial(c.script), IDCANCEL);
        EXPECT_FALSE(DialStopped);
        EXPECT_EQ(RasConnection, nullptr);
        EXPECT_FALSE(DialUpEstablished);
        EXPECT_EQ(LastStatus(), c.status);
    }
}

TEST_F(RasDialogRun, AnEntryConnectedElsewhereIsTakenAsItIs) {
    // The setting says Office and the active entry OFFICE: names are matched ignoring case, so the
    // window answers OK without a dial and takes no handle.
    ASSERT_EQ(Dial("active=OFFICE"), IDOK);
    EXPECT_EQ(rasfake::Log().find("dial"), std::string::npos);
    EXPECT_EQ(RasConnection, nullptr);  // not ours: the idle hang-up leaves it alone
    EXPECT_FALSE(DialUpEstablished);
    EXPECT_TRUE(IsEntryConnected("Office"));
}

TEST_F(RasDialogRun, WithoutTheLibraryTheWindowWaitsOutItsBudget) {
    rasfake::Start("");
    // Start comes first so that the double is loaded and its log can be read later. The pointer is
    // put back before Log, which finds its export through RasLibrary.
    HMODULE library = RasLibrary;
    RasLibrary = nullptr;
    int result = Run({Drain, [](DrivenRasDialog& d) { d.Tick(12); }});
    RasLibrary = library;
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(DialStopped);
    EXPECT_EQ(rasfake::Log(), "");
}

TEST_F(RasDialogRun, TheMinuteTickCountsDownTheConnectedMinutes) {
    Put("RAS", "MinutesActive", "2");
    ASSERT_EQ(Dial("dial=connect"), IDOK);
    // From 2 the count goes to 1, then 0, and stays there. Reaching zero does not stop the tick;
    // HangUpDialUp does, besides ending the line.
    static const int expected[] = {1, 0, 0};
    for (int left : expected) {
        LowerMinutesLeft();
        EXPECT_EQ(MinutesLeft, left);
    }
    ASSERT_TRUE(Armed(working_.GetHandle(), UM_RAS_MINUTE_TICK));
    HangUpDialUp();
    EXPECT_FALSE(IsEntryConnected("Office"));
    EXPECT_FALSE(DialUpEstablished);
    EXPECT_EQ(RasConnection, nullptr);
    EXPECT_FALSE(Armed(working_.GetHandle(), UM_RAS_MINUTE_TICK));
}

}  // namespace
