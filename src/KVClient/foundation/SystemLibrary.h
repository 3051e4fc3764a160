// Libraries of the system are loaded by their full path in the system folder, never through the
// search order (a planted DLL in the program or current folder must not be taken for them).
#pragma once
#include <windows.h>

#include <string>

// "<system folder>\<fileName>", or "" when the system folder cannot be read.
std::string SystemLibraryPath(const char* fileName);

// LoadLibrary of SystemLibraryPath(fileName); null when it cannot be loaded.
HMODULE LoadSystemLibrary(const char* fileName);
