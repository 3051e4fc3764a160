// Turns the chunks of a message file into the bytes of an SMTP data transfer: lines that begin
// with "." get a second one (RFC 5321 4.5.2), also across chunk boundaries, and the last chunk
// gets the terminator. A file ending in "\r\n." loses that final ".". Chunks may have any size;
// the upload hands over one batch of kUploadBatch bytes at a time (less at the file's end).
#pragma once
#include <cstddef>
#include <string>

class UploadEncoder {
public:
    static constexpr size_t kUploadBatch = 262144;  // bytes the upload reads from the file per chunk

    void Reset();
    // Appends the prepared form of one chunk to out; last = the file is at its end after it.
    void Encode(const char* chunk, size_t length, bool last, std::string& out);

private:
    bool LineStartsAt(const char* chunk, size_t at) const;
    bool EndsInCrLfDot(const char* chunk, size_t length) const;

    bool lineStart_ = true;
    char previous_ = 0;
};
