/*
 * Drives one dial through window messages, with the outcome left in the shared dial-up state.
 * SetupWindow starts the countdown and posts UM_START_DIAL; StartDial begins the dial, and
 * OnDialEvent then follows it. Close is the common way out without a connection: it hangs up and
 * sets DialStopped, so a handler that wants to allow another try must clear the flag after calling
 * it. A connected line ends the window through CloseWindow(IDOK) instead, because Close would hang
 * it up.
 */
#include "KVClient/transport/RasDialog.h"

#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/foundation/TimeManager.h"
#include "KVClient/foundation/WindowPlacement.h"
#include "KVClient/foundation/WorkingWindow.h"
#include "KVClient/transport/RasDialCall.h"
#include "KVClient/transport/RasState.h"

namespace {

// The window's own timer, used only when the countdown cannot be armed at the timer service: the
// wait must end even then, or a dial that never completes would hold the client for good.
constexpr UINT_PTR kFallbackTimer = 1;

}  // namespace

DEFINE_RESPONSE_TABLE1(RasDialog, OWL::TDialog)
    EV_COMMAND(IDCANCEL, Close),
    EV_MESSAGE(UM_COUNTDOWN_TICK, EvCountdownTick),
    EV_MESSAGE(UM_START_DIAL, StartDial),
    EV_REGISTERED("RasDialEvent", OnDialEvent),
    EV_MESSAGE(WM_TIMER, EvTimer),
END_RESPONSE_TABLE;

RasDialog::RasDialog(OWL::TWindow* parent, int resourceId)
    : TDialog(parent, resourceId),
      status_(new OWL::TStatic(this, IDC_RAS_STATUS)),
      countdownLine_(new OWL::TStatic(this, IDC_RAS_COUNTDOWN)) {
    DialWindowOpen = true;
}

RasDialog::~RasDialog() {
    Destroy(IDCANCEL);
    TimeManager* timers = DialUpTimers();
    // window_ still names the handle the tick was registered with, although Destroy has already
    // run; it is null when SetupWindow never ran.
    if (timers && window_)
        timers->RemoveTimer(window_, UM_COUNTDOWN_TICK);
    // The statics are children of this window object and go with it.
    DialWindowOpen = false;
}

void RasDialog::SetupWindow() {
    TDialog::SetupWindow();
    CenterOverParent(GetHandle());
    SettingsStore* store = SettingsStore::InstanceOrNull();
    // Without a store the wait is 60 seconds, which is 12 ticks of 5.
    countdown_.budget = store ? store->GetWaitForConnect() : 60;
    window_ = GetHandle();
    if (!ArmCountdown())
        SetTimer(kFallbackTimer, RasCountdown::kTickSeconds * 1000);

    if (DialUpEstablished || RasConnection)
        return;
    // The entry is already up without a dial of ours: the window ends with IDOK, and RasConnection
    // and DialUpEstablished stay unset.
    if (IsDialUpConnected()) {
        CloseWindow(IDOK);
        return;
    }
    char entry[256] = {};
    if (store)
        CopyCut(entry, store->GetHostProfile());
    char caption[1024];
    FormatResString(caption, sizeof(caption), IDS_RAS_CONNECTING_TO, entry);
    SetCaption(caption);
    UpdateWindow();
    PostMessage(UM_START_DIAL);
}

LRESULT RasDialog::StartDial(WPARAM, LPARAM) {
    auto dial = RasFunction<RasDialAFn>("RasDialA");
    if (!dial)
        return 0;  // the countdown ends the window
    RasDialRecords records;
    if (SettingsStore* store = SettingsStore::InstanceOrNull()) {
        // Each getter's result lives in the store's shared buffer only until the next call.
        records.SetEntry(store->GetHostProfile());
        records.SetUserName(store->GetRasLogonName());
        records.SetPassword(store->GetRasLogonPassword());
        store->WipeSharedResult();  // the records hold the only copy, wiped after the call
    }
    RasConnection = nullptr;
    DialUpEstablished = false;
    DialStopped = false;
    // With a window to notify, RasDialA returns while the dial is still under way. Zero only means
    // that it has started; the outcome arrives in OnDialEvent.
    if (CallRasDial(dial, records, GetHandle(), &RasConnection) != 0) {
        Close();
        DialStopped = false;
    }
    return 0;
}

LRESULT RasDialog::OnDialEvent(WPARAM state, LPARAM error) {
    if (error != 0) {
        SetStatusText(LoadResString(IDS_RAS_ERROR));
        // A code without a text of its own leaves the status line empty.
        UINT text = RasErrorTextId(error);
        SetStatusText(text ? LoadResString(text) : "");
        Close();
        DialStopped = false;
        return 1;
    }
    if (UINT text = RasStatusTextId(state))
        SetStatusText(LoadResString(text));
    if (state == RASCS_Connected) {
        DialUpEstablished = true;
        SettingsStore* store = SettingsStore::InstanceOrNull();
        MinutesLeft = store ? store->GetMinutesActive() : 0;
        TimeManager* timers = DialUpTimers();
        // The minute tick goes to the working window, not to this one, because it must go on after
        // the dialog has closed.
        if (timers && WorkingWindowHandle())
            timers->AddTimer(WorkingWindowHandle(), UM_RAS_MINUTE_TICK, 60);
        Sleep(2000);  // let the line settle before the first session uses it
        CloseWindow(IDOK);
    } else if (state == RASCS_Disconnected) {
        // Cleared here as well, since HangUpDialUp returns without touching the state when
        // RasHangUpA cannot be bound.
        RasConnection = nullptr;
        DialUpEstablished = false;
        Close();
        DialStopped = false;
    }
    return 1;
}

LRESULT RasDialog::EvCountdownTick(WPARAM, LPARAM) {
    // The tick is taken off before the line is written, so a budget of 60 first shows 0 minutes
    // and 55 seconds.
    bool over = countdown_.Tick();
    char line[1024];
    FormatResString(line, sizeof(line), IDS_RAS_TIME_LEFT, countdown_.Minutes(), countdown_.Seconds());
    countdownLine_->SetText(line);
    if (over)
        Close();
    return 0;
}

LRESULT RasDialog::EvTimer(WPARAM id, LPARAM) {
    if (id == kFallbackTimer)
        EvCountdownTick(0, RasCountdown::kTickSeconds);
    return 0;
}

bool RasDialog::ArmCountdown() {
    TimeManager* timers = DialUpTimers();
    return timers && timers->AddTimer(window_, UM_COUNTDOWN_TICK, RasCountdown::kTickSeconds) == 1;
}

void RasDialog::Close() {
    HangUpDialUp();
    Destroy(IDCANCEL);
    DialStopped = true;
}

void RasDialog::SetStatusText(const char* text) {
    statusText_ = text;
    status_->SetText(text);
}
