/*
 * Splits the session's reply buffer into lines for the test's script and keeps a bounded
 * transcript in memory; errors and timeouts are logged, and can end the session through Finish.
 */
#include "SessionDouble.h"

#include "KVClient/transport/TransportMessages.h"

SessionDouble::SessionDouble(const SessionSettings& settings, int kind) : TcpSession(kind, settings) {
    AttachWindow(window_.Handle());
}

// Runs while this class's overrides still exist; a virtual call made from the base destructor
// would no longer reach StopTick here.
SessionDouble::~SessionDouble() { StopTicks(); }

int SessionDouble::StartHostLookup(const char* host) {
    if (lookupStartError)
        return lookupStartError;
    return window_.StartHostLookup(host);
}

void SessionDouble::ProcessReply() {
    std::string& buffer = ReplyBuffer();
    if (GetUploadState() == Uploading)
        return;
    size_t lf;
    while ((lf = buffer.find('\n')) != std::string::npos) {
        std::string line = buffer.substr(0, lf);
        // The line leaves the buffer before the script runs, so a nested call cannot deliver it
        // twice. From "250 OK\r\n25" the script gets "250 OK", and "25" waits for more bytes.
        buffer.erase(0, lf + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        replies.push_back(line);
        if (onReply)
            onReply(line);
    }
}

void SessionDouble::ReportSocketError(int error, const char* context, bool end) {
    LogLine((SocketErrorText(error) + "\r\n").c_str());
    if (context && *context)
        LogLine(context);
    if (end)
        Finish();
}

void SessionDouble::OnTimeout() {
    LogLine("Connection timed out!");
    Finish();
}

bool SessionDouble::AddTranscriptLine(const std::string& line) {
    if (transcript.size() >= transcriptCapacity)
        return false;
    transcript.push_back(line);
    return true;
}

std::vector<std::string> SessionDouble::Texts() const {
    std::vector<std::string> texts;
    for (const std::string& line : transcript)
        texts.push_back(testenv::TranscriptText(line));
    return texts;
}

bool SessionDouble::Logged(const std::string& text) const {
    for (const std::string& t : Texts())
        if (t == text)
            return true;
    return false;
}
