// The launcher's plain logic: what the first argument asks for, INI truth values, the launcher's
// directory and the paths joined to it, and the names of the events shared with the server.
#pragma once
#include <cstddef>

enum class LaunchCommand { Start, Refresh, Stop };

// The first command-line argument (null when there is none) read as a command. "refresh" and
// "stop" count anywhere in it without regard to case; refresh wins when it holds both.
LaunchCommand CommandOf(const char* firstArgument);

// A yes/no INI value: true when its first character is Y, y, T, t or 1.
bool IniTruth(const char* value);

// Cuts a module path of `length` characters, read into a buffer of `size` bytes, to its folder
// (no trailing backslash). False when the path was truncated to fit the buffer or has no folder:
// a truncated path must never lead to a program being started.
bool ModuleDirectory(char* path, std::size_t length, std::size_t size);

// Writes "dir\name" into `out` of `size` bytes. False, and `out` empty, when it does not fit.
bool JoinPath(char* out, std::size_t size, const char* dir, const char* name);

// Ids of the events shared with the engine and the administration program.
enum LaunchEventId {
    EngineActiveEvent = 1,
    EngineShutdownEvent = 2,
    EngineReInitializeEvent = 3,
    AdminActiveEvent = 4,
    AdminShutdownEvent = 5,
};

// The event's name, or null for an id outside the table.
const char* GetLaunchEventName(int id);
