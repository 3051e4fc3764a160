#include "KVClient/transport/QueuedFile.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr size_t kHeadChunk = 64 * 1024;
constexpr size_t kDigestChunk = 1024 * 1024;
constexpr int kRemoveAttempts = 20;
constexpr DWORD kRemovePauseMs = 50;

// Reads until size bytes or the end: a read may give less than asked (a network or pass-through
// file system does) and the next one the rest or the error; only a read of nothing is the end.
bool ReadFully(HANDLE file, char* data, size_t size, size_t& got, OVERLAPPED* at = nullptr) {
    got = 0;
    while (got < size) {
        DWORD read = 0;
        if (at) {
            const uint64_t offset = (static_cast<uint64_t>(at->OffsetHigh) << 32 | at->Offset) + got;
            OVERLAPPED next{};
            next.Offset = static_cast<DWORD>(offset);
            next.OffsetHigh = static_cast<DWORD>(offset >> 32);
            if (!ReadFile(file, data + got, static_cast<DWORD>(size - got), &read, &next))
                return GetLastError() == ERROR_HANDLE_EOF;
        } else if (!ReadFile(file, data + got, static_cast<DWORD>(size - got), &read, nullptr)) {
            return false;
        }
        if (read == 0)
            break;
        got += read;
    }
    return true;
}

// Whether the file's bytes now, from the first, are size bytes of this digest; Unreadable when a
// read fails (a read error, a byte-range lock, a share gone), which tells nothing either way.
FileContent ContentIs(HANDLE file, uint64_t size, uint64_t digest) {
    ContentDigest now;
    std::vector<char> chunk(kDigestChunk);
    for (;;) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(now.Length());
        at.OffsetHigh = static_cast<DWORD>(now.Length() >> 32);
        size_t got = 0;
        if (!ReadFully(file, chunk.data(), chunk.size(), got, &at))
            return FileContent::Unreadable;
        now.Add(chunk.data(), got);
        if (now.Length() > size)
            return FileContent::Other;
        if (got < chunk.size())
            break;
    }
    return now.Length() == size && now.Value() == digest ? FileContent::Same : FileContent::Other;
}

// The header ends at its first empty line; only what was read from `from` on is searched.
bool HeadEnded(const std::string& head, size_t from) {
    if (head.rfind("\n", 0) == 0 || head.rfind("\r\n", 0) == 0)
        return true;
    from = from < 2 ? 0 : from - 2;
    return head.find("\n\n", from) != std::string::npos || head.find("\n\r\n", from) != std::string::npos;
}

// Removes, through a handle of its own, the file path names when isIt finds it is the one; another
// program's hold without delete sharing is waited for a while, the file checked again each time.
FileRemoval RemoveChecked(const std::string& path, int attempts, const std::function<FileContent(HANDLE)>& isIt) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0)
            Sleep(kRemovePauseMs);
        const ScopedKernelHandle file(CreateFileA(path.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            // Only a name that names no file says it is gone; a folder out of reach (a share
            // gone) says nothing.
            if (GetLastError() == ERROR_FILE_NOT_FOUND)
                return FileRemoval::NotThisFile;
            continue;
        }
        switch (isIt(file.Get())) {
        case FileContent::Other:
            return FileRemoval::NotThisFile;
        case FileContent::Unreadable:
            return FileRemoval::CannotTell;
        case FileContent::Same:
            break;
        }
        // Moved aside first: while another program has it open, a deleted file keeps its name
        // until that program lets go, and a flush meanwhile would find the fax still queued.
        const bool aside = RenameOpenFile(file.Get(), (path + ".sent").c_str());
        if (DeleteOpenFileEvenReadOnly(file.Get()))
            return FileRemoval::Removed;
        return aside ? FileRemoval::SetAside : FileRemoval::Held;
    }
    return FileRemoval::Held;
}

}  // namespace

FileRemoval RemoveFileWithContent(const std::string& path, uint64_t size, uint64_t digest) {
    // Once: a flush must not wait for another program.
    return RemoveChecked(path, 1, [&](HANDLE file) { return ContentIs(file, size, digest); });
}

FileRemoval RemoveSetAside(const std::string& path) {
    // Nobody else may hold it: a program that still reads it keeps it for a later flush.
    const ScopedKernelHandle file(
        CreateFileA(path.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? FileRemoval::NotThisFile : FileRemoval::Held;
    return DeleteOpenFileEvenReadOnly(file.Get()) ? FileRemoval::Removed : FileRemoval::Held;
}

bool QueuedFile::Open(const std::string& path) {
    Close();
    path_ = path;
    // Read sharing only: no other program writes, deletes or renames over the file while it is
    // in the session's hands (until the server's answer decides whether it leaves the queue).
    file_.Reset(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file_ || !VersionInFolderOfOpenFile(file_.Get(), &known_) || !ReadHead()) {
        file_.Reset();
        return false;
    }
    Rewind();
    return true;
}

void QueuedFile::Close() {
    file_.Reset();
    head_.clear();
    headComplete_ = false;
    headServed_ = 0;
    digest_.Reset();
    known_ = FileVersion();
}

bool QueuedFile::ReadHead() {
    head_.clear();
    headComplete_ = false;
    while (!headComplete_ && head_.size() < kHeaderLimit) {
        const size_t before = head_.size();
        const size_t asked = std::min(kHeadChunk, kHeaderLimit - before);
        head_.resize(before + asked);
        size_t got = 0;
        const bool read = ReadFully(file_.Get(), head_.data() + before, asked, got);
        head_.resize(before + got);
        if (!read)
            return false;
        headComplete_ = got < asked || HeadEnded(head_, before);
    }
    return true;
}

void QueuedFile::Rewind() {
    headServed_ = 0;
    digest_.Reset();
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(head_.size());
    SetFilePointerEx(file_.Get(), at, nullptr, FILE_BEGIN);
}

bool QueuedFile::Read(char* data, size_t size, size_t& got) {
    got = std::min(size, head_.size() - headServed_);
    std::memcpy(data, head_.data() + headServed_, got);
    headServed_ += got;
    size_t more = 0;
    const bool read = got == size || ReadFully(file_.Get(), data + got, size - got, more);
    got += more;
    digest_.Add(data, got);
    return read;
}

FileContent QueuedFile::HasReadContent(HANDLE file, const FileVersion& now) {
    if (now.size != BytesRead())
        return FileContent::Other;
    if (now == known_)
        return FileContent::Same;  // nothing about the file moved since its content was known
    // Its metadata moved, which a permission, an attribute, a time or a link does as well as new
    // bytes: the bytes decide.
    const FileContent content = ContentIs(file, now.size, Digest());
    if (content == FileContent::Same)
        known_ = now;
    return content;
}

bool QueuedFile::StillAsRead() {
    FileVersion held, named;
    return file_ && VersionInFolderOfOpenFile(file_.Get(), &held) && VersionInFolderOfFile(path_.c_str(), &named) &&
           named.SameFile(held) && HasReadContent(file_.Get(), held) == FileContent::Same;
}

FileRemoval QueuedFile::Remove() {
    if (!file_)
        return FileRemoval::NotThisFile;
    // The hold itself refuses the delete access the removal asks for.
    file_.Reset();
    return RemoveChecked(path_, kRemoveAttempts, [&](HANDLE file) {
        FileVersion now;
        if (!VersionInFolderOfOpenFile(file, &now))
            return FileContent::Unreadable;
        return now.SameFile(known_) ? HasReadContent(file, now) : FileContent::Other;
    });
}
