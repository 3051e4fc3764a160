// File and directory tests.
#pragma once
#include <cstdint>

bool FileExists(const char* path);   // a file or a directory
bool IsDirectory(const char* path);
bool IsRegularFile(const char* path);  // exists and is no directory

// Size in bytes (32 bits) of a file opened for reading, sharing reading and writing; 0 when it
// cannot be opened.
uint32_t GetFileSizeOf(const char* path);

// Creates every directory level of path (intermediate failures ignored); works on a copy, so the
// caller's text is never touched. True when the full path now exists as a directory.
bool CreateDirectoryTree(const char* path);
