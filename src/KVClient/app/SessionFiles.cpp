#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "KVClient/app/ProcessState.h"
#include "KVClient/foundation/PathText.h"
#include "KVClient/foundation/TemporaryFolder.h"

namespace {

// The companion: the extension of the last path component replaced by ".GRP"; empty when that
// component has no '.'.
std::string CompanionOf(const std::string& path) {
    const size_t slash = LastBackslash(path);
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

void DeleteSessionFiles() {
    for (const std::string& path : SessionTempFiles) {
        if (!InTemporaryFolder(path.c_str()))
            continue;
        const std::string full = CanonicalPath(path.c_str());
        DeleteFileA(full.c_str());
        const std::string companion = CompanionOf(full);
        if (!companion.empty())
            DeleteFileA(companion.c_str());
    }
    SessionTempFiles.clear();
}
