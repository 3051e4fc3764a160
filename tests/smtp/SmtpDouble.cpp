/*
 * Drives an SMTP session from a message loop on the calling thread and records what it logs. Run
 * posts the first message; HandleMessage passes it to the protocol and timer ticks to the
 * session's tick handlers. The loop ends once closed is set or the time limit passes.
 */
#include "SmtpDouble.h"

#include "KVClient/transport/TransportMessages.h"

SmtpDouble::SmtpDouble(const SessionSettings& settings) : TcpSession(kSessionKindSmtp, settings) {
    AttachWindow(window_.Handle());
}

SmtpDouble::~SmtpDouble() { StopTicks(); }

bool SmtpDouble::Run() {
    closed = false;
    PostMessageA(window_.Handle(), UM_NEXT_MESSAGE, 0, 0);
    const DWORD start = GetTickCount();
    MSG msg;
    while (!closed) {
        // The unsigned difference stays right when the tick count wraps to zero.
        if (GetTickCount() - start > 120000)
            return false;
        // The 50 ms timeout brings the loop back to the limit check even when no message arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        while (!closed && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return true;
}

bool SmtpDouble::HandleMessage(UINT message, WPARAM wParam) {
    switch (message) {
    case UM_NEXT_MESSAGE:
        protocol.OnNextMessage();
        return true;
    case WM_TIMER:
        if (wParam == UM_COUNTDOWN_TICK)
            OnCountdownTick();
        else if (wParam == UM_CONNECT_TICK)
            OnConnectTick();
        else if (wParam == UM_PROTOCOL_TICK)
            OnProtocolTick();
        return true;
    }
    return false;
}

void SmtpDouble::StartTick(UINT message, int seconds) {
    // The message number doubles as the timer id, which WM_TIMER hands back in wParam.
    SetTimer(window_.Handle(), message, static_cast<UINT>(seconds) * 1000, nullptr);
}
void SmtpDouble::StopTick(UINT message) { KillTimer(window_.Handle(), message); }

int SmtpDouble::StartHostLookup(const char* host) { return window_.StartHostLookup(host); }

bool SmtpDouble::AddTranscriptLine(const std::string& line) {
    transcript.push_back(line);
    texts.push_back(testenv::TranscriptText(line));
    return true;
}

std::vector<std::string> SmtpDouble::LastTranscriptLines(size_t count) {
    // With 10 lines and a count of 3 this is 7; fewer lines than count gives them all.
    const size_t from = transcript.size() > count ? transcript.size() - count : 0;
    return {transcript.begin() + static_cast<long>(from), transcript.end()};
}

bool SmtpDouble::Logged(const std::string& text) const {
    for (const std::string& t : texts)
        if (t == text)
            return true;
    return false;
}

bool SmtpDouble::LoggedStart(const std::string& start) const {
    for (const std::string& t : texts)
        if (t.rfind(start, 0) == 0)
            return true;
    return false;
}
