// Turns the pieces of a message file into the bytes of an SMTP data transfer: lines that begin
// with "." get a second one (RFC 5321 4.5.2), also across piece boundaries, and the last piece
// gets the terminator. A file ending in "\r\n." loses that final ".".
#pragma once
#include <cstddef>
#include <string>

class UploadEncoder {
public:
    static constexpr size_t kPieceSize = 4096;      // bytes read from the file per piece
    static constexpr size_t kMaxPrepared = 5668;    // bound of one prepared piece

    void Reset();
    // Appends the prepared form of one piece to out; last = the file is at its end after it.
    void Encode(const char* piece, size_t length, bool last, std::string& out);

private:
    bool lineStart_ = true;
    char previous_ = 0;
};
