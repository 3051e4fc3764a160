/*
 * Computes a 64-bit digest of bytes that arrive in pieces. Add runs each full 32-byte stripe
 * through four lanes and keeps the remainder in pending_ for the next call; Value folds the lanes,
 * the total length and that remainder into one number without changing the object. Since pending_
 * is filled up before further stripes are read, the way the data was cut does not affect the
 * result.
 */
#include "KVClient/foundation/ContentDigest.h"

#include <algorithm>
#include <cstring>

namespace {

// All five are odd, so multiplying by one of them modulo 2^64 never maps two values to the same
// one.
constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

// bits must be 1..63: a count of 0 would shift by 64, which is undefined.
uint64_t Rotate(uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

uint64_t Word(const unsigned char* p) {
    uint64_t w;
    // A copy, because p may have any alignment.
    std::memcpy(&w, p, sizeof w);  // little-endian on every target of this program
    return w;
}

uint64_t Round(uint64_t lane, uint64_t word) { return Rotate(lane + word * kPrime2, 31) * kPrime1; }

uint64_t Merge(uint64_t value, uint64_t lane) { return (value ^ Round(0, lane)) * kPrime1 + kPrime4; }

}  // namespace

void ContentDigest::Reset() {
    lanes_[0] = kPrime1 + kPrime2;
    lanes_[1] = kPrime2;
    lanes_[2] = 0;
    lanes_[3] = 0 - kPrime1;
    pendingLength_ = 0;
    length_ = 0;
}

void ContentDigest::Stripe(const unsigned char* p) {
    for (int i = 0; i < 4; ++i)
        lanes_[i] = Round(lanes_[i], Word(p + 8 * i));
}

void ContentDigest::Add(const void* data, size_t length) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    length_ += length;
    if (pendingLength_ > 0) {
        const size_t take = std::min(length, sizeof pending_ - pendingLength_);
        std::memcpy(pending_ + pendingLength_, p, take);
        pendingLength_ += take;
        p += take;
        length -= take;
        if (pendingLength_ < sizeof pending_)
            return;
        Stripe(pending_);
        pendingLength_ = 0;
    }
    // The lanes in locals: written through the object, each stripe would store and load them
    // again, since the bytes read might alias them.
    uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
    for (; length >= sizeof pending_; p += sizeof pending_, length -= sizeof pending_) {
        a = Round(a, Word(p));
        b = Round(b, Word(p + 8));
        c = Round(c, Word(p + 16));
        d = Round(d, Word(p + 24));
    }
    lanes_[0] = a;
    lanes_[1] = b;
    lanes_[2] = c;
    lanes_[3] = d;
    // Fewer than 32 bytes are left and pending_ is empty here, so they always fit.
    std::memcpy(pending_, p, length);
    pendingLength_ = length;
}

uint64_t ContentDigest::Value() const {
    uint64_t h;
    // Below 32 bytes no stripe has run and the lanes still hold their starting values, so they are
    // left out.
    if (length_ >= sizeof pending_) {
        h = Rotate(lanes_[0], 1) + Rotate(lanes_[1], 7) + Rotate(lanes_[2], 12) + Rotate(lanes_[3], 18);
        for (uint64_t lane : lanes_)
            h = Merge(h, lane);
    } else {
        h = kPrime5;
    }
    h += length_;
    const unsigned char* p = pending_;
    size_t rest = pendingLength_;
    // The remainder goes in by eights, then one four, then single bytes: 15 bytes are one word,
    // one half and three bytes.
    for (; rest >= 8; p += 8, rest -= 8)
        h = Rotate(h ^ Round(0, Word(p)), 27) * kPrime1 + kPrime4;
    if (rest >= 4) {
        uint32_t half;
        std::memcpy(&half, p, sizeof half);
        h = Rotate(h ^ (half * kPrime1), 23) * kPrime2 + kPrime3;
        p += 4;
        rest -= 4;
    }
    for (; rest > 0; ++p, --rest)
        h = Rotate(h ^ (*p * kPrime5), 11) * kPrime1;
    // The shifts carry high bits down and the products carry low bits up, so late input affects
    // the whole result.
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    h ^= h >> 32;
    return h;
}
