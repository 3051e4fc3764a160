#include "KVClient/app/QueueFiles.h"

#include <cstring>

#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/NumberedFile.h"

namespace {

constexpr int kMaxPickupNumbers = 1000;

template <typename Visit>
void ForEachMessage(const char* directory, Visit visit) {
    if (!directory || !directory[0])
        return;
    const std::string dir = directory;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dir + "*.msg").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !visit(dir + found.cFileName))
            break;
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

bool MarkedDelivered(const std::string& lock) {
    HANDLE file = CreateFileA(lock.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char head[9] = "";
    DWORD got = 0;
    ReadFile(file, head, sizeof head, &got, nullptr);
    CloseHandle(file);
    return got == sizeof head && std::memcmp(head, "Delivered", sizeof head) == 0;
}

bool Locked(const std::string& message) { return FileExists(LockFileName(message.c_str()).c_str()); }

// Creates the pickup lock exclusively with its text; false when the name is taken.
bool CreatePickupLock(const std::string& lockPath, DWORD& error) {
    HANDLE lock = CreateFileA(lockPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (lock == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return false;
    }
    DWORD written = 0;
    WriteFile(lock, "Locked", 6, &written, nullptr);
    CloseHandle(lock);
    return true;
}

// Rename within a volume, else copy and delete; 0 or the error. ERROR_FILE_EXISTS and
// ERROR_ALREADY_EXISTS mean the target name was taken meanwhile.
DWORD MoveWithoutReplacing(const char* from, const char* to) {
    if (MoveFileExA(from, to, 0))
        return 0;
    DWORD error = GetLastError();
    if (error != ERROR_NOT_SAME_DEVICE)
        return error;
    if (!CopyFileA(from, to, TRUE))
        return GetLastError();
    if (DeleteFileA(from))
        return 0;
    error = GetLastError();
    DeleteFileA(to);  // the message stays queued; the pickup lock still stands over the copy
    return error;
}

}  // namespace

std::vector<std::string> ListQueuedFiles(const char* queueDirectory) {
    std::vector<std::string> files;
    ForEachMessage(queueDirectory, [&](const std::string& message) {
        if (!Locked(message))
            files.push_back(message);
        return true;
    });
    return files;
}

bool HasQueuedFiles(const char* queueDirectory) {
    bool any = false;
    ForEachMessage(queueDirectory, [&](const std::string& message) {
        any = !Locked(message);
        return !any;
    });
    return any;
}

int RecoverStaleLocks(const char* queueDirectory) {
    int recovered = 0;
    ForEachMessage(queueDirectory, [&](const std::string& message) {
        const std::string lock = LockFileName(message.c_str());
        // A lock that a live process holds open cannot be deleted.
        if (FileExists(lock.c_str()) && !MarkedDelivered(lock) && DeleteFileA(lock.c_str()))
            ++recovered;
        return true;
    });
    return recovered;
}

DWORD MoveIntoPickup(const char* messagePath, const char* pickupDirectory, std::string* delivered) {
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < kMaxPickupNumbers; ++attempt) {
        char name[kNumberedNameSize];
        if (!NextNumberedFileName(name, pickupDirectory, "FXG", "MSG")) {
            const DWORD last = GetLastError();
            return last ? last : ERROR_PATH_NOT_FOUND;
        }
        const std::string lock = LockFileName(name);
        if (!CreatePickupLock(lock, error)) {
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
                continue;  // another sender took this number: the next one
            return error;
        }
        error = MoveWithoutReplacing(messagePath, name);
        DeleteFileA(lock.c_str());  // ours: made exclusively above
        if (error == 0) {
            if (delivered)
                *delivered = name;
            return 0;
        }
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return error;
    }
    return error;
}
