#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "KVClient/app/ProcessState.h"

namespace {

std::string FullPath(const std::string& path) {
    char full[MAX_PATH * 2] = "";
    const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return length && length < sizeof full ? std::string(full, length) : std::string();
}

// Whether the path lies inside the user's temporary folder (files another process names are
// deleted only there).
bool InTemporaryFolder(const std::string& full) {
    char temp[MAX_PATH + 1] = "";
    const DWORD length = GetTempPathA(sizeof temp, temp);
    if (length == 0 || length >= sizeof temp)
        return false;
    std::string folder = FullPath(temp);
    if (folder.empty())
        return false;
    if (folder.back() != '\\')
        folder += '\\';
    return full.size() > folder.size() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, full.c_str(),
                                                         static_cast<int>(folder.size()), folder.c_str(),
                                                         static_cast<int>(folder.size())) == CSTR_EQUAL;
}

// The companion: the extension of the last path component replaced by ".GRP"; empty when that
// component has no '.'.
std::string CompanionOf(const std::string& path) {
    const size_t slash = path.find_last_of('\\');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(0, dot) + ".GRP";
}

}  // namespace

void KeepSessionFiles(const std::vector<std::string>& paths) {
    auto kept = [&](const std::string& temp) {
        return std::any_of(paths.begin(), paths.end(),
                           [&](const std::string& path) { return lstrcmpiA(temp.c_str(), path.c_str()) == 0; });
    };
    SessionTempFiles.erase(std::remove_if(SessionTempFiles.begin(), SessionTempFiles.end(), kept),
                           SessionTempFiles.end());
}

bool InUserTemporaryFolder(const std::string& path) {
    const std::string full = FullPath(path);
    return !full.empty() && InTemporaryFolder(full);
}

void DeleteSessionFiles() {
    for (const std::string& path : SessionTempFiles) {
        const std::string full = FullPath(path);
        if (full.empty() || !InTemporaryFolder(full))
            continue;
        DeleteFileA(full.c_str());
        const std::string companion = CompanionOf(full);
        if (!companion.empty())
            DeleteFileA(companion.c_str());
    }
    SessionTempFiles.clear();
}
