#include "KVClient/app/QueueFiles.h"

#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/NumberedFile.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/transport/QueuedFile.h"
#include "KVClient/transport/SendLock_win.h"

namespace {

constexpr int kMaxPickupNumbers = 1000;
constexpr char kPickupLockText[] = "Locked";
constexpr size_t kRecordSize = 1024;  // a pickup path and then some
constexpr char kRecordLockedMark[] = "\r\nLocked";

template <typename Visit>
void ForEachFile(const char* directory, const char* pattern, Visit visit) {
    if (!directory || !directory[0])
        return;
    const std::string dir = directory;
    WIN32_FIND_DATAA found;
    const ScopedFindHandle search(FindFirstFileA((dir + pattern).c_str(), &found));
    if (!search)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !visit(dir + found.cFileName))
            break;
    } while (FindNextFileA(search.Get(), &found));
}

template <typename Visit>
void ForEachMessage(const char* directory, Visit visit) {
    ForEachFile(directory, "*.msg", visit);
}

// The path with its extension (from the last '.', which the numbered names always have) replaced.
std::string WithExtension(const std::string& path, const char* extension) {
    return path.substr(0, path.rfind('.')) + extension;
}

std::string PickupRecordName(const std::string& message) { return WithExtension(message, ".PUP"); }
std::string PickupWorkName(const std::string& pickupFile) { return WithExtension(pickupFile, ".TMP"); }

bool Locked(const std::string& message) { return FileExists(LockFileName(message.c_str()).c_str()); }

