// The outbound queue's files: listing the queued messages, claiming one with its lock file, the
// recovery of locks left by a client that ended without removing them, and the move of a claimed
// message into the fax server's pickup directory.
//
// A claim is the lock file beside the message ("FXG000000001.LCK" for "FXG000000001.MSG"),
// created exclusively and held open, without delete sharing, until the message has left the queue
// or stays for a later try. A lock that nobody holds open can be deleted: only such stale locks
// are recovered, so a running client's claim is never taken away.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// The "*.msg" files of the directory (ending with a backslash) that have no lock file, in the
// order the system lists them, as full paths.
std::vector<std::string> ListQueuedFiles(const char* queueDirectory);
// Whether ListQueuedFiles would find at least one.
bool HasQueuedFiles(const char* queueDirectory);

class QueueClaim {
public:
    QueueClaim() = default;
    ~QueueClaim() { Release(); }
    QueueClaim(const QueueClaim&) = delete;
    QueueClaim& operator=(const QueueClaim&) = delete;

    // Creates the message's lock file exclusively and keeps it open. False when another party
    // holds the message (its lock exists) or the lock cannot be made.
    bool Claim(const char* messagePath);
    bool Held() const { return lock_ != INVALID_HANDLE_VALUE; }
    // Closes and deletes the lock this claim made.
    void Release();

private:
    HANDLE lock_ = INVALID_HANDLE_VALUE;
    std::string lockPath_;
};

// Deletes the lock files of queued messages that no process holds open; returns how many.
int RecoverStaleLocks(const char* queueDirectory);

// Moves a claimed message into the pickup directory (ending with a backslash) under a new
// "FXG" number, while a lock file "Locked" made by this call marks it incomplete. Never replaces
// a file and never leaves two copies: within a volume it is a rename; across volumes a copy that
// fails when the target exists, then the source is deleted, and when that fails the copy is
// removed again. Returns 0 with the new name in delivered, or the system's error code.
DWORD MoveIntoPickup(const char* messagePath, const char* pickupDirectory, std::string* delivered = nullptr);
