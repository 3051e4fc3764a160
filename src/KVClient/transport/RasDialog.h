// The dial window: one dial attempt of the dial-up entry [RAS] HostProfile. An invisible dialog
// whose modal run starts RasDialA, follows its progress ("RasDialEvent") in two text lines and
// ends with IDOK when the entry is connected, or with IDCANCEL after a hang-up (a RAS error, a
// disconnect, the wait [RAS] WaitForConnect over, or Cancel). After IDCANCEL, DialStopped tells
// whether to give up (set) or to try again (clear).
#pragma once
#include <string>

#include "KVClient/res/ids_ras.h"
#include "KVClient/transport/RasProgress.h"
#include "owl/Controls.h"
#include "owl/Dialog.h"

// Posted by the dial window to itself so that the dial starts inside its own modal loop.
constexpr UINT UM_START_DIAL = 922;

class RasDialog : public OWL::TDialog {
public:
    RasDialog(OWL::TWindow* parent, int resourceId = IDD_RAS_DIAL);
    ~RasDialog() override;

    void SetupWindow() override;

    // Hangs up, ends the window with IDCANCEL and marks the dial stopped.
    void Close();
    void SetStatusText(const char* text);
    // The status line's last text, also after the window has gone.
    const std::string& StatusText() const { return statusText_; }

    DECLARE_RESPONSE_TABLE(RasDialog);

private:
    LRESULT EvCountdownTick(WPARAM, LPARAM);
    LRESULT StartDial(WPARAM, LPARAM);
    LRESULT OnDialEvent(WPARAM state, LPARAM error);
    LRESULT EvTimer(WPARAM id, LPARAM);
    // Registers the countdown tick at the timer service; false when it could not.
    bool ArmCountdown();

    OWL::TStatic* status_;
    OWL::TStatic* countdownLine_;
    HWND window_ = nullptr;
    RasCountdown countdown_;
    std::string statusText_;
};
