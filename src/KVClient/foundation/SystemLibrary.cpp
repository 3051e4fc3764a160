/*
 * Builds a path in the system folder and loads the library only when that path could be built.
 */
#include "KVClient/foundation/SystemLibrary.h"

#include "KVClient/foundation/PathText.h"

std::string SystemLibraryPath(const char* fileName) {
    char folder[MAX_PATH];
    UINT length = GetSystemDirectoryA(folder, sizeof folder);
    if (length == 0 || length >= sizeof folder)
        return {};
    std::string path(folder, length);
    AppendBackslash(path);
    return path + fileName;
}

HMODULE LoadSystemLibrary(const char* fileName) {
    std::string path = SystemLibraryPath(fileName);
    // The flag starts the search for the library's own dependencies in its folder.
    return path.empty() ? nullptr : LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}
