#include "SessionDouble.h"

#include "KVClient/transport/TransportMessages.h"

namespace {
const char kClass[] = "TransportTestSession";
}

SessionDouble::SessionDouble(const SessionSettings& settings, int kind) : TcpSession(kind, settings) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, kClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, this);
    AttachWindow(window_);
}

SessionDouble::~SessionDouble() {
    StopTicks();
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
}

LRESULT CALLBACK SessionDouble::Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_NCCREATE)
        SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams));
    auto* self = reinterpret_cast<SessionDouble*>(GetWindowLongPtrA(w, GWLP_USERDATA));
    if (self && m == UM_SOCKET_NOTIFY) {
        self->OnSocketNotify(wp, lp);
        return 0;
    }
    if (self && m == UM_HOST_LOOKUP_DONE) {
        const int error = WSAGETASYNCERROR(lp);
        const auto* host = reinterpret_cast<const hostent*>(self->lookupBuffer_.data());
        uint32_t address = 0;
        if (error == 0 && host->h_addr_list[0])
            memcpy(&address, host->h_addr_list[0], sizeof address);
        self->OnHostLookup(error, error == 0 ? host->h_name : "", address);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

int SessionDouble::StartHostLookup(const char* host) {
    if (lookupStartError)
        return lookupStartError;
    lookupBuffer_.assign(MAXGETHOSTSTRUCT, 0);
    if (!WSAAsyncGetHostByName(window_, UM_HOST_LOOKUP_DONE, host, lookupBuffer_.data(), MAXGETHOSTSTRUCT))
        return WSAGetLastError();
    return 0;
}

void SessionDouble::ProcessReply() {
    std::string& buffer = ReplyBuffer();
    if (GetUploadState() == Uploading)
        return;
    size_t lf;
    while ((lf = buffer.find('\n')) != std::string::npos) {
        std::string line = buffer.substr(0, lf);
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
    for (const std::string& line : transcript) {
        // "[stamp]  [socket:session] text"
        const size_t close = line.find("]  [");
        const size_t end = close == std::string::npos ? std::string::npos : line.find("] ", close + 4);
        texts.push_back(end == std::string::npos ? line : line.substr(end + 2));
    }
    return texts;
}

bool SessionDouble::Logged(const std::string& text) const {
    for (const std::string& t : Texts())
        if (t == text)
            return true;
    return false;
}
