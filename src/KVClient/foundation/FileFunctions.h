// File and directory tests.
#pragma once
#include <cstdint>

bool FileExists(const char* path);   // a file or a directory
bool IsDirectory(const char* path);
bool IsRegularFile(const char* path);  // exists and is no directory

// What tells a file from another one and from itself changed: its volume and its index there, its
// size, and its last-write and change times. The change time follows every write and rename and
// cannot be set back, where a program can put the last-write time back.
struct FileVersion {
    uint32_t volume = 0;
    uint64_t index = 0;
    uint64_t size = 0;
    int64_t lastWrite = 0;
    int64_t changed = 0;
    bool SameFile(const FileVersion& other) const { return volume == other.volume && index == other.index; }
    bool operator==(const FileVersion&) const = default;
};
// Of an open file (a HANDLE), and of the file a path names now (opened for its attributes only,
// sharing everything, so it asks no right the file's holder refuses); false when it cannot be read.
bool VersionOfOpenFile(void* file, FileVersion* version);
bool VersionOfFile(const char* path, FileVersion* version);
// The same with the volume left 0, for comparing files that names in one folder give, which share
// their volume: the volume's number costs a round trip to another process under Wine each time.
bool VersionInFolderOfOpenFile(void* file, FileVersion* version);
bool VersionInFolderOfFile(const char* path, FileVersion* version);

// Through a handle opened with DELETE access: marks the file to be deleted when its last handle
// closes (its name stays until then); renames it, replacing a file of that name, which frees its
// old name at once also while other programs hold it; clears its read-only attribute, which
// refuses a delete even through such a handle.
bool DeleteOpenFile(void* file);
bool RenameOpenFile(void* file, const char* to);
bool ClearReadOnlyOfOpenFile(void* file);
// DeleteOpenFile, clearing the read-only attribute when that alone refuses it: for a file whose
// removal is decided (a fax delivered, a lock nobody uses), whatever a backup or a copy left on it.
bool DeleteOpenFileEvenReadOnly(void* file);

// Size in bytes (32 bits) of a file opened for reading, sharing reading and writing; 0 when it
// cannot be opened.
uint32_t GetFileSizeOf(const char* path);

// Creates every directory level of path (intermediate failures ignored); works on a copy, so the
// caller's text is never touched. True when the full path now exists as a directory.
bool CreateDirectoryTree(const char* path);
