/*
 * Sends the pending bytes in order, advancing an offset past what each call took and freeing the
 * text only once everything went.
 */
#include "KVClient/transport/OutgoingQueue.h"

#include <winsock2.h>

#include <algorithm>

void OutgoingQueue::Clear() {
    pending_.clear();
    sent_ = 0;
}

int OutgoingQueue::Drain(const SendFunction& send, long& sentTotal) {
    constexpr size_t kMaxSend = 1 << 20;
    while (!Empty()) {
        int length = static_cast<int>(std::min(Size(), kMaxSend));
        const int error = send(pending_.data() + sent_, length);
        if (error != 0)
            return error;
        if (length <= 0)
            return WSAEWOULDBLOCK;  // nothing taken: wait for the next write-ready notification
        // With 10 bytes pending and 4 taken, the next round offers the last 6.
        sent_ += static_cast<size_t>(length);
        sentTotal += length;
    }
    Clear();
    return 0;
}
