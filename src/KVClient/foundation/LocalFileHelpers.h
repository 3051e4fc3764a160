// Stand-ins for the shared file and string functions that are not in this tree yet; each is
// replaced by the shared one when it lands.
#pragma once
#include <windows.h>

#include <string>

namespace localhelpers {

inline bool FileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

inline bool IsDirectory(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates every level of the path; true when the whole path is a directory afterwards.
inline bool CreateDirectoryTree(const char* path) {
    std::string p = path;
    for (size_t i = 0; i < p.size(); ++i)
        if (p[i] == '\\' && i > 0)
            CreateDirectoryA(p.substr(0, i).c_str(), nullptr);
    CreateDirectoryA(p.c_str(), nullptr);
    return IsDirectory(p.c_str());
}

}  // namespace localhelpers
