/*
 * Shifts bytes by a repeating key and turns the result into base64 so that it can be stored as
 * text. The string functions each use a fresh PasswordScrambler, because position_ carries over
 * between calls and both directions must start at the same key byte.
 */
#include "KVClient/foundation/PasswordScrambler.h"

#include <cstring>
#include <vector>

#include "KVClient/foundation/Base64.h"

namespace {
// Bytes, not text: loading a key through the string table would convert it by the code page.
const char kKey[] =
    "\x14\x71\x35\xC1\x8E\x88\xA1\xCC\xEB\xBA\x80\xDA\x7A\x29\x9E\x41\x10\x0D\x0A\xAC\x0D\x77\x81\xDB\x4F\xC7\x94\x6A\xBA\xE9\x51\x09\xA5\xA9\xD4\x6F\x94\x70\xFD\x24\xD5\x9C\x59\x22\x26\x71\x7D\x32\x8C\xB2\xF9\xDE\xC4\xB8\x91\xC2\x6B\x0E\x1D\x1B\x0D\x0A\x9B\x38\xF8\x85\xBC\xCF\x63\x1B\x5D\xD3\x0B\x0C\x92\x0E\xC4\x71\x9D\x2C\x4C\xD3\xBF\xED\x60\x24\xC5\x05\x5B\x2A\x27\xF6\x6E\x72\x2E\x72\xDC\xD5\xC4\x79\x73\x64\x89\x38";
static_assert(sizeof kKey == 105, "104 key bytes and the NUL");
}  // namespace

const char* ScramblerKey() { return kKey; }

void PasswordScrambler::Scramble(const char* key, char* buffer, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (position_ >= strlen(key))
            position_ = 0;
        // The sum keeps its low eight bits: 0xF0 plus 0x20 is stored as 0x10, and subtracting 0x20
        // later gives 0xF0 again.
        buffer[i] = static_cast<char>(static_cast<unsigned char>(buffer[i]) + static_cast<unsigned char>(key[position_]));
        ++position_;
    }
}

void PasswordScrambler::Unscramble(const char* key, char* buffer, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (position_ >= strlen(key))
            position_ = 0;
        buffer[i] = static_cast<char>(static_cast<unsigned char>(buffer[i]) - static_cast<unsigned char>(key[position_]));
        ++position_;
    }
}

char* ScrambleString(char* text) {
    const size_t n = strlen(text);
    if (n == 0)
        return text;
    // The shift works on a copy because the longer base64 text is then written over the original.
    std::vector<char> bytes(text, text + n);
    PasswordScrambler().Scramble(ScramblerKey(), bytes.data(), n);
    Base64Encode(text, bytes.data(), n, 0);
    return text;
}

char* UnscrambleString(char* text) {
    if (!*text)
        return text;
    const size_t m = Base64Decoder().Decode(text, text, strlen(text));
    PasswordScrambler().Unscramble(ScramblerKey(), text, m);
    return text;
}
