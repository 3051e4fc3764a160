#include "KVClient/transport/UploadEncoder.h"

#include <cstring>

void UploadEncoder::Reset() {
    lineStart_ = true;
    previous_ = 0;
}

void UploadEncoder::Encode(const char* chunk, size_t length, bool last, std::string& out) {
    if (last && length >= 3 && chunk[length - 3] == '\r' && chunk[length - 2] == '\n' && chunk[length - 1] == '.')
        --length;
    // Only a "." that begins a line needs a second one: the chunk is searched for dots and copied
    // in whole stretches between them (a line end is CR LF, also across chunks).
    size_t copied = 0;
    const char* dot = length ? static_cast<const char*>(std::memchr(chunk, '.', length)) : nullptr;
    while (dot) {
        const size_t at = static_cast<size_t>(dot - chunk);
        const bool lineStart = at == 0 ? lineStart_ : chunk[at - 1] == '\n' && (at >= 2 ? chunk[at - 2] : previous_) == '\r';
        if (lineStart) {
            out.append(chunk + copied, at - copied);
            out.push_back('.');
            copied = at;
        }
        dot = at + 1 < length ? static_cast<const char*>(std::memchr(dot + 1, '.', length - at - 1)) : nullptr;
    }
    out.append(chunk + copied, length - copied);
    if (length > 0) {
        lineStart_ = chunk[length - 1] == '\n' && (length >= 2 ? chunk[length - 2] : previous_) == '\r';
        previous_ = chunk[length - 1];
    }
    if (last)
        out.append("\r\n.\r\n");
}
