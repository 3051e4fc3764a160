/*
 * Connects a dialog to the session logic it inherits. Window messages enter through the response
 * table and are handed to the session's On... operations, while the session calls back through the
 * overrides here to write controls, run ticks and start lookups. Construction only creates the
 * control objects; the session can receive notifications once SetupWindow has attached the window
 * handle. A dialog built from the hidden template holds back transcript drawing until it is first
 * shown.
 */
#include "KVClient/transport/TcpWnd.h"

#include "KVClient/foundation/TimeManager.h"
#include "KVClient/foundation/WindowPlacement.h"
#include "KVClient/transport/MainPaneLink.h"
#include "KVClient/res/resource.h"
#include "KVClient/transport/TransportMessages.h"

DEFINE_RESPONSE_TABLE1(TcpWnd, OWL::TDialog)
    EV_MESSAGE(UM_HOST_LOOKUP_DONE, EvHostLookupDone),
    EV_MESSAGE(UM_SOCKET_NOTIFY, EvSocketNotify),
    EV_MESSAGE(UM_COUNTDOWN_TICK, EvCountdownTick),
    EV_MESSAGE(UM_CONNECT_TICK, EvConnectTick),
    EV_MESSAGE(UM_PROTOCOL_TICK, EvProtocolTick),
    EV_MESSAGE(WM_SHOWWINDOW, EvShowWindow),
    EV_COMMAND(IDC_TCP_DISCONNECT, CmDisconnect),
    // Esc and the close box: the dialog's own cancel would end the run under the protocol's feet.
    EV_COMMAND(IDCANCEL, CmDisconnect),
    EV_COMMAND_ENABLE(IDC_TCP_DISCONNECT, CeDisconnect),
END_RESPONSE_TABLE;

// The settings are read once here, so a later change in the store reaches this session only
// through SetSettings.
TcpWnd::TcpWnd(OWL::TWindow* parent, int kind, int dialogId, HINSTANCE module)
    : OWL::TDialog(parent, dialogId, module), TcpSession(kind, CurrentSessionSettings()) {
    Transcript = new OWL::TListBox(this, IDC_TCP_TRANSCRIPT);
    Disconnect = new OWL::TButton(this, IDC_TCP_DISCONNECT);
    HostName = new OWL::TStatic(this, IDC_TCP_HOST);
    PeerAddress = new OWL::TStatic(this, IDC_TCP_PEER);
    Rate = new OWL::TStatic(this, IDC_TCP_RATE);
    Sender = new OWL::TStatic(this, IDC_TCP_SENDER);
    Recipient = new OWL::TStatic(this, IDC_TCP_RECIPIENT);
    Recipients = new OWL::TComboBox(this, IDC_TCP_RECIPIENTS);
    Countdown = new OWL::TStatic(this, IDC_TCP_COUNTDOWN);
    // For any other template Progress stays null, which is why each use tests it first.
    if (dialogId == IDD_TCP_VISIBLE)
        Progress = new OWL::TProgressBar(this, IDC_TCP_PROGRESS);
    drawDeferred_ = dialogId == IDD_TCP_HIDDEN;
}

// The ticks must be stopped here, while StopTick still resolves to this class; in the base
// destructor it would be pure virtual again.
TcpWnd::~TcpWnd() { StopTicks(); }

void TcpWnd::StartTick(UINT message, int seconds) {
    // Without a link or a timer service no tick starts and nothing is reported to the caller.
    if (MainPaneLink* link = GetMainPaneLink())
        if (TimeManager* timers = link->Timers())
            timers->AddTimer(WindowHandle(), message, seconds);
}

void TcpWnd::StopTick(UINT message) {
    if (MainPaneLink* link = GetMainPaneLink())
        if (TimeManager* timers = link->Timers())
            timers->RemoveTimer(WindowHandle(), message);  // the handle kept at set-up
}

