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

// A message's lock looked at by a client that does not send it (the recovery of stale locks, the
// removal of delivered faxes): the one place that tells what a lock says and what may be done with
// it. It is opened with no sharing, so only a lock that no process holds is read: a running
// client's claim and a builder's number lock are held open from their creation to their removal,
// so a lock nobody holds that is not marked delivered is stale. Whatever cannot be opened or read
// tells nothing now: it stays, and a later look decides.
class UnheldLock {
public:
    enum class Says {
        Gone,                 // no file of that name
        Held,                 // another process has it open (a claim, a builder, a reader)
        Unopenable,           // refused for another reason (no rights, not a file): Error() says why
        Unreadable,           // opened, but its read failed: Error() says why
        Delivered,            // marked delivered, with the size and digest of what was delivered
        DeliveredUnrecorded,  // marked delivered without them (an earlier client): it stays
        Stale,                // a claim nobody holds: its client ended without removing it
    };

    UnheldLock() = default;
    UnheldLock(const UnheldLock&) = delete;
    UnheldLock& operator=(const UnheldLock&) = delete;

    // Opens the lock, held until Remove or Close, and reads what it says.
    Says Open(const std::string& path);
    uint64_t DeliveredSize() const { return size_; }
    uint64_t DeliveredDigest() const { return digest_; }
    // Removes the opened lock through its own handle, its read-only attribute cleared if that alone
    // refuses it, and lets it go; true once its name names it no more. False, with Error(), when
    // the platform or the file system refuses the delete: the lock then cannot be cleared.
    bool Remove();
    void Close() { file_.Reset(); }
    DWORD Error() const { return error_; }

private:
    ScopedKernelHandle file_;
    std::string path_;
    DWORD error_ = 0;
    uint64_t size_ = 0, digest_ = 0;
};

// Lets go of a lock held with delete access from its creation (a claim, the pickup's lock): deleted
// through its own handle, then moved off its name (to "<name>.gone"), so its name is free at once
// and a program that reads it now (with delete sharing) keeps only the moved file, and only until it
// lets go; deleted by name where the handle cannot do it.
void ReleaseHeldLock(ScopedKernelHandle& lock, const std::string& path);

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
