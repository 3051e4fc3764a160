#include "KVClient/transport/UploadEncoder.h"

#include <cstring>

void UploadEncoder::Reset() {
    lineStart_ = true;
    previous_ = 0;
}

// The file's last bytes may begin in the chunk before: its last byte and line state tell.
bool UploadEncoder::EndsInCrLfDot(const char* chunk, size_t length) const {
    if (length == 0 || chunk[length - 1] != '.')
        return false;
    if (length >= 3)
        return chunk[length - 3] == '\r' && chunk[length - 2] == '\n';
    if (length == 2)
        return previous_ == '\r' && chunk[0] == '\n';
    return lineStart_ && previous_ == '\n';
}

void UploadEncoder::Encode(const char* chunk, size_t length, bool last, std::string& out) {
    if (last && EndsInCrLfDot(chunk, length))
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
