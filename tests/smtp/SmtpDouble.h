// An SMTP session with a stand-in window: a message-only window that routes the socket, lookup,
// tick and next-message messages, and records of what the dialog would show. The application's
// side (queued files, notices, the compose flag) is testenv::PaneLinkDouble.
#pragma once
#include <winsock2.h>

#include <map>
#include <string>
#include <vector>

#include "KVClient/transport/SmtpProtocol.h"
#include "KVClient/transport/TcpSession.h"
#include "support/SessionWindowDouble.h"

class SmtpDouble : public TcpSession, public SmtpWindow {
public:
    explicit SmtpDouble(const SessionSettings& settings);
    ~SmtpDouble() override;

    // Posts the first message and dispatches until the run closes; false when it did not close
    // within a generous limit.
    bool Run();

    // ---- protocol, forwarded as the session window forwards it
    void EndSession() override { protocol.EndSession(); }
    void CancelSession() override { protocol.CancelSession(); }
    void ProcessReply() override { protocol.ProcessReply(); }
    void ReportSocketError(int error, const char* context, bool end) override {
        protocol.ReportSocketError(error, context, end);
    }
    void OnTimeout() override { protocol.OnTimeout(); }
    bool OnTlsEstablished() override { return protocol.OnTlsEstablished(); }
    bool CanStartTls() const override { return protocol.CanStartTls(); }
    std::unique_ptr<TlsChannel> CreateTlsChannel() override { return protocol.CreateTlsChannel(); }

    // ---- window
    bool AddTranscriptLine(const std::string& line) override;
    void ClearTranscript() override { transcript.clear(); }
    void ShowControlText(int id, const std::string& text) override { controls[id] = text; }
    void ShowProgressPosition(int position) override { progress = position; }
    void StartTick(UINT message, int seconds) override;
    void StopTick(UINT message) override;
    int StartHostLookup(const char* host) override;
    std::string SocketErrorText(int error) override { return "WinSock error " + std::to_string(error); }
    void ClearRecipientList() override { recipientList.clear(); }
    void AddRecipientToList(const std::string& address) override { recipientList.push_back(address); }
    void RemoveFirstRecipientFromList() override {
        if (!recipientList.empty())
            recipientList.erase(recipientList.begin());
    }
    std::vector<std::string> LastTranscriptLines(size_t count) override;
    void CloseRun() override { closed = true; }

    // Every transcript line of the run without time stamp and numbers (all messages).
    std::vector<std::string> texts;
    bool Logged(const std::string& text) const;
    bool LoggedStart(const std::string& start) const;

    SmtpProtocol protocol{*this, *this};
    std::vector<std::string> transcript;
    std::vector<std::string> recipientList;
    std::map<int, std::string> controls;
    int progress = -1;
    bool closed = false;

private:
    // The next-message message and the three ticks; the window passes everything else on.
    bool HandleMessage(UINT message, WPARAM wParam);

    testenv::SessionWindowDouble window_{*this, [this](UINT m, WPARAM wp) { return HandleMessage(m, wp); }};
};
