#include "Loopback.h"

namespace loopback {

Server::Server(Script script, int backlog, bool acceptNow) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = inet_addr("127.0.0.1");
    // Port 0 lets the system pick a free one, which getsockname reports after the bind.
    address.sin_port = 0;
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, backlog);
    int length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Without an accept, clients can still connect into the backlog, but nothing answers them.
    if (!acceptNow)
        return;
    // The thread works on copies of the socket and the script, not on the object's members.
    SOCKET listener = listener_;
    thread_ = std::thread([listener, script] {
        SOCKET client = accept(listener, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            return;
        if (script)
            script(client);
        closesocket(client);
    });
}

Server::~Server() {
    if (listener_ != INVALID_SOCKET)
        closesocket(listener_);  // also ends an accept that still waits
    // Must follow the close, or a thread still waiting in accept would never end. A script already
    // running is waited for, so it has to finish by itself.
    Join();
}

void Server::Join() {
    if (thread_.joinable())
        thread_.join();
}

void SendText(SOCKET s, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // send may take only part of the text, so the rest is offered again.
        int n = send(s, text.data() + done, static_cast<int>(text.size() - done), 0);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

std::string ReadUntil(SOCKET s, const std::string& tail) {
    std::string got;
    char buffer[65536];
    // Only the end of what has arrived is compared: a tail followed by more bytes in the same read
    // does not stop the loop. An empty tail returns at once.
    while (got.size() < tail.size() || got.compare(got.size() - tail.size(), tail.size(), tail) != 0) {
        int n = recv(s, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

std::string ReadAll(SOCKET s) {
    std::string got;
    char buffer[65536];
    for (;;) {
        int n = recv(s, buffer, sizeof buffer, 0);
        if (n <= 0)
            return got;
        got.append(buffer, static_cast<size_t>(n));
    }
}

unsigned short UnusedPort() {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = inet_addr("127.0.0.1");
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    // Closed without ever listening, so a connection to this port is refused unless another
    // program takes it meanwhile.
    closesocket(s);
    return ntohs(address.sin_port);
}

void PumpWaiting() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& done, DWORD limitMs) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > limitMs)
            return false;
        // Wakes for a message or after 50 ms, so a condition changed by another thread is noticed
        // too.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        PumpWaiting();
    }
    return true;
}

}  // namespace loopback
