#include "KVClient/transport/UploadEncoder.h"

void UploadEncoder::Reset() {
    lineStart_ = true;
    previous_ = 0;
}

void UploadEncoder::Encode(const char* chunk, size_t length, bool last, std::string& out) {
    if (last && length >= 3 && chunk[length - 3] == '\r' && chunk[length - 2] == '\n' && chunk[length - 1] == '.')
        --length;
    for (size_t i = 0; i < length; ++i) {
        const char c = chunk[i];
        if (lineStart_ && c == '.')
            out.push_back('.');
        out.push_back(c);
        lineStart_ = previous_ == '\r' && c == '\n';
        previous_ = c;
    }
    if (last)
        out.append("\r\n.\r\n");
}
