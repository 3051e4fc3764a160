// The outbound queue's files: listing the queued messages, the recovery of locks left by a client
// that ended without removing them, and the move of a claimed message into the fax server's
// pickup directory.
//
// A claim (SendLock) is the lock file beside the message ("FXG000000001.LCK" for
// "FXG000000001.MSG"), created exclusively and held open, without delete sharing, until the message
// has left the queue or stays for a later try. A lock that nobody holds open can be deleted: only
// such stale locks are recovered, so a running client's claim is never taken away; a lock marked
// "Delivered" (its message reached the server but could not be removed) is never recovered.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// The "*.msg" files of the directory (ending with a backslash) that have no lock file, in the
// order the system lists them, as full paths.
std::vector<std::string> ListQueuedFiles(const char* queueDirectory);
// Whether ListQueuedFiles would find at least one.
bool HasQueuedFiles(const char* queueDirectory);

// Deletes the lock files of queued messages that no process holds open and that are not marked
// delivered; returns how many.
int RecoverStaleLocks(const char* queueDirectory);

// Moves a claimed message into the pickup directory (ending with a backslash) under a new
// "FXG" number, while a lock file "Locked" made by this call marks it incomplete. Never replaces
// a file and never leaves two copies: within a volume it is a rename; across volumes a copy that
// fails when the target exists, then the source is deleted, and when that fails the copy is
// removed again. Returns 0 with the new name in delivered, or the system's error code.
DWORD MoveIntoPickup(const char* messagePath, const char* pickupDirectory, std::string* delivered = nullptr);
