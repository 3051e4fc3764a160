// The SMTP session dialog: delivers the working window's queued messages, one connection each,
// until none is left, then closes. The queue flush builds it over the working window with
// template 1199 (visible) or 1198 (hidden), runs it with Execute and deletes it:
//
//     SmtpWnd session(parent, verifyTransfer ? IDD_TCP_VISIBLE : IDD_TCP_HIDDEN);
//     session.Execute();
//
// It needs the application's MainPaneLink (queued files, notice, compose flag, timer service,
// tray tip), the registered SettingsStore and, for TLS, InitSecurityProvider.
#pragma once
#include "KVClient/transport/SmtpProtocol.h"
#include "KVClient/transport/TcpWnd.h"

class SmtpWnd : public TcpWnd, public SmtpWindow {
public:
    SmtpWnd(OWL::TWindow* parent, int dialogId, HINSTANCE module = nullptr);
    ~SmtpWnd() override;

    void SetupWindow() override;

    // The protocol's operations of the session.
    void EndSession() override { protocol_.EndSession(); }
    void CancelSession() override { protocol_.CancelSession(); }
    // Ends the run without the Disconnect question (the client exits); see SmtpProtocol::StopRun.
    void StopRun() { protocol_.StopRun(); }
    void ProcessReply() override { protocol_.ProcessReply(); }
    void ReportSocketError(int error, const char* context, bool end) override {
        protocol_.ReportSocketError(error, context, end);
    }
    void OnTimeout() override { protocol_.OnTimeout(); }
    bool OnTlsEstablished() override { return protocol_.OnTlsEstablished(); }
    bool CanStartTls() const override { return protocol_.CanStartTls(); }
    std::unique_ptr<TlsChannel> CreateTlsChannel() override { return protocol_.CreateTlsChannel(); }

    // What the protocol asks of the dialog.
    void ClearRecipientList() override;
    void AddRecipientToList(const std::string& address) override;
    void RemoveFirstRecipientFromList() override;
    std::vector<std::string> LastTranscriptLines(size_t count) override;
    void CloseRun() override;

    const SmtpProtocol& Protocol() const { return protocol_; }

protected:
    LRESULT EvNextMessage(WPARAM, LPARAM);
    LRESULT EvTimer(WPARAM id, LPARAM);

    DECLARE_RESPONSE_TABLE(SmtpWnd);

private:
    SmtpProtocol protocol_{*this, *this};
};
