// Values under HKEY_LOCAL_MACHINE.
#pragma once
#include <windows.h>

#include <string>

// base + "\" + sub, or base alone when sub is empty.
std::string JoinRegistryPath(const char* sub, const char* base);

// Opens or creates subKey and sets the value; true when it was set.
bool WriteHklmValue(const char* subKey, const char* name, DWORD type, const void* data, DWORD size);

// Bytes stored into buffer (a text's NUL included), or -1 when the key or the value cannot be
// read into size bytes.
long ReadHklmValue(const char* subKey, const char* name, void* buffer, DWORD size);

// A REG_SZ value under the key JoinRegistryPath(sub, base) (at most 259 characters).
bool WriteHklmString(const char* sub, const char* name, const char* value, const char* base);

// Reads at most 1024 bytes; the stored NUL is dropped. Missing or unreadable: the default.
std::string ReadHklmString(const char* sub, const char* name, const char* defaultValue, const char* base);
