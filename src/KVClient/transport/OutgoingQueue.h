// Bytes accepted for sending that the socket has not taken yet. A send that would block or takes
// only part leaves the rest here, in order, until the next write-ready notification drains it.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

class OutgoingQueue {
public:
    // One send attempt: length in is the byte count offered, out the bytes taken; the result is 0
    // or the WinSock error (the shape of StreamSocket::Send).
    using SendFunction = std::function<int(const char* data, int& length)>;

    bool Empty() const { return pending_.size() == sent_; }
    size_t Size() const { return pending_.size() - sent_; }
    void Append(const char* data, size_t length) { pending_.append(data, length); }
    void Append(const std::string& data) { pending_.append(data); }
    // The queue's end, for a writer that appends in place (sealed records, without a copy).
    std::string& Tail() { return pending_; }
    void Clear();

    // Sends until the queue is empty (0) or the socket refuses: 10035 when it would block (the rest
    // waits), another error as it came. sentTotal grows by the bytes taken.
    int Drain(const SendFunction& send, long& sentTotal);

private:
    std::string pending_;
    size_t sent_ = 0;
};
