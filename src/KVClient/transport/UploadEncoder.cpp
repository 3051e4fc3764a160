#include "KVClient/transport/UploadEncoder.h"

#include <cstring>

void UploadEncoder::Reset() {
    lineStart_ = true;
    previous_ = 0;
}

// Whether a line begins at position at of the chunk: the file's start, or after a CR LF that may
// lie partly or wholly in the chunk before.
bool UploadEncoder::LineStartsAt(const char* chunk, size_t at) const {
    if (at == 0)
        return lineStart_;
    return chunk[at - 1] == '\n' && (at >= 2 ? chunk[at - 2] : previous_) == '\r';
}

// A "." alone on the file's last line, after a CR LF (not a file that is just ".").
bool UploadEncoder::EndsInCrLfDot(const char* chunk, size_t length) const {
    return length > 0 && chunk[length - 1] == '.' && LineStartsAt(chunk, length - 1) && (length > 1 || previous_ == '\n');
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
        if (LineStartsAt(chunk, at)) {
            out.append(chunk + copied, at - copied);
            out.push_back('.');
            copied = at;
        }
        dot = at + 1 < length ? static_cast<const char*>(std::memchr(dot + 1, '.', length - at - 1)) : nullptr;
    }
    out.append(chunk + copied, length - copied);
    if (length > 0) {
        lineStart_ = LineStartsAt(chunk, length);
        previous_ = chunk[length - 1];
    }
    if (last)
        out.append("\r\n.\r\n");
}
