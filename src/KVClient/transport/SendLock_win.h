// The lock file that claims a queued message while the SMTP session sends it: created only when
// no lock exists (another client process sending the same file keeps its own), holding the line
// "Lockcount=1", and kept open without delete sharing so nobody removes it as stale meanwhile.
#pragma once
#include <windows.h>

#include <string>

class SendLock {
public:
    SendLock() = default;
    ~SendLock() { Release(); }
    SendLock(const SendLock&) = delete;
    SendLock& operator=(const SendLock&) = delete;

    // False when the message's lock file exists already or cannot be made.
    bool Claim(const char* messagePath);
    bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Closes and deletes the lock file.
    void Release();
    // Closes the lock file and leaves it on disk, marked "Delivered": the message stays claimed,
    // also across the recovery of stale locks.
    void Keep();
    const std::string& Path() const { return path_; }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    std::string path_;
};
