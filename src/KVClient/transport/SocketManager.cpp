/*
 * Counts successful WSAStartup calls so that the destructor can match them with WSACleanup, giving
 * up at the first failure.
 */
#include "KVClient/transport/SocketManager.h"

SocketManager::SocketManager(unsigned char major, unsigned char minor, bool startNow) : major_(major), minor_(minor) {
    if (startNow)
        Startup();
}

SocketManager::~SocketManager() {
    while (count_ > 0)
        if (Shutdown() != 0)
            break;
}

int SocketManager::Startup() {
    const int rc = WSAStartup(MAKEWORD(major_, minor_), &data_);
    if (rc != 0) {
        lastError_ = rc;
        return -1;
    }
    // Keeps the negotiated version, which a further Startup then requests.
    major_ = LOBYTE(data_.wVersion);
    minor_ = HIBYTE(data_.wVersion);
    ++count_;
    return 0;
}

int SocketManager::Shutdown() {
    if (WSACleanup() != 0) {
        lastError_ = WSAGetLastError();
        return -1;
    }
    --count_;
    return 0;
}
