/*
 * Hands out file names built from a directory, a prefix, a nine-digit number and an extension,
 * continuing from a count kept in a small INI file in that directory. Both naming functions run
 * through TakeNumber, whose callback accepts a candidate, passes it over or ends the search. The
 * count moves on only after an acceptance. Directory texts are joined as given, so they must
 * already end with a backslash.
 */
#include "KVClient/foundation/NumberedFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/foundation/StringSearch.h"

namespace {

constexpr long kLastNumber = 999999999;

// After 999999999 comes 0, which keeps every number within the nine digits NameOf prints.
long Following(long n) { return n >= kLastNumber ? 0 : n + 1; }

std::string CounterPath(const char* directory) { return std::string(directory) + "HIWATER.MRK"; }

long ReadCount(const std::string& counter) {
    char text[28];
    // A missing file or key reads as "0", so a new directory starts with number 1.
    GetPrivateProfileStringA("Highest", "Count", "0", text, sizeof text, counter.c_str());
    return strtol(text, nullptr, 10);
}

void WriteCount(const std::string& counter, long n) {
    char text[24];
    snprintf(text, sizeof text, "%ld", n);
    WritePrivateProfileStringA("Highest", "Count", text, counter.c_str());
}

std::string NameOf(const char* directory, const char* prefix, long n, const char* extension) {
    char number[16];
    snprintf(number, sizeof number, "%09ld", n);
    std::string name = std::string(directory) + prefix + number;
    if (extension[0] != '.')
        name += '.';
    return name + extension;
}

// A lock file alone also holds a number, even when no file with the wanted extension exists.
bool Taken(const std::string& name) {
    return FileExists(name.c_str()) || FileExists(LockFileName(name.c_str()).c_str());
}

// Walks the numbers from the one after the counter; `accept` decides about each candidate that
// has neither file nor lock file. Every number is tried at most once; nothing is ever deleted.
template <typename Accept>
bool TakeNumber(char* out, const char* directory, const char* prefix, const char* extension, Accept accept) {
    out[0] = '\0';
    if (!directory || !prefix || !extension)
        return false;
    std::string tree = directory;
    CreateDirectoryTree(tree.data());
    const std::string counter = CounterPath(directory);
    // A negative count would break the nine-digit form: -5 gives -4 here and is then raised to 0.
    long n = Following(ReadCount(counter));
    if (n < 0)
        n = 0;
    for (long tried = 0; tried <= kLastNumber; ++tried, n = Following(n)) {
        const std::string name = NameOf(directory, prefix, n, extension);
        // The number's width is fixed, so a name too long for out would be too long for every
        // other number as well.
        if (name.size() + 1 > kNumberedNameSize)
            return false;
        if (Taken(name))
            continue;
        switch (accept(name)) {
        case 1:
            // The count stores the number just taken; after 41 the next walk starts at 42.
            WriteCount(counter, n);
            memcpy(out, name.c_str(), name.size() + 1);
            return true;
        case 0:
            continue;  // someone else took it meanwhile
        default:
            return false;
        }
    }
    return false;
}

}  // namespace

std::string LockFileName(const char* path) {
    std::string name = path ? path : "";
    if (const char* dot = FindLastChar(name.c_str(), '.'))
        name.resize(static_cast<size_t>(dot - name.c_str()));
    return name + ".LCK";
}

char* NextNumberedFileName(char* out, const char* directory, const char* prefix, const char* extension) {
    // Accepts the first free name without creating a file, so only the advanced count keeps the
    // next call from returning it again.
    return TakeNumber(out, directory, prefix, extension, [](const std::string&) { return 1; }) ? out : nullptr;
}

bool CreateNumberedFile(char* out, const char* directory, const char* prefix, const char* extension,
                        HANDLE* handle) {
    if (handle)
        *handle = INVALID_HANDLE_VALUE;
    return TakeNumber(out, directory, prefix, extension, [handle](const std::string& name) {
        // CREATE_NEW tests and creates in one step, so of two programs trying the same name only
        // one succeeds.
        ScopedKernelHandle file(CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            return FileExists(name.c_str()) ? 0 : -1;  // lost the race, or cannot create
        if (handle)
            *handle = file.Detach();  // the caller's to close
        return 1;
    });
}

bool CreateLockFile(const char* path) {
    // The handle closes on return; the file's existence is the lock. An existing lock file is
    // emptied and counts as success.
    const ScopedKernelHandle file(CreateFileA(LockFileName(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
}

bool RemoveLockFile(const char* path) { return DeleteFileA(LockFileName(path).c_str()) != 0; }