bool SameName(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

// Opens a file that no other process holds open, to be deleted when the handle closes; no handle
// when it is held (or gone).
ScopedKernelHandle OpenUnheld(const std::string& path) {
    return ScopedKernelHandle(CreateFileA(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
}

ULONGLONG LastWrite(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

// Creates the pickup lock exclusively with its text, held with delete access until it is let go
// (ReleaseHeldLock) as a claim is: a fax server that reads it without letting it be deleted cannot
// open it meanwhile, so none keeps it, and the fax, after its release. The error when it cannot
// (ERROR_FILE_EXISTS when the name is taken). A lock whose text could not be written (a full
// volume) is let go.
DWORD CreatePickupLock(const std::string& lockPath, ScopedKernelHandle& lock) {
    lock.Reset(CreateFileA(lockPath.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!lock)
        return GetLastError();
    DWORD written = 0;
    const DWORD length = sizeof kPickupLockText - 1;
    if (WriteFile(lock.Get(), kPickupLockText, length, &written, nullptr) && written == length)
        return 0;
    const DWORD error = written == length ? GetLastError() : ERROR_DISK_FULL;
    ReleaseHeldLock(lock, lockPath);
    return error ? error : ERROR_DISK_FULL;
}

// The delivery record of a message on its way into the pickup directory: written before the
// pickup lock, held open (so no recovery touches it) and removed when the move is over.
class PickupRecord {
public:
    explicit PickupRecord(std::string path) : path_(std::move(path)) {}
    ~PickupRecord() { Remove(); }
    PickupRecord(const PickupRecord&) = delete;
    PickupRecord& operator=(const PickupRecord&) = delete;

    DWORD Write(const std::string& pickupFile) {
        Remove();
        file_.Reset(CreateFileA(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file_)
            return GetLastError();
        DWORD written = 0;
        const DWORD length = static_cast<DWORD>(pickupFile.size());
        if (!WriteFile(file_.Get(), pickupFile.data(), length, &written, nullptr) || written != length ||
            !FlushFileBuffers(file_.Get())) {
            const DWORD error = GetLastError();
            Remove();
            return error ? error : ERROR_DISK_FULL;
        }
        return 0;
    }
    // Notes that the pickup lock is ours (the recovery then removes it whatever its time stamp).
    void MarkLocked() {
        DWORD written = 0;
        WriteFile(file_.Get(), kRecordLockedMark, sizeof kRecordLockedMark - 1, &written, nullptr);
        FlushFileBuffers(file_.Get());
    }
    void Remove() {
        if (!file_)
            return;
        file_.Reset();
        DeleteFileA(path_.c_str());
    }

private:
    std::string path_;
    ScopedKernelHandle file_;
};

// Puts the message into the pickup under its final name, whole; 0 or the error (ERROR_FILE_EXISTS
// when the name was taken meanwhile). On failure nothing of it is left in the pickup.
DWORD PlaceWhole(const std::string& from, const std::string& to) {
    if (MoveFileExA(from.c_str(), to.c_str(), 0))
        return 0;
    DWORD error = GetLastError();
    if (error != ERROR_NOT_SAME_DEVICE)
        return error;
    const std::string work = PickupWorkName(to);
    const bool copied = CopyFileA(from.c_str(), work.c_str(), FALSE);
    error = copied ? 0 : GetLastError();
    if (copied && GetFileSizeOf(work.c_str()) != GetFileSizeOf(from.c_str()))
        error = ERROR_DISK_FULL;  // a short copy reported as whole
    if (error == 0 && !MoveFileExA(work.c_str(), to.c_str(), 0))
        error = GetLastError();
    if (error != 0) {
        DeleteFileA(work.c_str());
        return error ? error : ERROR_WRITE_FAULT;
    }
    if (DeleteFileA(from.c_str()))
        return 0;
    error = GetLastError();
    DeleteFileA(to.c_str());  // the message stays queued; the pickup lock still stands over the copy
    return error;
}

// A pickup delivery that a killed client left: finishes it when the fax stands whole under its
// final name (the queued copy goes), undoes it otherwise (the partial copy goes, the fax stays
// queued), and removes the pickup lock it had made. A lock older than the record was made by
// someone else for the same number and stays. The record goes only once that is done: while
// another program holds the queued copy or the pickup lock, it stays, and so does the message's
// claim (a later look finishes the delivery), since the fax may already stand in the pickup.
int RecoverPickupRecord(const std::string& recordPath) {
    // Opened without sharing: a live client moving that message now holds it.
    const ScopedKernelHandle record(CreateFileA(recordPath.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!record)
        return 0;
    char text[kRecordSize] = "";
    DWORD got = 0;
    if (!ReadFile(record.Get(), text, sizeof text - 1, &got, nullptr))
        return 0;  // cannot tell now
    std::string pickupFile(text, got);
    const size_t mark = pickupFile.find(kRecordLockedMark);
    const bool lockedByUs = mark != std::string::npos;
    if (lockedByUs)
        pickupFile.resize(mark);
    const std::string lockPath = LockFileName(pickupFile.c_str());
    // Killed between making the lock and marking the record: a lock not older than the record is ours.
    if (pickupFile.empty() || pickupFile.find('.') == std::string::npos || !FileExists(lockPath.c_str()) ||
        (!lockedByUs && LastWrite(lockPath) < LastWrite(recordPath))) {
        DeleteOpenFileEvenReadOnly(record.Get());  // nothing of this delivery stands in the pickup
        return 0;
    }
    const std::string message = WithExtension(recordPath, ".MSG");
    if (FileExists(pickupFile.c_str())) {
        // Renamed there only when whole: it was delivered.
        if (!DeleteFileA(message.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
            return 0;
    } else {
        DeleteFileA(PickupWorkName(pickupFile).c_str());
    }
    // The lock is ours, whatever it says; one that another program holds or that cannot be read
    // now is removed by a later look.
    UnheldLock lock;
    int removed = 0;
    switch (lock.Open(lockPath)) {
    case UnheldLock::Says::Gone:
        break;
    case UnheldLock::Says::Held:
    case UnheldLock::Says::Unopenable:
    case UnheldLock::Says::Unreadable:
        return 0;
    default:
        if (!lock.Remove())
            return 0;
        removed = 1;
        break;
    }
    DeleteOpenFileEvenReadOnly(record.Get());
    return removed;
}

// A builder's number lock without its message, and its work file, when no builder holds them.
int RecoverBuilderLeftovers(const char* queueDirectory) {
    int recovered = 0;
    ForEachFile(queueDirectory, "FXG*.lck", [&](const std::string& lock) {
        if (FileExists(WithExtension(lock, ".MSG").c_str()))
            return true;  // a send claim: see below
        if (ScopedKernelHandle held = OpenUnheld(lock)) {
            DeleteFileA(WithExtension(lock, ".TMP").c_str());
            ++recovered;  // the lock goes when the handle closes
        }
        return true;
    });
    ForEachFile(queueDirectory, "FXG*.tmp", [&](const std::string& work) {
        if (!FileExists(LockFileName(work.c_str()).c_str()))
            OpenUnheld(work);  // deleted at once unless someone holds it
        return true;
    });
    return recovered;
}

// The lock of a queued message, when nobody holds it: a stale claim goes, and a fax marked
// delivered goes with its lock while its name still names the bytes delivered. What cannot be
// told now stays for a later look; a lock that can be neither used nor cleared is a fault.
int RecoverMessageLock(const std::string& message, std::vector<LockFault>* faults) {
    const std::string lockPath = LockFileName(message.c_str());
    if (!FileExists(lockPath.c_str()))
        return 0;
    // A pickup delivery not yet resolved may have put the fax into the pickup already.
    if (FileExists(PickupRecordName(message).c_str()))
        return 0;
    UnheldLock lock;
    switch (lock.Open(lockPath)) {
    case UnheldLock::Says::Gone:
    case UnheldLock::Says::Held:  // a live claim, a builder, or another program reading it
    case UnheldLock::Says::DeliveredUnrecorded:
        return 0;
    case UnheldLock::Says::Unopenable:
    case UnheldLock::Says::Unreadable:
        break;
    case UnheldLock::Says::Stale:
        // Also a builder's number lock in the moment between its close and its delete, once its
        // message is in place: it goes as the builder would have removed it, and the builder's
        // delete by name cannot take a claim made meanwhile (held without delete sharing).
        if (lock.Remove())
            return 1;
        break;
    case UnheldLock::Says::Delivered: {
        // Held, or unreadable now: the lock stays and a later look decides.
        const FileRemoval removal = RemoveFileWithContent(message, lock.DeliveredSize(), lock.DeliveredDigest());
        if (removal == FileRemoval::Held || removal == FileRemoval::CannotTell)
            return 0;
        if (lock.Remove())
            return 1;
        break;
    }
    }
    if (faults)
        faults->push_back({message, lockPath, lock.Error()});
    return 0;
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

int RecoverStaleLocks(const char* queueDirectory, std::vector<LockFault>* faults) {
    int recovered = 0;
    ForEachFile(queueDirectory, "FXG*.pup", [&](const std::string& record) {
        recovered += RecoverPickupRecord(record);
        return true;
    });
    recovered += RecoverBuilderLeftovers(queueDirectory);
    ForEachMessage(queueDirectory, [&](const std::string& message) {
        recovered += RecoverMessageLock(message, faults);
        return true;
    });
    // What a removal set aside because it could not delete it is a delivered fax.
    ForEachFile(queueDirectory, "*.msg.sent", [](const std::string& aside) {
        RemoveSetAside(aside);
        return true;
    });
    return recovered;
}

std::optional<LockFault> LockFaultReport::Next(const std::vector<LockFault>& found) {
    std::map<std::string, Look> looks;
    std::optional<LockFault> tell;
    for (const LockFault& fault : found) {
        const auto known = looks_.find(fault.lock);
        Look look = known == looks_.end() ? Look::Once : known->second;
        if (look == Look::Once && known != looks_.end() && !tell) {
            tell = fault;
            look = Look::Told;
        }
        looks[fault.lock] = look;
    }
    looks_ = std::move(looks);  // a lock found clear, or gone, is forgotten
    return tell;
}

DWORD MoveIntoPickup(const char* messagePath, const char* pickupDirectory, std::string* delivered) {
    PickupRecord record(PickupRecordName(messagePath));
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < kMaxPickupNumbers; ++attempt) {
        char name[kNumberedNameSize];
        if (!NextNumberedFileName(name, pickupDirectory, "FXG", "MSG")) {
            const DWORD last = GetLastError();
            return last ? last : ERROR_PATH_NOT_FOUND;
        }
        if ((error = record.Write(name)) != 0)
            return error;
        const std::string lockPath = LockFileName(name);
        ScopedKernelHandle lock;
        if ((error = CreatePickupLock(lockPath, lock)) != 0) {
            if (SameName(error))
                continue;  // another sender took this number: the next one
            return error;
        }
        record.MarkLocked();
        error = PlaceWhole(messagePath, name);
        ReleaseHeldLock(lock, lockPath);
        if (error == 0) {
            if (delivered)
                *delivered = name;
            return 0;
        }
        if (!SameName(error))
            return error;
    }
    return error;
}

PickupOutcome DeliverToPickup(const std::string& message, const char* pickupDirectory, DWORD* error) {
    *error = 0;
    SendLock claim;
    if (!claim.Claim(message.c_str())) {
        if (claim.HeldElsewhere())
            return PickupOutcome::Skipped;  // another client has it now
        *error = claim.ClaimError();
        return PickupOutcome::ClaimFailed;
    }
    if (GetFileAttributesA(message.c_str()) == INVALID_FILE_ATTRIBUTES)
        return PickupOutcome::Skipped;  // delivered by another client between the listing and the claim
    *error = MoveIntoPickup(message.c_str(), pickupDirectory);
    return *error == 0 ? PickupOutcome::Delivered : PickupOutcome::MoveFailed;
}
