#include "SmtpDouble.h"

#include "KVClient/transport/TransportMessages.h"

namespace {
const char kClass[] = "SmtpTestSession";
}

SmtpDouble::SmtpDouble(const SessionSettings& settings) : TcpSession(kSessionKindSmtp, settings) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, kClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, this);
    AttachWindow(window_);
}

SmtpDouble::~SmtpDouble() {
    StopTicks();
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
}

bool SmtpDouble::Run() {
    closed = false;
    PostMessageA(window_, UM_NEXT_MESSAGE, 0, 0);
    const DWORD start = GetTickCount();
    MSG msg;
    while (!closed) {
        if (GetTickCount() - start > 120000)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        while (!closed && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return true;
}

LRESULT CALLBACK SmtpDouble::Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_NCCREATE)
        SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams));
    auto* self = reinterpret_cast<SmtpDouble*>(GetWindowLongPtrA(w, GWLP_USERDATA));
    if (!self)
        return DefWindowProcA(w, m, wp, lp);
    switch (m) {
    case UM_SOCKET_NOTIFY:
        self->OnSocketNotify(wp, lp);
        return 0;
    case UM_NEXT_MESSAGE:
        if (!self->protocol.StartNextMessage())
            self->closed = true;
        return 0;
    case UM_HOST_LOOKUP_DONE: {
        const int error = WSAGETASYNCERROR(lp);
        const auto* host = reinterpret_cast<const hostent*>(self->lookupBuffer_.data());
        uint32_t address = 0;
        if (error == 0 && host->h_addr_list[0])
            memcpy(&address, host->h_addr_list[0], sizeof address);
        self->OnHostLookup(error, error == 0 ? host->h_name : "", address);
        return 0;
    }
    case WM_TIMER:
        if (wp == UM_COUNTDOWN_TICK)
            self->OnCountdownTick();
        else if (wp == UM_CONNECT_TICK)
            self->OnConnectTick();
        else if (wp == UM_PROTOCOL_TICK)
            self->OnProtocolTick();
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

void SmtpDouble::StartTick(UINT message, int seconds) { SetTimer(window_, message, static_cast<UINT>(seconds) * 1000, nullptr); }
void SmtpDouble::StopTick(UINT message) { KillTimer(window_, message); }

int SmtpDouble::StartHostLookup(const char* host) {
    lookupBuffer_.assign(MAXGETHOSTSTRUCT, 0);
    if (!WSAAsyncGetHostByName(window_, UM_HOST_LOOKUP_DONE, host, lookupBuffer_.data(), MAXGETHOSTSTRUCT))
        return WSAGetLastError();
    return 0;
}

bool SmtpDouble::AddTranscriptLine(const std::string& line) {
    transcript.push_back(line);
    // "[stamp]  [socket:session] text"
    const size_t close = line.find("]  [");
    const size_t end = close == std::string::npos ? std::string::npos : line.find("] ", close + 4);
    texts.push_back(end == std::string::npos ? line : line.substr(end + 2));
    return true;
}

std::vector<std::string> SmtpDouble::LastTranscriptLines(size_t count) {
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
