/*
 * Shares one window timer among the slots: AddTimer fills a free slot, each WM_TIMER tick counts
 * it up, and a full count posts its message. Creating the dialog runs SetupWindow, which calls
 * Start and clears the slots, so windows must register after that.
 */
#include "KVClient/foundation/TimeManager.h"

#include "KVClient/foundation/MessageText.h"
#include "KVClient/res/resource.h"

namespace {

// Fixed English text, two spaces after each full stop.
const char* const TimerFailureText =
    "Failed to set timer.  Try loading Tolvane again.  If that fails you need to reboot your machine.";

// The process cannot run without its timer; nothing else is cleaned up.
constexpr UINT TimerFailureExitCode = 1;

}  // namespace

DEFINE_RESPONSE_TABLE1(TimeManager, OWL::TDialog)
    EV_MESSAGE(WM_TIMER, EvTimer),
END_RESPONSE_TABLE;

TimeManager::TimeManager(OWL::TWindow* parent, int resourceId, HINSTANCE module)
    : TDialog(parent, resourceId, module) {}

TimeManager::~TimeManager() {
    // The timer is tied to the window, so it is killed before Destroy and only while a handle
    // exists.
    if (GetHandle())
        KillTimer(IDT_TIMEMANAGER);
    Destroy(IDCANCEL);
}

void TimeManager::SetupWindow() {
    TDialog::SetupWindow();
    window_ = GetHandle();
    Start();
}

void TimeManager::Start() {
    slots_.fill(Slot{});
    if (!SetTimer(IDT_TIMEMANAGER, TickMilliseconds)) {
        ShowMessageBox(nullptr, TimerFailureText, LoadResString(IDS_PROGRAM_INFORMATION),
                       MB_TASKMODAL | MB_ICONINFORMATION);
        TerminateProcess(GetCurrentProcess(), TimerFailureExitCode);
    }
}

int TimeManager::AddTimer(HWND window, UINT message, int seconds) {
    for (Slot& slot : slots_) {
        if (!slot.active) {
            // The counter starts at 0 within a running second: a period of 3 first posts 2 to 3
            // seconds later.
            slot = Slot{1, window, seconds, 0, message};
            return 1;
        }
    }
    return 0;
}

bool TimeManager::RemoveTimer(HWND window, UINT message) {
    bool any = false;
    for (Slot& slot : slots_) {
        if (slot.active && slot.window == window && slot.message == message) {
            slot.active = 0;
            any = true;
        }
    }
    return any;
}

LRESULT TimeManager::EvTimer(WPARAM, LPARAM) {
    for (Slot& slot : slots_) {
        if (!slot.active)
            continue;
        // With period 3 the counter goes 1, 2, 3, posts and restarts at 0; a period of 1 posts on
        // every tick.
        if (++slot.counter >= slot.period) {
            slot.counter = 0;
            // Posting, not sending, keeps a slow window from holding up the other slots.
            if (slot.window && ::IsWindow(slot.window))
                ::PostMessageA(slot.window, slot.message, 0, slot.period);
        }
    }
    return 0;
}
