/*
 * Reads and writes values below HKEY_LOCAL_MACHINE. The string functions join the key path and
 * pass raw bytes to the value functions, which open the key for that one access and close it again
 * on return. Failures come back as false, -1 or the default text, without the system's error code.
 */
#include "KVClient/foundation/Registry.h"

#include <cstring>

#include "KVClient/foundation/ScopedHandle.h"

namespace {

constexpr size_t kMaxKeyPath = 259;
constexpr DWORD kMaxStringRead = 1024;


}  // namespace

std::string JoinRegistryPath(const char* sub, const char* base) {
    if (!sub || !*sub)
        return base;
    return std::string(base) + "\\" + sub;
}

bool WriteHklmValue(const char* subKey, const char* name, DWORD type, const void* data, DWORD size) {
    HKEY raw = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                        &raw, nullptr) != ERROR_SUCCESS)
        return false;
    ScopedRegistryKey key(raw);
    return RegSetValueExA(key.Get(), name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

long ReadHklmValue(const char* subKey, const char* name, void* buffer, DWORD size) {
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey, 0, KEY_QUERY_VALUE, &raw) != ERROR_SUCCESS)
        return -1;
    ScopedRegistryKey key(raw);
    // Holds the buffer's capacity going in and the value's size coming out; a value larger than
    // the buffer fails and gives -1.
    DWORD stored = size;
    if (RegQueryValueExA(key.Get(), name, nullptr, nullptr, static_cast<BYTE*>(buffer), &stored) != ERROR_SUCCESS)
        return -1;
    return static_cast<long>(stored);
}

bool WriteHklmString(const char* sub, const char* name, const char* value, const char* base) {
    const std::string path = JoinRegistryPath(sub, base);
    if (path.size() > kMaxKeyPath)
        return false;
    // The NUL is part of the stored size, so "abc" is written as 4 bytes.
    return WriteHklmValue(path.c_str(), name, REG_SZ, value, static_cast<DWORD>(strlen(value) + 1));
}

std::string ReadHklmString(const char* sub, const char* name, const char* defaultValue, const char* base) {
    char buffer[kMaxStringRead];
    const long count = ReadHklmValue(JoinRegistryPath(sub, base).c_str(), name, buffer, sizeof buffer);
    // A zero count must stop here too, since count - 1 would wrap to a huge length; 4 bytes give 3
    // characters.
    if (count <= 0)
        return defaultValue;
    return std::string(buffer, static_cast<size_t>(count - 1));
}
