/*
 * Appends the base64 text of one file to another, block by block. Encode fills a block with
 * ReadFull, turns it into lines with EncodeLines and writes them with WriteAll, until a block
 * comes back short. A block is a whole number of 45-byte lines, so no line and no group of three
 * straddles two blocks, and only the last block can need a short line or fill.
 */
#include <windows.h>

#include <memory>

#include "KVClient/foundation/Base64.h"
#include "KVClient/foundation/Base64Core.h"
#include "KVClient/foundation/ScopedHandle.h"

namespace {

constexpr size_t kLineBytes = 45;   // input bytes of one 60-character line
constexpr size_t kLineChars = 62;   // 60 characters and CR LF
constexpr size_t kBlockLines = 16384;

// Reads until the buffer is full or the input ends; false on a read error.
bool ReadFull(HANDLE file, unsigned char* buffer, size_t size, size_t* got) {
    *got = 0;
    while (*got < size) {
        DWORD n = 0;
        if (!ReadFile(file, buffer + *got, static_cast<DWORD>(size - *got), &n, nullptr))
            return false;
        // A successful read of zero bytes is the end of the file, not an error.
        if (n == 0)
            break;
        *got += n;
    }
    return true;
}

bool WriteAll(HANDLE file, const char* data, size_t size) {
    while (size > 0) {
        DWORD n = 0;
        // Zero bytes written counts as failure; otherwise the loop could spin without progress.
        if (!WriteFile(file, data, static_cast<DWORD>(size), &n, nullptr) || n == 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Encodes n input bytes into lines; `last` finishes the final short line with its fill.
size_t EncodeLines(const unsigned char* in, size_t n, bool last, char* out) {
    char* p = out;
    const size_t lines = n / kLineBytes;
    for (size_t l = 0; l < lines; ++l, in += kLineBytes) {
        p += base64core::EncodeGroups(in, kLineBytes / 3, p);
        *p++ = '\r';
        *p++ = '\n';
    }
    // With 50 bytes, one full line leaves 5: one group and a two-byte tail, so 8 characters and CR
    // LF.
    const size_t rest = n % kLineBytes;
    if (last && rest) {
        p += base64core::EncodeGroups(in, rest / 3, p);
        p += base64core::EncodeTail(in + rest / 3 * 3, rest % 3, p);
        *p++ = '\r';
        *p++ = '\n';
    }
    return static_cast<size_t>(p - out);
}

}  // namespace

Base64FileEncoder::Base64FileEncoder(const char* inputPath, const char* outputPath)
    : input_(inputPath ? inputPath : ""), output_(outputPath ? outputPath : "") {}

bool Base64FileEncoder::Encode() {
    const ScopedKernelHandle in(CreateFileA(input_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!in)
        return false;
    // Append access alone makes each write land at the end of the existing content.
    const ScopedKernelHandle out(CreateFileA(output_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out)
        return false;

    constexpr size_t inSize = kBlockLines * kLineBytes;
    const std::unique_ptr<unsigned char[]> inBuf(new unsigned char[inSize]);
    const std::unique_ptr<char[]> outBuf(new char[kBlockLines * kLineChars]);
    for (;;) {
        size_t got = 0;
        // A failure here or in the write leaves the blocks already appended in the output.
        if (!ReadFull(in.Get(), inBuf.get(), inSize, &got))
            return false;
        // When the input is an exact multiple of the block size, one more read gets 0 bytes, which
        // encodes to nothing and ends the loop.
        const bool last = got < inSize;
        const size_t chars = EncodeLines(inBuf.get(), got, last, outBuf.get());
        if (!WriteAll(out.Get(), outBuf.get(), chars))
            return false;
        if (last)
            return true;
    }
}
