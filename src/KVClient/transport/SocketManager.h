// WinSock start-up and clean-up; the working window owns the one instance.
#pragma once
#include <winsock2.h>

class SocketManager {
public:
    SocketManager(unsigned char major, unsigned char minor, bool startNow);
    virtual ~SocketManager();
    SocketManager(const SocketManager&) = delete;
    SocketManager& operator=(const SocketManager&) = delete;

    int Startup();   // 0, or -1 with the error kept
    int Shutdown();  // 0, or -1 with the error kept
    int LastError() const { return lastError_; }
    int StartupCount() const { return count_; }
    const WSADATA& Data() const { return data_; }

private:
    int lastError_ = 0;
    int count_ = 0;
    WSADATA data_ = {};
    unsigned char major_;
    unsigned char minor_;
};
