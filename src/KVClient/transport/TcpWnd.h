// The TCP session shown as a dialog (template 1198 hidden, 1199 visible): the window side of
// TcpSession. It routes socket, host-lookup and tick messages to the session, shows the
// transcript, the countdown and the upload progress, and runs the Disconnect button (also Esc and
// the close box).
// Still abstract: the protocol (SmtpWnd) supplies the session's pure operations.
// Removes its ticks when it goes; SmtpWnd's destructor runs before, with the session still whole.
#pragma once
#include "KVClient/transport/TcpSession.h"
#include "owl/Controls.h"
#include "owl/Dialog.h"
#include "owl/HostInfo.h"

class TcpWnd : public OWL::TDialog, public TcpSession {
public:
    TcpWnd(OWL::TWindow* parent, int kind, int dialogId, HINSTANCE module = nullptr);
    ~TcpWnd() override;

    void SetupWindow() override;

    // The window's part of the session.
    bool AddTranscriptLine(const std::string& line) override;
    void ClearTranscript() override;
    void ShowControlText(int controlId, const std::string& text) override;
    void ShowProgressPosition(int position) override;
    int StartHostLookup(const char* host) override;
    std::string SocketErrorText(int error) override;
    void Repaint() override;
    // Ticks come from the working window's timer service.
    void StartTick(UINT message, int seconds) override;
    void StopTick(UINT message) override;

protected:
    LRESULT EvHostLookupDone(WPARAM wParam, LPARAM lParam);
    LRESULT EvSocketNotify(WPARAM wParam, LPARAM lParam);
    LRESULT EvCountdownTick(WPARAM wParam, LPARAM lParam);
    LRESULT EvConnectTick(WPARAM wParam, LPARAM lParam);
    LRESULT EvProtocolTick(WPARAM wParam, LPARAM lParam);
    LRESULT EvShowWindow(WPARAM shown, LPARAM);
    void CmDisconnect();
    void CeDisconnect(OWL::TCommandEnabler& enabler);

    OWL::TListBox* Transcript;
    OWL::TButton* Disconnect;
    OWL::TStatic* HostName;
    OWL::TStatic* PeerAddress;
    OWL::TStatic* Rate;
    OWL::TStatic* Sender;
    OWL::TStatic* Recipient;
    OWL::TComboBox* Recipients;
    OWL::TStatic* Countdown;
    OWL::TProgressBar* Progress = nullptr;  // template 1199 only

    DECLARE_RESPONSE_TABLE(TcpWnd);

private:
    OWL::THostInfoManager lookup_;
    bool drawDeferred_ = false;
};
