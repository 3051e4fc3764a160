// The outbound queue's files: listing the queued messages, the recovery of locks left by a client
// that ended without removing them, and the move of a claimed message into the fax server's
// pickup directory.
//
// A claim (SendLock) is the lock file beside the message ("FXG000000001.LCK" for
// "FXG000000001.MSG"), created exclusively and held open, without delete sharing, until the message
// has left the queue or stays for a later try. A lock that nobody holds open can be deleted: only
// such stale locks are recovered, so a running client's claim is never taken away; a lock marked
// "Delivered" (its message reached the server but could not be removed) is never taken for stale.
#pragma once
#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// The "*.msg" files of the directory (ending with a backslash) that have no lock file, in the
// order the system lists them, as full paths.
std::vector<std::string> ListQueuedFiles(const char* queueDirectory);
// Whether ListQueuedFiles would find at least one.
bool HasQueuedFiles(const char* queueDirectory);

// A message's lock that the client can neither use nor clear: it cannot be opened for another
// reason than another process holding it (no rights, a folder of that name), its read fails, or
// its delete is refused (also with its read-only attribute cleared); error is the system's.
struct LockFault {
    std::string message, lock;
    DWORD error = 0;
};

// Recovers what a client or a message builder that ended without cleaning up left in the queue,
// touching nothing a live process holds open, at the start and at every flush (so a lock another
// program read at one look is recovered at a later one): first the pickup deliveries it had begun
// (see MoveIntoPickup), then the builders' number locks and work files ("FXG#########.LCK" and
// ".TMP" without their message), then each queued message's lock (UnheldLock): a stale claim goes;
// a message whose lock is marked delivered with the size and digest of what was delivered goes,
// while its name still names those bytes, and then its lock (a lock whose name names no such file
// any more goes too, so a fax renamed in later is sent); a lock somebody holds, one whose message
// cannot be read to compare now, one that cannot be read or opened, and one beside a pickup
// delivery not yet resolved stay for a later look. Last, the delivered messages that a session set
// aside (renamed to "<name>.sent") go when nobody holds them. Returns how many locks it removed;
// with faults, adds the locks it could neither use nor clear.
int RecoverStaleLocks(const char* queueDirectory, std::vector<LockFault>* faults = nullptr);

// Which locks that cannot be cleared to tell the user of: one found so at two looks in a row (a
// passing fault, a share that drops for a moment, is not worth a notice that holds the queue),
// once, one at a time; a lock found clear or gone is forgotten, so a new fault is told again.
class LockFaultReport {
public:
    // The faults of one look; the one to tell now, if any.
    std::optional<LockFault> Next(const std::vector<LockFault>& found);

private:
    enum class Look { Once, Told };
    std::map<std::string, Look> looks_;
};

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
