#include "KVClient/transport/SendLock_win.h"

#include <cstdio>

#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/NumberedFile.h"
#include "KVClient/res/resource.h"

bool SendLock::Claim(const char* messagePath) {
    Release();
    path_ = LockFileName(messagePath);
    error_ = 0;
    // With delete access held from the start, only programs that let it be deleted can open it
    // meanwhile: none keeps it after its release.
    handle_.Reset(CreateFileA(path_.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle_) {
        error_ = GetLastError();
        if (error_ == 0)
            error_ = ERROR_ACCESS_DENIED;
        path_.clear();
        return false;
    }
    static const char kText[] = "Lockcount=1\r\n";
    DWORD written = 0;
    // Other processes see the lock as soon as it exists; it is not forced to the disk (that cost
    // more than the rest of a failed message's work).
    WriteFile(handle_.Get(), kText, sizeof kText - 1, &written, nullptr);
    return true;
}

void ReleaseHeldLock(ScopedKernelHandle& lock, const std::string& path) {
    if (!lock)
        return;
    if (DeleteOpenFile(lock.Get())) {
        RenameOpenFile(lock.Get(), (path + ".gone").c_str());
        lock.Reset();
    } else {
        lock.Reset();
        DeleteFileA(path.c_str());
    }
}

void SendLock::Release() {
    if (!handle_)
        return;
    ReleaseHeldLock(handle_, path_);
    path_.clear();
}

void SendLock::Record(const std::string& record) {
    if (!handle_)
        return;
    DWORD written = 0;
    SetFilePointer(handle_.Get(), 0, nullptr, FILE_BEGIN);
    WriteFile(handle_.Get(), record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    SetEndOfFile(handle_.Get());
}

void SendLock::Keep() {
    handle_.Reset();
    path_.clear();
}

std::string DeliveredRecord(uint64_t size, uint64_t digest) {
    char text[80];
    std::snprintf(text, sizeof text, "Delivered\r\nSize=%llu\r\nDigest=%016llx\r\n",
                  static_cast<unsigned long long>(size), static_cast<unsigned long long>(digest));
    return text;
}

bool ParseDeliveredRecord(const std::string& text, uint64_t* size, uint64_t* digest) {
    unsigned long long s = 0, d = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "Delivered\r\nSize=%llu\r\nDigest=%16llx%c", &s, &d, &end) != 3 || end != '\r')
        return false;
    *size = s;
    *digest = d;
    return true;
}

UnheldLock::Says UnheldLock::Open(const std::string& path) {
    Close();
    path_ = path;
    error_ = 0;
    size_ = digest_ = 0;
    file_.Reset(CreateFileA(path.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr));
    if (!file_) {
        error_ = GetLastError();
        // Only a name that names no file says it is gone; a folder out of reach says nothing.
        if (error_ == ERROR_FILE_NOT_FOUND)
            return Says::Gone;
        return error_ == ERROR_SHARING_VIOLATION ? Says::Held : Says::Unopenable;
    }
    // Read to its end (a pass-through file system may give less than asked): a record is short.
    char text[128];
    DWORD got = 0;
    for (DWORD read = 1; got < sizeof text && read > 0; got += read) {
        if (!ReadFile(file_.Get(), text + got, sizeof text - got, &read, nullptr)) {
            error_ = GetLastError() ? GetLastError() : ERROR_READ_FAULT;
            Close();
            return Says::Unreadable;
        }
    }
    const std::string said(text, got);
    if (said.rfind("Delivered", 0) != 0)
        return Says::Stale;
    return ParseDeliveredRecord(said, &size_, &digest_) ? Says::Delivered : Says::DeliveredUnrecorded;
}

bool UnheldLock::Remove() {
    if (!file_)
        return false;
    FileVersion before, after;
    if (!DeleteOpenFileEvenReadOnly(file_.Get())) {
        error_ = GetLastError() ? GetLastError() : ERROR_ACCESS_DENIED;
        Close();
        return false;
    }
    const bool known = VersionInFolderOfOpenFile(file_.Get(), &before);
    // Nobody else has it open: the delete is carried out as it closes, unless the file system
    // refuses it then, which nothing reports but the name still naming the same file.
    Close();
    if (known && VersionInFolderOfFile(path_.c_str(), &after) && after == before) {
        error_ = ERROR_ACCESS_DENIED;
        return false;
    }
    return true;
}

std::string QueueLockNoticeText(const std::string& message, DWORD error) {
    return std::string(LoadResString(IDS_QUEUE_LOCK_ERROR)) + message + "\r\n" + SystemErrorText(error);
}

std::string QueueLockNoticeCaption() { return LoadResString(IDS_QUEUE_LOCK_CAPTION); }
