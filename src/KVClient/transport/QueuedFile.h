// A queued message file held from its header read to its removal. It is opened once, with read
// sharing only, so other programs can read it but not write, delete or rename over it (a Linux
// process still can); the header the recipients come from and the body that is sent are the same
// bytes of the one open file; a digest of the bytes read tells, where the file's metadata moved
// (a permission, an attribute, a time, a link), whether its content is still what was read; and it
// is removed only while its name names it with that content.
#pragma once
#include <cstdint>
#include <string>

#include "KVClient/foundation/ContentDigest.h"
#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/ScopedHandle.h"

// What a removal did.
enum class FileRemoval {
    Removed,
    SetAside,     // renamed to the name with ".sent" added, and left there
    NotThisFile,  // the name names no file, another file, or other bytes: nothing was touched
    Held,         // another program holds it without delete sharing: it stays
    CannotTell,   // its bytes could not be read to compare (a read error, a share gone): it stays
};

// What a file's bytes were found to be beside the bytes read before.
enum class FileContent { Same, Other, Unreadable };

// Removes the file path names when its bytes are size bytes of this digest, checked through the
// handle that removes it; one attempt (Held when another program holds it).
FileRemoval RemoveFileWithContent(const std::string& path, uint64_t size, uint64_t digest);
// Removes a delivered file that a removal set aside (see SetAside) when nobody holds it; one attempt.
FileRemoval RemoveSetAside(const std::string& path);

class QueuedFile {
public:
    // The header is read up to the blank line that ends it, at most this many bytes (room for
    // some 15,000 delivery lines; the composer's limit is a few dozen): so a file whose header
    // never ends costs a fraction of a second, not the whole file.
    static constexpr size_t kHeaderLimit = 8 * 1024 * 1024;

    QueuedFile() = default;
    QueuedFile(const QueuedFile&) = delete;
    QueuedFile& operator=(const QueuedFile&) = delete;

    // Opens and holds the file and reads its header; false when it cannot be opened or read.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return static_cast<bool>(file_); }
    const std::string& Path() const { return path_; }
    // The header's bytes as they are in the file, and whether it ended within kHeaderLimit (or
    // the file did).
    const std::string& Head() const { return head_; }
    bool HeadComplete() const { return headComplete_; }
    uint64_t Size() const { return known_.size; }

    // Reading from the first byte: the header's bytes as they were read, then the rest of the
    // file. Fewer than size bytes only at its end; false on a read error.
    void Rewind();
    bool Read(char* data, size_t size, size_t& got);
    uint64_t BytesRead() const { return digest_.Length(); }
    uint64_t Digest() const { return digest_.Value(); }

    // Whether the name still names this file and its content is the bytes read, all of them.
    bool StillAsRead();
    // Lets the file go and removes it if it is still the file read, with the same content; another
    // program's hold is waited for up to a second, the file checked again at each attempt. A file
    // whose bytes cannot be read now is CannotTell, never taken for another file.
    FileRemoval Remove();

private:
    bool ReadHead();
    bool ReadFromFile(char* data, size_t size, size_t& got);
    FileContent HasReadContent(HANDLE file, const FileVersion& now);

    ScopedKernelHandle file_;
    std::string path_;
    std::string head_;
    bool headComplete_ = false;
    FileVersion known_;  // at the opening, or when its content was last found to be the bytes read
    ContentDigest digest_;
    size_t headServed_ = 0;
};