void TcpWnd::SetupWindow() {
    OWL::TDialog::SetupWindow();
    // The base set-up has to come first, and the handle must be attached before StartCountdown,
    // because StartTick registers timers for that handle.
    AttachWindow(GetHandle());
    CenterOverParent(GetHandle());
    Transcript->SendMessage(LB_SETHORIZONTALEXTENT, 1000);
    // Nobody sees the hidden template's transcript: the list box keeps its lines without drawing
    // or scrolling for each (that cost more than the rest of a line's work) until it is shown.
    if (drawDeferred_)
        Transcript->SendMessage(WM_SETREDRAW, FALSE);
    StartCountdown();
    if (Progress) {
        Progress->SetRange(0, 63);
        Progress->SetValue(1);
    }
    UpdateWindow();
}

bool TcpWnd::AddTranscriptLine(const std::string& line) {
    const int index = Transcript->AddString(line.c_str());
    // A negative index is the list box's error result and tells the session that the list is full.
    if (index < 0)
        return false;
    if (!drawDeferred_)
        Transcript->SendMessage(LB_SETTOPINDEX, index > 10 ? index - 10 : 0);
    return true;
}

void TcpWnd::ClearTranscript() { Transcript->ClearList(); }

LRESULT TcpWnd::EvShowWindow(WPARAM shown, LPARAM) {
    if (shown && drawDeferred_) {
        drawDeferred_ = false;
        // Matches the scrolling in AddTranscriptLine: 40 lines give top index 29, which is the
        // last index 39 less 10. Drawing is turned on only after the position is set.
        const int count = Transcript->GetCount();
        Transcript->SendMessage(LB_SETTOPINDEX, count > 11 ? count - 11 : 0);
        Transcript->SendMessage(WM_SETREDRAW, TRUE);
    }
    return DefaultProcessing();
}

void TcpWnd::ShowControlText(int controlId, const std::string& text) {
    if (GetHandle())
        SetDlgItemTextA(GetHandle(), controlId, text.c_str());
}

void TcpWnd::ShowProgressPosition(int position) {
    if (Progress && Progress->GetHandle())
        Progress->SetValue(position);
}

int TcpWnd::StartHostLookup(const char* host) {
    return lookup_.GetHostInfoAsync(GetHandle(), UM_HOST_LOOKUP_DONE, host);
}

std::string TcpWnd::SocketErrorText(int error) { return OWL::TSocketError(error, 128).GetReasonString(); }

void TcpWnd::Repaint() {
    if (GetHandle())
        UpdateWindow();
}

LRESULT TcpWnd::EvHostLookupDone(WPARAM wParam, LPARAM lParam) {
    // The answer of a lookup that was cancelled or replaced is not ours any more.
    if (!lookup_.IsPending() || reinterpret_cast<HANDLE>(wParam) != lookup_.GetTaskHandle())
        return 0;
    // Complete yields the lookup's error. A lookup that succeeds without an address is reported as
    // WSANO_DATA, so the session never gets error 0 without one.
    const int error = lookup_.Complete(lParam);
    in_addr address = {};
    if (error == 0 && lookup_.GetAddress(address))
        OnHostLookup(0, lookup_.GetCanonicalName().c_str(), address.s_addr);
    else
        OnHostLookup(error ? error : WSANO_DATA, "", 0);
    return 0;
}

LRESULT TcpWnd::EvSocketNotify(WPARAM wParam, LPARAM lParam) {
    OnSocketNotify(wParam, lParam);
    return 0;
}

LRESULT TcpWnd::EvCountdownTick(WPARAM, LPARAM) {
    OnCountdownTick();
    return 0;
}

LRESULT TcpWnd::EvConnectTick(WPARAM, LPARAM) {
    OnConnectTick();
    return 0;
}

LRESULT TcpWnd::EvProtocolTick(WPARAM, LPARAM) {
    OnProtocolTick();
    return 0;
}

// Only asks the protocol to cancel; the dialog is not closed here.
void TcpWnd::CmDisconnect() { CancelSession(); }

void TcpWnd::CeDisconnect(OWL::TCommandEnabler& enabler) { enabler.Enable(true); }
