/*
 * Checks MD5 and the HMAC built on it against the published vectors of RFC 1321 and RFC 2202. A
 * digest is made by Md5Init, then Md5Update for each piece of data, then Md5Final, in that order
 * on one context.
 */
#include <gtest/gtest.h>

#include <string>

#include "KVClient/foundation/Md5.h"

namespace {

// Expects 16 bytes and writes the high half of each first, so 0xd4 becomes "d4".
std::string Hex(const unsigned char* d) {
    static const char hex[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 16; ++i) {
        s += hex[d[i] >> 4];
        s += hex[d[i] & 15];
    }
    return s;
}

std::string Md5Hex(const std::string& data, size_t chunk) {
    Md5Context context;
    Md5Init(&context);
    // The chunk must not be 0, or the loop would not advance. 80 bytes in chunks of 7 make eleven
    // full pieces and one of 3; empty data makes no update at all.
    for (size_t at = 0; at < data.size(); at += chunk)
        Md5Update(&context, data.data() + at, std::min(chunk, data.size() - at));
    unsigned char digest[16];
    Md5Final(digest, &context);
    // Md5Final clears the hash field, so the context needs Md5Init before another use.
    EXPECT_EQ(context.hash, nullptr);
    return Hex(digest);
}

TEST(Md5, Rfc1321Suite) {
    static const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // 1000 is more than the longest text, so it goes in whole. Chunks of 7 do not divide MD5's
        // 64-byte block, so a piece straddles the block edge in the longer texts.
        EXPECT_EQ(Md5Hex(c.text, 1000), c.digest);
        EXPECT_EQ(Md5Hex(c.text, 7), c.digest);  // fed in chunks
    }
}

TEST(HmacMd5, Rfc2202SuiteIncludingKeysLongerThanABlock) {
    static const struct {
        std::string key;
        std::string data;
        const char* mac;
    } cases[] = {
        {std::string(16, '\x0b'), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
        {"Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738"},
        {std::string(16, '\xaa'), std::string(50, '\xdd'), "56be34521d144c88dbb8c733f0e8b3f6"},
        {"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19",
         std::string(50, '\xcd'), "697eaf0aca3a3aea3a75164746ffaa79"},
        {std::string(16, '\x0c'), "Test With Truncation", "56461ef2342edc00f9bab995690efd4c"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "6f630fad67cda0ee1fb1f562db3aa53e"},
        {"", "", "74e6f7298a9c2d168935f58c001bad88"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mac);
        // 32 hex digits and the NUL; the preset text exposes a call that writes nothing.
        char out[33] = "unset";
        // Key and data are passed as C strings, so a row must not contain a zero byte.
        HmacMd5Hex(c.key.c_str(), c.data.c_str(), out);
        EXPECT_STREQ(out, c.mac);
    }
}

}  // namespace
