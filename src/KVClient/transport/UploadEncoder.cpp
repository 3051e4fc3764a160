#include "KVClient/transport/UploadEncoder.h"

#include <cstring>

void UploadEncoder::Reset() {
    lineStart_ = true;
    previous_ = 0;
}

void UploadEncoder::Encode(const char* chunk, size_t length, bool last, std::string& out) {
    if (last && length >= 3 && chunk[length - 3] == '\r' && chunk[length - 2] == '\n' && chunk[length - 1] == '.')
        --length;
    // Whole lines at a time: only the first byte of a line can need a second ".".
    size_t at = 0;
    while (at < length) {
        if (lineStart_ && chunk[at] == '.')
            out.push_back('.');
        const void* lf = std::memchr(chunk + at, '\n', length - at);
        const size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - chunk) + 1 : length;
        out.append(chunk + at, end - at);
        const char beforeLast = end - at >= 2 ? chunk[end - 2] : previous_;
        lineStart_ = lf && beforeLast == '\r';
        previous_ = chunk[end - 1];
        at = end;
    }
    if (last)
        out.append("\r\n.\r\n");
}
