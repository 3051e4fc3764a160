// Numbered outbound file names (directory + prefix + nine digits + extension, counted in the
// directory's "HIWATER.MRK") and the ".LCK" lock files that keep other programs off a data file.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>

constexpr size_t kNumberedNameSize = 260;  // room for a name with its NUL

// Writes into out (kNumberedNameSize bytes) a name that is free at the moment of the call (no file
// or lock file of that name) and returns out. The directory ends with a backslash and is created
// when needed; an extension without a leading '.' gets one. The file is not created: two
// processes can be handed the same name, so writers use CreateNumberedFile. Returns null, with out
// empty, when the name would not fit or every number is taken.
char* NextNumberedFileName(char* out, const char* directory, const char* prefix, const char* extension);

// As NextNumberedFileName, but creates the file exclusively (it never existed before), taking the
// next number whenever another process got there first, so no two callers ever share a name.
// With handle, the new empty file stays open for writing (shared for reading) and the caller
// closes it; without, it is closed. False, with out empty, when no file could be created.
bool CreateNumberedFile(char* out, const char* directory, const char* prefix, const char* extension,
                        HANDLE* handle = nullptr);

// The lock-file name of a data file: the path cut at its last '.', then ".LCK".
std::string LockFileName(const char* path);
// Creates the lock file of path empty (an existing one is emptied); true when it was created.
bool CreateLockFile(const char* path);
// True when the platform deleted the lock file of path.
bool RemoveLockFile(const char* path);
