#include <windows.h>
#include <bcrypt.h>

#include <cstring>

#include "KVClient/foundation/Md5.h"

namespace {

// Opening a provider is costly; each is opened once for the process and never closed.
BCRYPT_ALG_HANDLE Provider(bool hmac) {
    static BCRYPT_ALG_HANDLE plain = [] {
        BCRYPT_ALG_HANDLE h = nullptr;
        return BCryptOpenAlgorithmProvider(&h, BCRYPT_MD5_ALGORITHM, nullptr, 0) >= 0 ? h : nullptr;
    }();
    static BCRYPT_ALG_HANDLE keyed = [] {
        BCRYPT_ALG_HANDLE h = nullptr;
        return BCryptOpenAlgorithmProvider(&h, BCRYPT_MD5_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG) >= 0
                   ? h
                   : nullptr;
    }();
    return hmac ? keyed : plain;
}

bool HashOnce(BCRYPT_ALG_HANDLE provider, const void* secret, size_t secretLength, const void* data,
              size_t length, unsigned char digest[16]) {
    if (!provider)
        return false;
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (BCryptCreateHash(provider, &hash, nullptr, 0, static_cast<PUCHAR>(const_cast<void*>(secret)),
                         static_cast<ULONG>(secretLength), 0) < 0)
        return false;
    const bool ok =
        BCryptHashData(hash, static_cast<PUCHAR>(const_cast<void*>(data)), static_cast<ULONG>(length), 0) >= 0 &&
        BCryptFinishHash(hash, digest, 16, 0) >= 0;
    BCryptDestroyHash(hash);
    return ok;
}

}  // namespace

void Md5Init(Md5Context* context) {
    context->hash = nullptr;
    if (BCRYPT_ALG_HANDLE provider = Provider(false)) {
        BCRYPT_HASH_HANDLE hash = nullptr;
        if (BCryptCreateHash(provider, &hash, nullptr, 0, nullptr, 0, 0) >= 0)
            context->hash = hash;
    }
}

void Md5Update(Md5Context* context, const void* data, size_t length) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (context->hash && length > 0) {
        const ULONG chunk = static_cast<ULONG>(length < (1u << 30) ? length : (1u << 30));
        if (BCryptHashData(context->hash, const_cast<PUCHAR>(bytes), chunk, 0) < 0) {
            BCryptDestroyHash(context->hash);
            context->hash = nullptr;  // the digest comes out as zeros
        }
        bytes += chunk;
        length -= chunk;
    }
}

void Md5Final(unsigned char digest[16], Md5Context* context) {
    memset(digest, 0, 16);
    if (context->hash) {
        if (BCryptFinishHash(context->hash, digest, 16, 0) < 0)
            memset(digest, 0, 16);
        BCryptDestroyHash(context->hash);
    }
    context->hash = nullptr;
}

void HmacMd5Hex(const char* key, const char* text, char* out) {
    out[0] = '\0';
    // A key longer than the block is replaced by its digest; the provider does the same, but an
    // empty key is not accepted everywhere, so that case is keyed with one zero byte (the block is
    // zero-filled either way, which gives the same result).
    static const unsigned char zero = 0;
    const size_t keyLength = strlen(key);
    const void* secret = keyLength ? static_cast<const void*>(key) : &zero;
    unsigned char digest[16];
    if (!HashOnce(Provider(true), secret, keyLength ? keyLength : 1, text, strlen(text), digest))
        return;
    static const char hex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        out[2 * i] = hex[digest[i] >> 4];
        out[2 * i + 1] = hex[digest[i] & 15];
    }
    out[32] = '\0';
}
