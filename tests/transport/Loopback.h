// Small blocking servers on 127.0.0.1 for the transport tests, each on a port the system picks,
// run on a thread of the test program; and a message pump that waits for a condition.
#pragma once
#include <winsock2.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace loopback {

// Accepts one connection and runs the script on it (blocking calls); closes both sockets after.
class Server {
public:
    using Script = std::function<void(SOCKET client)>;
    explicit Server(Script script, int backlog = 5, bool acceptNow = true);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    unsigned short Port() const { return port_; }
    SOCKET Listener() const { return listener_; }
    void Join();

private:
    SOCKET listener_ = INVALID_SOCKET;
    unsigned short port_ = 0;
    std::thread thread_;
};

// Blocking helpers for scripts.
void SendText(SOCKET s, const std::string& text);
// Reads until the text ends with the given tail, or the peer closes; returns what was read.
std::string ReadUntil(SOCKET s, const std::string& tail);
// Reads until the peer closes.
std::string ReadAll(SOCKET s);

// A free port: bound once to port 0 and released; nothing listens on it afterwards.
unsigned short UnusedPort();

// Dispatches messages until done() holds; false when it did not within a generous limit (a
// guard against a hang, not a measurement).
bool PumpUntil(const std::function<bool()>& done, DWORD limitMs = 30000);
// Dispatches what is waiting now.
void PumpWaiting();

}  // namespace loopback
