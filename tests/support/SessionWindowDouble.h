// The stand-in window of a test session: a message-only window that hands the session its socket
// notifications and host-lookup answers, and any other message to the double's own handler. It
// starts the lookups too. TranscriptText reads the text of a transcript line.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "KVClient/transport/TcpSession.h"
#include "KVClient/transport/TransportMessages.h"

namespace testenv {

class SessionWindowDouble {
public:
    // True when the handler took the message.
    using Handler = std::function<bool(UINT message, WPARAM wParam)>;

    explicit SessionWindowDouble(TcpSession& session, Handler other = {})
        : session_(session), other_(std::move(other)) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kClass;
        RegisterClassA(&wc);
        window_ = CreateWindowExA(0, kClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, this);
    }
    ~SessionWindowDouble() {
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    SessionWindowDouble(const SessionWindowDouble&) = delete;
    SessionWindowDouble& operator=(const SessionWindowDouble&) = delete;

    HWND Handle() const { return window_; }

    int StartHostLookup(const char* host) {
        lookupBuffer_.assign(MAXGETHOSTSTRUCT, 0);
        if (!WSAAsyncGetHostByName(window_, UM_HOST_LOOKUP_DONE, host, lookupBuffer_.data(), MAXGETHOSTSTRUCT))
            return WSAGetLastError();
        return 0;
    }

private:
    static constexpr char kClass[] = "TestSessionWindow";

    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        if (m == WM_NCCREATE)
            SetWindowLongPtrA(w, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams));
        auto* self = reinterpret_cast<SessionWindowDouble*>(GetWindowLongPtrA(w, GWLP_USERDATA));
        if (!self)
            return DefWindowProcA(w, m, wp, lp);
        if (m == UM_SOCKET_NOTIFY) {
            self->session_.OnSocketNotify(wp, lp);
            return 0;
        }
        if (m == UM_HOST_LOOKUP_DONE) {
            const int error = WSAGETASYNCERROR(lp);
            const auto* host = reinterpret_cast<const hostent*>(self->lookupBuffer_.data());
            uint32_t address = 0;
            if (error == 0 && host->h_addr_list[0])
                std::memcpy(&address, host->h_addr_list[0], sizeof address);
            self->session_.OnHostLookup(error, error == 0 ? host->h_name : "", address);
            return 0;
        }
        if (self->other_ && self->other_(m, wp))
            return 0;
        return DefWindowProcA(w, m, wp, lp);
    }

    TcpSession& session_;
    Handler other_;
    HWND window_ = nullptr;
    std::vector<char> lookupBuffer_;
};

// The text of a transcript line "[stamp]  [socket:session] text"; a line of another form whole.
inline std::string TranscriptText(const std::string& line) {
    const size_t close = line.find("]  [");
    const size_t end = close == std::string::npos ? std::string::npos : line.find("] ", close + 4);
    return end == std::string::npos ? line : line.substr(end + 2);
}

}  // namespace testenv
