/*
 * Tests the Base64 encoders for memory and files and the decoder with its line variant. Fixed
 * vectors pin down the standard form; the larger tests use Encode as the reference, so the file
 * encoder is compared with the memory encoder on random data. Line breaks, foreign characters,
 * zero bytes and failing files have cases of their own.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <string>

#include "KVClient/foundation/Base64.h"
#include "support/TestEnv.h"

namespace {

struct Vector {
    const char* plain;
    const char* encoded;
};
// RFC 4648 section 10: every length modulo 3.
const Vector kVectors[] = {
    {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
};

std::string Encode(const std::string& in, size_t lineLength) {
    // Twice the input plus 8 covers the growth by a third, the line breaks and the final zero: 57
    // bytes get 122 characters of room and need 79.
    std::string out(in.size() * 2 + 8, '\0');
    const size_t n = Base64Encode(out.data(), in.data(), in.size(), lineLength);
    // The encoder ends its text with a zero that is not part of the returned length.
    EXPECT_EQ(out[n], '\0');
    out.resize(n);
    return out;
}

// The fixed seed gives the same bytes on every run, so a failure can be repeated.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(gen() & 0xFF);
    return s;
}

TEST(Base64, EncodersGiveTheStandardFormAtEveryLengthModuloThree) {
    testenv::TempDir dir;
    for (const auto& v : kVectors) {
        SCOPED_TRACE(v.plain);
        EXPECT_EQ(Encode(v.plain, 0), v.encoded);

        // Encoding in place needs room for the result, not just the input: "foobar" grows from 6
        // to 8 characters plus the zero.
        char buffer[32] = {};
        strcpy(buffer, v.plain);
        EXPECT_EQ(Base64EncodeInPlace(buffer, strlen(v.plain)), strlen(v.encoded));
        EXPECT_STREQ(buffer, v.encoded);

        // Each vector gets an output file of its own, because the file encoder appends to what is
        // there.
        const std::string in = dir.File("in.bin"), out = dir.File(std::string("out") + v.encoded + ".txt");
        ASSERT_TRUE(testenv::WriteFileBytes(in, v.plain));
        EXPECT_TRUE(Base64FileEncoder(in.c_str(), out.c_str()).Encode());
        // The file encoder ends its last line with CR LF, but an empty input must leave the output
        // empty.
        const std::string expected = *v.encoded ? std::string(v.encoded) + "\r\n" : "";
        EXPECT_EQ(testenv::ReadFileBytes(out), expected);
    }
}

TEST(Base64, EncodeBreaksLinesOnlyAfterCompleteGroupsReachingTheLength) {
    const std::string in57 = RandomBytes(57, 1);
    const std::string once = Encode(in57, 76);
    // 57 bytes are 19 groups or 76 characters. The line is exactly full, so a break follows even
    // though no data comes after it.
    ASSERT_EQ(once.size(), 78u);
    EXPECT_EQ(once.substr(76), "\r\n");
    EXPECT_EQ(once.substr(0, 76), Encode(in57, 0));

    EXPECT_EQ(Encode(RandomBytes(300, 2), 0).find('\r'), std::string::npos);
    // 58 bytes: the final partial group is never followed by a break.
    const std::string partial = Encode(RandomBytes(58, 3), 76);
    // A full line with its break, then 4 characters for the one byte left over.
    EXPECT_EQ(partial.size(), 78u + 4u);
    EXPECT_NE(partial.substr(partial.size() - 2), "\r\n");
    // A length that is not a multiple of 4 is never reached exactly: no breaks.
    EXPECT_EQ(Encode(RandomBytes(90, 4), 6).find('\r'), std::string::npos);
}

TEST(Base64, DecoderSkipsForeignCharactersAndKeepsZeroBytes) {
    static const struct {
        const char* name;
        const char* text;
        std::string bytes;
    } cases[] = {
        {"plain", "Zm9vYmFy", "foobar"},
        {"spaces and CR LF", "Zm9v\r\n Ym\tFy", "foobar"},
        {"fill inside", "Zm=9v==YmF=y", "foobar"},
        {"zero byte", "AGE=", std::string("\0a", 2)},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Base64Decoder decoder;
        char out[64];
        // The result is built from the returned length, since a decoded zero byte would cut a
        // plain C string short.
        const size_t n = decoder.Decode(out, c.text, strlen(c.text));
        EXPECT_EQ(std::string(out, n), c.bytes);
        EXPECT_EQ(out[n], '\0');
    }
    // Decoding in place.
    char text[] = "Zm9vYmFy";
    Base64Decoder decoder;
    // Source and target may be the same buffer, as 4 characters shrink to 3 bytes.
    EXPECT_EQ(decoder.Decode(text, text, strlen(text)), 6u);
    EXPECT_STREQ(text, "foobar");
}

TEST(Base64, DecodeLineStartsFreshStopsAtLineFeedAndDropsZeroBytes) {
    Base64Decoder decoder;
    char out[8];
    decoder.Decode(out, "Zm9vY", 5);  // leaves bits pending
    // Were the bits left from above still in use, the result would not be "foo". The text after
    // the line feed is ignored.
    EXPECT_STREQ(decoder.DecodeLine("Zm9v\r\nYmFy"), "foo");
    // This decodes to a zero byte and an "a"; the zero is dropped, as it would end the returned
    // string at once.
    EXPECT_STREQ(decoder.DecodeLine("AGE="), "a");

    const std::string longLine = Encode(std::string(600, 'x'), 0);
    // The 800 characters hold 600 bytes, but a line yields at most 500.
    EXPECT_EQ(strlen(decoder.DecodeLine(longLine.c_str())), 500u);
}

TEST(Base64, FileEncoderWritesSixtyCharacterLinesAcrossBlockBoundaries) {
    testenv::TempDir dir;
    // 45 bytes fill one line of 60 characters, 44 and 46 lie on either side, and 737280 is exactly
    // 16384 such lines.
    static const size_t sizes[] = {45, 46, 44, 90, 737280, 737280 * 2 + 46, 1000003};
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        const std::string data = RandomBytes(size, static_cast<unsigned>(size));
        const std::string in = dir.File("in.bin"), out = dir.File("out.txt");
        ASSERT_TRUE(testenv::WriteFileBytes(in, data));
        // Written anew for each size; these 8 bytes must still stand in front of the encoded text
        // afterwards.
        ASSERT_TRUE(testenv::WriteFileBytes(out, "header\r\n"));
        ASSERT_TRUE(Base64FileEncoder(in.c_str(), out.c_str()).Encode());
        std::string expected = Encode(data, 60);
        // Encode puts no break after a partial last line, while the file encoder does.
        if (expected.size() >= 2 && expected.substr(expected.size() - 2) != "\r\n")
            expected += "\r\n";
        const std::string got = testenv::ReadFileBytes(out);
        ASSERT_EQ(got.size(), expected.size() + 8);
        // Compared inside EXPECT_TRUE, so a mismatch does not print both texts, which can be over
        // a million characters long.
        EXPECT_TRUE(got == "header\r\n" + expected);
    }
    // 45 bytes: exactly one line; 46: a second line of four characters ending in "==".
    ASSERT_TRUE(testenv::WriteFileBytes(dir.File("in46"), RandomBytes(46, 9)));
    ASSERT_TRUE(Base64FileEncoder(dir.File("in46").c_str(), dir.File("o46").c_str()).Encode());
    const std::string o46 = testenv::ReadFileBytes(dir.File("o46"));
    // The first line takes 60 + 2 characters, the single byte left over 4 + 2.
    ASSERT_EQ(o46.size(), 62u + 6u);
    EXPECT_EQ(o46.substr(62), o46.substr(62, 2) + "==\r\n");
}

TEST(Base64, FileEncoderReportsFailuresAndLeavesTheOutputAlone) {
    testenv::TempDir dir;
    const std::string out = dir.File("out.txt");
    ASSERT_TRUE(testenv::WriteFileBytes(out, "kept"));
    EXPECT_FALSE(Base64FileEncoder(dir.File("missing.bin").c_str(), out.c_str()).Encode());
    // The input has to fail before anything is written to the output.
    EXPECT_EQ(testenv::ReadFileBytes(out), "kept");

    ASSERT_TRUE(testenv::WriteFileBytes(dir.File("in.bin"), "abc"));
    // The output lies in a folder that does not exist, so here the input is fine and opening the
    // target fails.
    EXPECT_FALSE(Base64FileEncoder(dir.File("in.bin").c_str(), dir.File("no\\such\\dir.txt").c_str()).Encode());
    // A directory cannot be read as a file.
    EXPECT_FALSE(Base64FileEncoder(dir.Path().c_str(), out.c_str()).Encode());
    EXPECT_EQ(testenv::ReadFileBytes(out), "kept");
}

}  // namespace
