// MD5 (RFC 1321) and HMAC-MD5 (RFC 2104) for AUTH CRAM-MD5, computed by the platform's
// cryptography provider.
#pragma once
#include <cstddef>

// Holds the provider's running hash; Md5Final releases it and clears the context.
struct Md5Context {
    void* hash = nullptr;
};

void Md5Init(Md5Context* context);
void Md5Update(Md5Context* context, const void* data, size_t length);
// Writes the 16-byte digest (all zero when the provider failed) and clears the context.
void Md5Final(unsigned char digest[16], Md5Context* context);

// HMAC-MD5 of the NUL-terminated message under the NUL-terminated key, as 32 lower-case hex
// digits and a NUL in out (33 bytes). out is empty when the provider failed.
void HmacMd5Hex(const char* key, const char* text, char* out);
