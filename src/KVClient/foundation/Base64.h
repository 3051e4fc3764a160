// Base64 (RFC 2045 alphabet, '=' fill): the in-place form for SMTP AUTH LOGIN, the buffer form with
// optional line breaks, the file encoder for MIME part bodies, and a streaming decoder.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Encodes the first `length` bytes of buffer in place and NUL-terminates the text; returns its
// length. The buffer must hold 4 characters for every 3 bytes, rounded up, plus the NUL.
size_t Base64EncodeInPlace(char* buffer, size_t length);

// Encodes `length` bytes of in into out (NUL-terminated) and returns the characters written.
// With lineLength not 0, a CR LF follows each complete group of four whenever the characters since
// the last break reach exactly lineLength; the final partial group is never followed by one.
// out holds Base64EncodedLength(length), 2 more per line break, and the NUL.
size_t Base64Encode(char* out, const void* in, size_t length, size_t lineLength);

// Characters Base64Encode writes for `length` bytes without line breaks (no NUL).
constexpr size_t Base64EncodedLength(size_t length) { return (length + 2) / 3 * 4; }

class Base64Decoder {
public:
    static constexpr size_t kLineBufferSize = 501;
    static constexpr unsigned char kFill = 0xFE;     // '='
    static constexpr unsigned char kInvalid = 0xFF;  // outside the alphabet

    Base64Decoder() { Reset(); }

    void Reset();
    // Decodes `length` characters of in into out (which may be in itself), skipping characters
    // outside the alphabet; NUL-terminates and returns the byte count. Leftover bits stay pending.
    size_t Decode(char* out, const char* in, size_t length);
    // Decodes text up to its first LF or NUL, from a reset state, into the object's buffer (at
    // most 500 bytes; decoded zero bytes are dropped) and returns that buffer.
    const char* DecodeLine(const char* text);
    static unsigned char Lookup(char c);

private:
    // Adds one character's six bits (none for '=' or a character outside the alphabet); true when
    // that completes a byte, which is then in byte.
    bool Take(char c, char& byte);

    std::array<char, kLineBufferSize> line_;
    int32_t pendingBits_;
    uint32_t accumulator_;
};

// Appends the base64 of a whole file to another file: lines of 60 characters, each ended by CR LF,
// the last one shorter. Streams in large blocks, so files of any size are encoded in little memory.
class Base64FileEncoder {
public:
    Base64FileEncoder(const char* inputPath, const char* outputPath);
    // False when the input cannot be opened or read, or the output cannot be opened or written.
    // An input that cannot be opened leaves the output untouched; an empty input writes nothing.
    bool Encode();

private:
    std::string input_;
    std::string output_;
};
