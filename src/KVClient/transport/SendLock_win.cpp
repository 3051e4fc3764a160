#include "KVClient/transport/SendLock_win.h"

#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/NumberedFile.h"
#include "KVClient/res/resource.h"

bool SendLock::Claim(const char* messagePath) {
    Release();
    path_ = LockFileName(messagePath);
    error_ = 0;
    handle_.Reset(CreateFileA(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                              nullptr));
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

void SendLock::Release() {
    if (!handle_)
        return;
    handle_.Reset();
    DeleteFileA(path_.c_str());
    path_.clear();
}

void SendLock::Keep() {
    if (handle_) {
        // Marked, so the start-up's recovery of stale locks never frees a delivered message.
        static const char kText[] = "Delivered\r\n";
        DWORD written = 0;
        SetFilePointer(handle_.Get(), 0, nullptr, FILE_BEGIN);
        WriteFile(handle_.Get(), kText, sizeof kText - 1, &written, nullptr);
        SetEndOfFile(handle_.Get());
        handle_.Reset();
    }
    path_.clear();
}

std::string QueueLockNoticeText(const std::string& message, DWORD error) {
    return std::string(LoadResString(IDS_QUEUE_LOCK_ERROR)) + message + "\r\n" + SystemErrorText(error);
}

std::string QueueLockNoticeCaption() { return LoadResString(IDS_QUEUE_LOCK_CAPTION); }
