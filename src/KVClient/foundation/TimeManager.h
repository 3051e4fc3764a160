// TimeManager: the client's one seconds timer. A hidden dialog ticks once a second and keeps 40
// slots; each active slot posts its message to its window every `period` seconds, with wParam 0 and
// lParam the period. Windows register and remove their slots; none makes a timer of its own.
#pragma once
#include <windows.h>

#include <array>
#include <cstdint>

#include "owl/Dialog.h"

// Ticks posted through the TimeManager (message numbers are fixed).
enum : UINT {
    UM_COUNTDOWN_TICK = 800,
    UM_RAS_MINUTE_TICK = 801,
    UM_HOUSEKEEPING_TICK = 802,
    UM_FLUSH_TICK = 803,
    UM_CONNECT_TICK = 804,
    UM_PROTOCOL_TICK = 805,
    UM_TRAY_RETRY_TICK = 807,
};

class TimeManager : public OWL::TDialog {
public:
    static constexpr UINT_PTR IDT_TIMEMANAGER = 808;
    static constexpr UINT TickMilliseconds = 1000;
    static constexpr int SlotCount = 40;

    // The caller then creates the window (Create), whose set-up starts the timer.
    TimeManager(OWL::TWindow* parent, int resourceId, HINSTANCE module = nullptr);
    ~TimeManager() override;

    void SetupWindow() override;
    // Clears every slot and sets the one-second timer; when the timer cannot be set, tells the user
    // and ends the process at once with a non-zero exit code.
    void Start();
    // 1 when a slot was taken, 0 when all are in use. No check for an existing equal slot.
    int AddTimer(HWND window, UINT message, int seconds);
    // Frees every slot of that window and message; true when any matched.
    bool RemoveTimer(HWND window, UINT message);

    LRESULT EvTimer(WPARAM timerId, LPARAM);
    DECLARE_RESPONSE_TABLE(TimeManager);

private:
    struct Slot {
        int32_t active;
        HWND window;
        int32_t period;
        int32_t counter;
        UINT message;
    };
    std::array<Slot, SlotCount> slots_{};
    HWND window_ = nullptr;
};
