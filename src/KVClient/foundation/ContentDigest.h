// A 64-bit digest of a byte stream, fed in pieces of any size: four independent multiply-rotate
// lanes over 8-byte words, a few cycles a byte. It tells a changed file from the bytes it had; it
// is no defence against someone who builds a colliding file on purpose.
#pragma once
#include <cstddef>
#include <cstdint>

class ContentDigest {
public:
    ContentDigest() { Reset(); }
    void Reset();
    void Add(const void* data, size_t length);
    uint64_t Value() const;  // of everything added so far; adding may go on
    uint64_t Length() const { return length_; }

private:
    void Stripe(const unsigned char* p);
    uint64_t lanes_[4];
    unsigned char pending_[32];
    size_t pendingLength_ = 0;
    uint64_t length_ = 0;
};
