#include "KVClient/foundation/AutoPrint.h"

#include <string>

#include "KVClient/foundation/PathText.h"

namespace {

// The directory of the running program, with its trailing backslash.
std::string ProgramDirectory() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return FolderPart(path);
}

// Loaded by its full path only, never through the search order (the current directory could
// supply a stranger's copy). Tried once; the library stays loaded until the process ends.
HarrowelProc LoadHarrowel() {
    const std::string directory = ProgramDirectory();
    if (directory.empty())
        return nullptr;
    const std::string path = directory + "Harrowel.dll";
    HMODULE library = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library)
        return nullptr;
    return reinterpret_cast<HarrowelProc>(reinterpret_cast<void*>(GetProcAddress(library, "Harrowel")));
}

}  // namespace

int PrintThroughHelperDll(LaunchedProcess* record) {
    static const HarrowelProc harrowel = LoadHarrowel();
    if (!harrowel)
        return -1;
    return harrowel(record);
}
