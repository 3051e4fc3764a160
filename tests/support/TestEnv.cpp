/*
 * Bridges the tests' Windows side and the Unix host under Wine: it converts paths both ways, runs
 * shell commands, and handles temporary folders, files and code page 932 text. Drive Z: is the
 * link between the two sides, so a file the shell writes under /tmp can be read here by its Z:
 * name. Failures come back as values (an empty string, an empty list, false or -1), so callers
 * have to check them.
 */
#include "support/TestEnv.h"

#include <windows.h>

#include "KVClient/foundation/ScopedHandle.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace testenv {
namespace {

// ctest hands over Unix paths; Wine maps the root file system to drive Z:.
std::string UnixToWindows(const char* unixPath) {
    // An empty result keeps "no path" apart from a bare "Z:", which would name a drive.
    if (!unixPath || !*unixPath)
        return {};
    std::string path = std::string("Z:") + unixPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// Works depth first, because RemoveDirectoryA refuses a folder that still has anything in it.
// Results are not checked: an entry that cannot be deleted stays, and so do the folders above it.
void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            // Following "." would recurse without end, and ".." would delete the parent's
            // contents.
            if (name == "." || name == "..")
                continue;
            std::string child = path + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                // DeleteFileA refuses a read-only file, so the attributes are reset first.
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(search, &found));
        // The search must be closed before the folder is removed, since an open search handle
        // keeps the folder in use.
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

// The environment (set by ctest) wins; the folders of the build that made the program otherwise.
const char* FromEnvironment(const char* name, const char* built) {
    // A variable that is set but empty counts as not set.
    const char* value = std::getenv(name);
    return value && *value ? value : built;
}

}  // namespace

std::string SourceDir() { return UnixToWindows(FromEnvironment("TOLVANE_SOURCE_DIR", TOLVANE_SOURCE_DIR_BUILT)); }
std::string BinaryDir() { return UnixToWindows(FromEnvironment("TOLVANE_BINARY_DIR", TOLVANE_BINARY_DIR_BUILT)); }

TempDir::TempDir() : TempDir(std::string()) {}

TempDir::TempDir(const std::string& base) {
    std::string folder = base;
    if (folder.empty()) {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folder = temp;
    }
    if (folder.back() != '\\')
        folder += '\\';
    static unsigned counter = 0;
    for (;;) {
        char name[MAX_PATH + 64];
        // With base C:\t, process 40 and tick 5000 the first name is C:\t\tolvane-test-40-1-5000.
        // The counter rises on each pass, so a name already taken leads to a new one on the next.
        wsprintfA(name, "%stolvane-test-%lu-%u-%lu", folder.c_str(), GetCurrentProcessId(), ++counter, GetTickCount());
        if (CreateDirectoryA(name, nullptr)) {
            path_ = name;
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return;  // no such base: an empty path
    }
}

TempDir::~TempDir() {
    // With an empty path RemoveTree would search "\*", the root of the current drive, so a folder
    // that was never made must be skipped.
    if (!path_.empty())
        RemoveTree(path_);
}

// A file that cannot be opened gives "", the same as an empty file. Binary mode keeps CR LF pairs
// as they are.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Replaces what the file held. When the open fails the stream is already in a failed state, so the
// write does nothing and the result is false.
bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::vector<std::string> FileNames(const std::string& folder, const char* pattern) {
    std::vector<std::string> names;
    const bool separated = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + (separated ? "" : "\\") + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // The search returns names in the file system's order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

// Converts through UTF-16, measuring before each step. The length -1 makes the counts include the
// terminator: the three UTF-8 bytes of one hiragana letter give 2 units, then 3 bytes, and the
// final resize drops the zero to leave 2. If a measurement fails, the one-character buffer stays
// zero and the result is empty.
std::string Cp932(const std::string& utf8) {
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(units > 0 ? units : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), units);
    const int bytes = WideCharToMultiByte(932, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes > 0 ? bytes : 1), '\0');
    WideCharToMultiByte(932, 0, wide.c_str(), -1, out.data(), bytes, nullptr, nullptr);
    out.resize(strlen(out.c_str()));
    return out;
}

std::string UnixPath(const std::string& windowsPath) {
    using ToUnix = char*(CDECL*)(LPCWSTR);
    // Looked up at run time because this export belongs to Wine's kernel32; where it is absent the
    // result is an empty path.
    const HMODULE kernel = GetModuleHandleA("kernel32.dll");
    const auto toUnix = kernel ? reinterpret_cast<ToUnix>(
                                     reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")))
                               : nullptr;
    if (!toUnix)
        return {};
    const int units = MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(units > 0 ? units : 1), L'\0');
    MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide.data(), units);
    char* unix = toUnix(wide.c_str());
    if (!unix)
        return {};
    std::string path(unix);
    HeapFree(GetProcessHeap(), 0, unix);  // Wine allocates it on the process heap
    return path;
}

int RunUnixCommand(const std::string& command, unsigned waitMs) {
    // Wine starts a Unix program named by its Z: path, but the handle it gives for one cannot be
    // waited on: the shell leaves the exit code in a file the caller waits for instead.
    static LONG counter = 0;
    // The process id separates test programs running at the same time, and the interlocked counter
    // separates calls within one, from different threads too.
    const std::string marker = "/tmp/tolvane-unix-" + std::to_string(GetCurrentProcessId()) + "-" +
                               std::to_string(InterlockedIncrement(&counter));
    std::string windowsMarker = "Z:" + marker;
    for (char& c : windowsMarker)
        if (c == '/')
            c = '\\';
    // A marker left by an earlier process with the same id would otherwise be read as this
    // command's exit code.
    DeleteFileA(windowsMarker.c_str());
    // The code is written to a ".part" file and then renamed, so the marker appears complete and
    // the loop below cannot read it half written. For the command "false", the shell writes 1 to
    // the part file and moves it to the marker. The whole script sits in double quotes, which is
    // why the command may hold none.
    std::string line = "Z:\\bin\\sh -c \"" + command + "; echo $? > " + marker + ".part && mv " + marker +
                       ".part " + marker + "\"";
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return -1;
    ScopedKernelHandle process(info.hProcess);
    ScopedKernelHandle thread(info.hThread);
    std::string code;
    // Counts the sleeps, not the clock: 30000 allows 1500 looks and lasts somewhat longer than 30
    // seconds. A wait of 0 never looks and gives -1.
    for (unsigned waited = 0; waited < waitMs && code.empty(); waited += 20) {
        Sleep(20);
        ScopedKernelHandle file(CreateFileA(windowsMarker.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, 0, nullptr));
        if (file.Get() == INVALID_HANDLE_VALUE)
            continue;
        char text[16] = "";
        DWORD read = 0;
        ReadFile(file.Get(), text, sizeof text - 1, &read, nullptr);
        code.assign(text, read);
    }
    DeleteFileA(windowsMarker.c_str());
    // The marker holds text such as "0" and a newline, and atoi stops at the newline. After a
    // timeout the command is not stopped; -1 then says only that no code arrived in time.
    return code.empty() ? -1 : std::atoi(code.c_str());
}

}  // namespace testenv
