/*
 * Answers the wizard pages' questions about files and typed values without touching a window. The
 * pages call these functions when they fill their controls and again when they check them, so
 * results follow the disk at that moment.
 */
#include "KVClient/app/broadcast/BroadcastChecks.h"

#include <windows.h>

#include <cstdlib>
#include <fstream>

#include "KVClient/app/broadcast/BroadcastListFile.h"
#include "KVClient/foundation/HeaderField.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/foundation/StringEdit.h"

namespace {

void AddMatches(const std::string& pattern, std::vector<std::string>& names) {
    WIN32_FIND_DATAA found{};
    ScopedFindHandle search(FindFirstFileA(pattern.c_str(), &found));
    if (!search)
        return;
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN))
            continue;
        names.emplace_back(found.cFileName);
    } while (FindNextFileA(search.Get(), &found));
}

}  // namespace

std::vector<std::string> CoverFileNames(const char* coverDirectory) {
    std::vector<std::string> names;
    // A null directory counts as empty, and the patterns then search the current directory.
    const std::string directory = coverDirectory ? coverDirectory : "";
    AddMatches(directory + "*.cpe", names);
    AddMatches(directory + "*.cov", names);
    return names;
}

bool IsExistingFile(const char* path) {
    // Covers an edit box left empty as well as a null pointer, so callers need no test of their
    // own.
    if (!path || !*path)
        return false;
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string SourceSample(const char* path) {
    std::string sample;
    if (!IsExistingFile(path))
        return sample;
    std::ifstream in(path);
    char line[kBroadcastLineMax + 1];
    // Lines as the list file takes them (BroadcastListFile.cpp).
    for (int n = 0; n < kSampleLines && GetAnyLineBounded(in, line, sizeof line, true); ++n) {
        // The cut falls before a double-byte character that would not fit whole.
        line[CharacterBoundary(line, kBroadcastLineMax)] = '\0';
        if (line[0]) {
            sample += line;
            sample += "\r\n";
        }
    }
    return sample;
}

std::string CheckedPriority(const char* priority) {
    // Null counts as 0 and so never reaches the std::string below. "100" is kept; "0", "101" and
    // "abc" give "80", as does a number too large for long, which strtol turns into LONG_MAX.
    const long value = priority ? std::strtol(priority, nullptr, 10) : 0;
    return value >= 1 && value <= 100 ? std::string(priority) : std::string("80");
}
