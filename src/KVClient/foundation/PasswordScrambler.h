// The reversible scrambling of stored values: a keyed byte shift, then base64. It only keeps a
// value from being read at a glance; the settings store protects its secrets properly and reads
// this form only to convert it.
#pragma once
#include <cstddef>
#include <cstdint>

class PasswordScrambler {
public:
    PasswordScrambler() { Reset(); }
    void Reset() { position_ = 0; }
    // Adds (Unscramble: subtracts) the key's bytes, cycling through the key, to length bytes.
    void Scramble(const char* key, char* buffer, size_t length);
    void Unscramble(const char* key, char* buffer, size_t length);

private:
    uint32_t position_;
};

// The fixed scrambling key: 104 bytes without a NUL, the same in every code page.
const char* ScramblerKey();

// Replaces a NUL-terminated text by its stored form, in place; the buffer holds 4 characters for
// every 3 bytes, rounded up, plus the NUL. An empty text stays empty.
char* ScrambleString(char* text);
// Replaces a stored form by the plain value, in place (characters outside base64 are skipped).
char* UnscrambleString(char* text);
