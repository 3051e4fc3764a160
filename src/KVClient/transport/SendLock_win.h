// The lock file that claims a queued message while the SMTP session sends it: created only when
// no lock exists (another client process sending the same file keeps its own), holding the line
// "Lockcount=1", and kept open without delete sharing so nobody removes it as stale meanwhile.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "KVClient/foundation/ScopedHandle.h"

// What a lock marked "Delivered" says of the message it kept: "Delivered" first (what earlier
// clients read), then the delivered file's size and the digest of its bytes (ContentDigest).
std::string DeliveredRecord(uint64_t size, uint64_t digest);
// False for a lock that is not marked delivered or does not say what was delivered.
bool ParseDeliveredRecord(const std::string& text, uint64_t* size, uint64_t* digest);

// The delivery-failure notice's text and caption for a claim that failed with error.
std::string QueueLockNoticeText(const std::string& message, DWORD error);
std::string QueueLockNoticeCaption();

class SendLock {
public:
    SendLock() = default;
    ~SendLock() { Release(); }
    SendLock(const SendLock&) = delete;
    SendLock& operator=(const SendLock&) = delete;

    // False when the message's lock file exists already (HeldElsewhere) or cannot be made (no
    // rights, no space: ClaimError says why).
    bool Claim(const char* messagePath);
    bool HeldElsewhere() const { return error_ == ERROR_FILE_EXISTS || error_ == ERROR_ALREADY_EXISTS; }
    DWORD ClaimError() const { return error_; }
    bool Held() const { return static_cast<bool>(handle_); }
    // Deletes the lock file, which frees its name at once.
    void Release();
    // Writes record (DeliveredRecord) into the lock file in place of its text, still held: so the
    // lock says what became of the message before anything else is tried.
    void Record(const std::string& record);
    // Closes the lock file and leaves it on disk: the message stays claimed, and a lock marked
    // delivered also across the recovery of stale locks.
    void Keep();
    const std::string& Path() const { return path_; }

private:
    ScopedKernelHandle handle_;
    DWORD error_ = 0;
    std::string path_;
};
