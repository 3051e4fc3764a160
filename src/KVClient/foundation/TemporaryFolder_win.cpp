/*
 * Turns paths into one comparable form and tests for the temporary folder by a prefix match. A
 * path or folder that cannot be resolved counts as outside it.
 */
#include "KVClient/foundation/TemporaryFolder.h"

#include <windows.h>

#include "KVClient/foundation/PathText.h"
#include "KVClient/foundation/StringSearch.h"

std::string CanonicalPath(const char* path) {
    char full[MAX_PATH * 4];
    const DWORD n = GetFullPathNameA(path, sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full)
        return {};
    char longer[MAX_PATH * 4];
    const DWORD m = GetLongPathNameA(full, longer, sizeof longer);
    return m > 0 && m < sizeof longer ? std::string(longer) : std::string(full);
}

bool InTemporaryFolder(const char* path) {
    if (!path || !*path)
        return false;
    char temp[MAX_PATH + 1];
    const DWORD n = GetTempPathA(sizeof temp, temp);
    if (n == 0 || n >= sizeof temp)
        return false;
    std::string folder = CanonicalPath(temp);
    if (folder.empty())
        return false;
    // Without the closing backslash, C:\Temp2\a.txt would count as inside C:\Temp.
    AppendBackslash(folder);
    const std::string full = CanonicalPath(path);
    // The prefix is cut to the folder's length, so a match can only start at its first character.
    return full.size() > folder.size() &&
           FindNoCase(full.substr(0, folder.size()).c_str(), folder.c_str()) != nullptr;
}
