#include "KVClient/messages/QueueMessageFile.h"

#include "KVClient/foundation/Base64.h"
#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/NumberedFile.h"

namespace {

constexpr int kMaxNumberTries = 1000;

// The path with its extension (from the last '.') replaced.
std::string WithExtension(const std::string& path, const char* extension) {
    const size_t dot = path.rfind('.');
    return path.substr(0, dot) + extension;
}

}  // namespace

QueueMessageFile::~QueueMessageFile() {
    if (!committed_)
        Abandon();
}

bool QueueMessageFile::Create(const char* directory) {
    for (int attempt = 0; attempt < kMaxNumberTries; ++attempt) {
        // The lock file, made exclusively, holds the number against every writer and flush.
        // Held open while the message is built: the start-up recovery removes only locks (and
        // their work files) that no live builder holds.
        char lock[kNumberedNameSize];
        HANDLE held = INVALID_HANDLE_VALUE;
        if (!CreateNumberedFile(lock, directory, "FXG", "LCK", &held))
            return false;
        lockFile_.Reset(held);
        const std::string message = WithExtension(lock, ".MSG");
        if (FileExists(message.c_str())) {
            lockFile_.Reset();
            DeleteFileA(lock);  // a queued message already has that number
            continue;
        }
        lockPath_ = lock;
        messagePath_ = message;
        workPath_ = WithExtension(lock, ".TMP");
        file_.Reset(CreateFileA(workPath_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file_) {
            Abandon();
            return false;
        }
        return true;
    }
    return false;
}

bool QueueMessageFile::Append(std::string_view text) {
    while (!text.empty()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(text.size() > (1u << 30) ? (1u << 30) : text.size());
        if (!file_ || !WriteFile(file_.Get(), text.data(), chunk, &written, nullptr) || written == 0)
            return false;
        text.remove_prefix(written);
    }
    return true;
}

bool QueueMessageFile::AppendBase64Of(const std::string& sourcePath) {
    Close();
    const bool encoded = Base64FileEncoder(sourcePath.c_str(), workPath_.c_str()).Encode();
    return Reopen() && encoded;
}

bool QueueMessageFile::Commit() {
    if (!file_)
        return false;
    Close();
    // MoveFile never replaces: a message of that name appearing meanwhile fails the commit.
    if (!MoveFileA(workPath_.c_str(), messagePath_.c_str()))
        return false;
    committed_ = true;
    lockFile_.Reset();
    DeleteFileA(lockPath_.c_str());
    return true;
}

bool QueueMessageFile::Reopen() {
    file_.Reset(CreateFileA(workPath_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file_);
}

void QueueMessageFile::Close() { file_.Reset(); }

void QueueMessageFile::Abandon() {
    Close();
    if (!workPath_.empty())
        DeleteFileA(workPath_.c_str());
    lockFile_.Reset();
    if (!lockPath_.empty())
        DeleteFileA(lockPath_.c_str());
    workPath_.clear();
    lockPath_.clear();
}
