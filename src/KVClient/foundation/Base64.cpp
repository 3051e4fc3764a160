/*
 * Turns bytes into base64 text and back. Encoding sends the complete groups of three through
 * base64core::EncodeGroups, which reads a table built once from the alphabet, and the last one or
 * two bytes through EncodeTail. Decoding pushes each character through Take, which gathers six
 * bits at a time and gives out a byte as soon as eight are there. Those bits outlive a Decode
 * call, so a text may arrive in pieces cut anywhere, but Reset must come before an unrelated text.
 */
#include "KVClient/foundation/Base64.h"

#include <cstring>
#include <vector>

#include "KVClient/foundation/Base64Core.h"

namespace {

size_t EncodeGroupTail(const unsigned char* in, size_t rest, char* out) {
    // rest is 1 or 2: two or three characters, filled up with '=' to four.
    const unsigned b0 = in[0];
    const unsigned b1 = rest > 1 ? in[1] : 0;
    // The single byte 0x4D gives index 19 (T), then its two low bits shifted up, index 16 (Q),
    // then the fill: "TQ==".
    out[0] = base64core::kAlphabet[b0 >> 2];
    out[1] = base64core::kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
    out[2] = rest > 1 ? base64core::kAlphabet[(b1 & 15) << 2] : '=';
    out[3] = '=';
    return 4;
}

}  // namespace

namespace base64core {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

const PairTable& Pairs() {
    static const PairTable table = [] {
        PairTable t{};
        for (unsigned i = 0; i < 4096; ++i) {
            t[i][0] = kAlphabet[i >> 6];
            t[i][1] = kAlphabet[i & 63];
        }
        return t;
    }();
    return table;
}

size_t EncodeTail(const unsigned char* in, size_t rest, char* out) {
    return rest ? EncodeGroupTail(in, rest, out) : 0;
}

}  // namespace base64core

size_t Base64Encode(char* out, const void* in, size_t length, size_t lineLength) {
    const auto* bytes = static_cast<const unsigned char*>(in);
    const size_t whole = length / 3;
    char* p = out;
    if (lineLength == 0) {
        p += base64core::EncodeGroups(bytes, whole, p);
    } else {
        size_t sinceBreak = 0;
        for (size_t g = 0; g < whole; ++g) {
            p += base64core::EncodeGroups(bytes + 3 * g, 1, p);
            sinceBreak += 4;
            // Tested for equality after steps of four, so only a multiple of four produces breaks:
            // 60 breaks after every 15 groups.
            if (sinceBreak == lineLength) {
                *p++ = '\r';
                *p++ = '\n';
                sinceBreak = 0;
            }
        }
    }
    p += base64core::EncodeTail(bytes + 3 * whole, length % 3, p);
    *p = '\0';
    return static_cast<size_t>(p - out);
}

size_t Base64EncodeInPlace(char* buffer, size_t length) {
    // Four characters are written for every three bytes read, so without the copy the output would
    // overrun input not yet encoded.
    const std::vector<char> copy(buffer, buffer + length);
    return Base64Encode(buffer, copy.data(), length, 0);
}

void Base64Decoder::Reset() {
    line_[0] = '\0';
    pendingBits_ = 0;
    accumulator_ = 0;
}

unsigned char Base64Decoder::Lookup(char c) {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t;
        t.fill(kInvalid);
        for (unsigned i = 0; i < 64; ++i)
            t[static_cast<unsigned char>(base64core::kAlphabet[i])] = static_cast<unsigned char>(i);
        t['='] = kFill;
        return t;
    }();
    return table[static_cast<unsigned char>(c)];
}

bool Base64Decoder::Take(char c, char& byte) {
    const unsigned char value = Lookup(c);
    if (value == kFill || value == kInvalid)
        return false;
    // Older bits drop off the top harmlessly, as only the lowest pendingBits_ bits still count.
    // After T (19) and Q (16) the value is 1232 with 12 bits pending; shifted right by 4 it gives
    // 0x4D.
    accumulator_ = (accumulator_ << 6) | value;
    pendingBits_ += 6;
    if (pendingBits_ < 8)
        return false;
    pendingBits_ -= 8;
    byte = static_cast<char>((accumulator_ >> pendingBits_) & 0xFF);
    return true;
}

size_t Base64Decoder::Decode(char* out, const char* in, size_t length) {
    size_t count = 0;
    for (size_t i = 0; i < length; ++i) {
        char byte;
        // One character yields at most one byte, so count never passes i and decoding over the
        // input itself overwrites only characters already read.
        if (Take(in[i], byte))
            out[count++] = byte;
    }
    out[count] = '\0';
    return count;
}

const char* Base64Decoder::DecodeLine(const char* text) {
    Reset();
    size_t stored = 0;
    for (const char* p = text; *p && *p != '\n' && stored < kLineBufferSize - 1; ++p) {
        char byte;
        if (Take(*p, byte) && byte != '\0')
            line_[stored++] = byte;
    }
    line_[stored] = '\0';
    return line_.data();
}
