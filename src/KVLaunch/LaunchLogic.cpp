/*
 * Holds the launcher's decisions as functions of their arguments, without touching events,
 * services or processes. WinMain picks a command, cuts the module path to its folder, and joins
 * program and INI names to that folder.
 */
#include "KVLaunch/LaunchLogic.h"

#include <cstring>

#include "KVClient/foundation/StringSearch.h"

LaunchCommand CommandOf(const char* firstArgument) {
    if (!firstArgument)
        return LaunchCommand::Start;
    if (FindNoCase(firstArgument, "refresh"))
        return LaunchCommand::Refresh;
    if (FindNoCase(firstArgument, "stop"))
        return LaunchCommand::Stop;
    return LaunchCommand::Start;
}

bool IniTruth(const char* value) {
    // The empty check is needed because strchr also finds the terminator, which would make an
    // empty value true.
    return value && value[0] != '\0' && std::strchr("YyTt1", value[0]) != nullptr;
}

bool ModuleDirectory(char* path, std::size_t length, std::size_t size) {
    // GetModuleFileNameA reports the buffer size (and a cut path) when the path did not fit.
    if (length == 0 || length >= size)
        return false;
    path[length] = '\0';
    return CutAtLastChar(path, '\\') != nullptr;
}

bool JoinPath(char* out, std::size_t size, const char* dir, const char* name) {
    const std::size_t dirLength = std::strlen(dir);
    const std::size_t nameLength = std::strlen(name);
    if (size == 0)
        return false;
    // Counts the backslash and the terminator: "C:\KV" and "a.exe" need 5 + 1 + 5 + 1 = 12 bytes,
    // so a size of 12 fits and 11 does not.
    if (dirLength + 1 + nameLength + 1 > size) {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out, dir, dirLength);
    out[dirLength] = '\\';
    std::memcpy(out + dirLength + 1, name, nameLength + 1);
    return true;
}

const char* GetLaunchEventName(int id) {
    switch (id) {
    case EngineActiveEvent: return "Global\\KVEvent: Engine Active";
    case EngineShutdownEvent: return "Global\\KVEvent: Engine Shutdown";
    case EngineReInitializeEvent: return "Global\\KVEvent: Engine ReInitialize";
    case AdminActiveEvent: return "Global\\KVEvent: Admin Active";
    case AdminShutdownEvent: return "Global\\KVEvent: Admin Shutdown";
    default: return nullptr;
    }
}
