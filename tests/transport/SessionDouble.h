// A TCP session with a stand-in window: a message-only window that routes the socket and
// host-lookup messages to the session, and records of what the dialog would show. Its protocol
// consumes reply lines and answers them through a script; its ticks are driven by the tests.
#pragma once
#include <winsock2.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "KVClient/transport/TcpSession.h"
#include "support/SessionWindowDouble.h"

class SessionDouble : public TcpSession {
public:
    explicit SessionDouble(const SessionSettings& settings, int kind = kSessionKindSmtp);
    ~SessionDouble() override;

    // ---- protocol
    void OnReset(int flag) override { resets.push_back(flag); }
    void EndSession() override {
        ++ends;
        if (onEnd)
            onEnd();
    }
    void CancelSession() override { ++cancels; }
    void ProcessReply() override;
    void ReportSocketError(int error, const char* context, bool end) override;
    void OnTimeout() override;
    bool CanStartTls() const override { return tlsFactory != nullptr; }
    std::unique_ptr<TlsChannel> CreateTlsChannel() override { return tlsFactory ? tlsFactory() : nullptr; }
    bool OnTlsEstablished() override { ++tlsEstablished; return true; }

    // ---- window
    bool AddTranscriptLine(const std::string& line) override;
    void ClearTranscript() override { transcript.clear(); }
    void ShowControlText(int id, const std::string& text) override { controls[id] = text; }
    void ShowProgressPosition(int position) override { progress = position; }
    void StartTick(UINT message, int) override { ticks.insert(message); }
    void StopTick(UINT message) override { ticks.erase(message); }
    int StartHostLookup(const char* host) override;
    std::string SocketErrorText(int error) override { return "WinSock error " + std::to_string(error); }

    using TcpSession::Finish;

    // The transcript texts without their time stamp and socket numbers.
    std::vector<std::string> Texts() const;
    bool Logged(const std::string& text) const;

    std::function<void(const std::string& line)> onReply;  // called for each complete line
    std::function<void()> onEnd;                            // e.g. the next message's connection
    std::function<std::unique_ptr<TlsChannel>()> tlsFactory;
    int lookupStartError = 0;  // a lookup that cannot be started
    size_t transcriptCapacity = 100000;

    std::vector<std::string> transcript;
    std::vector<std::string> replies;
    std::map<int, std::string> controls;
    std::set<UINT> ticks;
    std::vector<int> resets;
    int progress = -1;
    int ends = 0;
    int cancels = 0;
    int tlsEstablished = 0;

private:
    testenv::SessionWindowDouble window_{*this};
};
