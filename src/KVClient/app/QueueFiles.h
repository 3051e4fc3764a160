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

// Recovers what a client or a message builder that ended without cleaning up left in the queue,
// touching nothing a live process holds open: first the pickup deliveries it had begun (see
// MoveIntoPickup), then the builders' number locks and work files ("FXG#########.LCK" and ".TMP"
// without their message), then the lock files of queued messages that are not marked delivered.
// Returns how many locks it removed.
int RecoverStaleLocks(const char* queueDirectory);

// Removes the messages whose lock is marked delivered with the size and digest of what was
// delivered (a file another program held when its session tried), each only while its name
// still names those bytes, and then their locks; a lock whose name names no such file any more
// goes too, so a fax renamed in later is sent. A lock somebody holds is left alone, and so is one
// whose message cannot be read to compare now. Then removes the delivered messages that a session
// set aside (renamed to "<name>.sent") when nobody holds them. Returns how many locks it removed.
int RemoveDeliveredMessages(const char* queueDirectory);

// Moves a claimed message into the pickup directory (ending with a backslash) under a new
// "FXG" number, while a lock file "Locked" made by this call marks it incomplete. The fax appears
// under its final name only whole: within a volume it is renamed; across volumes it is copied
// under a work name the server does not take (".TMP"), renamed when complete, and only then
// removed from the queue. Any failure removes the partial copy and the lock; the message stays
// queued. Before the lock is made, a delivery record beside the message ("FXG#########.PUP", held
// open until the move is over) names the pickup file, so that RecoverStaleLocks can finish or undo
// a move that a killed client left half done. Returns 0 with the new name in delivered, or the
// system's error code.
DWORD MoveIntoPickup(const char* messagePath, const char* pickupDirectory, std::string* delivered = nullptr);

enum class PickupOutcome {
    Delivered,    // in the pickup directory, gone from the queue
    Skipped,      // another client has it (its lock exists) or delivered it meanwhile
    ClaimFailed,  // the queue refuses the claim's lock file (no rights, no space): error says why
    MoveFailed,   // the move failed: the message stays queued, error says why
};
// Claims one queued message and moves it into the pickup directory.
PickupOutcome DeliverToPickup(const std::string& message, const char* pickupDirectory, DWORD* error);
