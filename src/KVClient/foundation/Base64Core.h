// The encoding loop shared by the base64 encoders (not part of the public interface).
#pragma once
#include <array>
#include <cstddef>

namespace base64core {

extern const char kAlphabet[];

// Two output characters for every 12-bit value, so a group of three bytes takes two look-ups.
using PairTable = std::array<std::array<char, 2>, 4096>;
const PairTable& Pairs();

// Encodes `groups` complete groups of three bytes into 4 * groups characters (no NUL).
inline size_t EncodeGroups(const unsigned char* in, size_t groups, char* out) {
    const PairTable& pairs = Pairs();
    for (size_t g = 0; g < groups; ++g, in += 3, out += 4) {
        const unsigned v = (unsigned(in[0]) << 16) | (unsigned(in[1]) << 8) | in[2];
        const auto& hi = pairs[v >> 12];
        const auto& lo = pairs[v & 0xFFF];
        out[0] = hi[0];
        out[1] = hi[1];
        out[2] = lo[0];
        out[3] = lo[1];
    }
    return groups * 4;
}

// Encodes the final 1 or 2 bytes as four characters with '=' fill; 0 bytes give nothing.
size_t EncodeTail(const unsigned char* in, size_t rest, char* out);

}  // namespace base64core
