/*
 * Answers questions about files by path, and deletes, renames or unlocks files through handles the
 * caller already holds. A handle passed in as void* stays the caller's and is not closed here;
 * handles opened here are held in scoped objects that end with the function. The version functions
 * that take a path open it for attributes and pass the handle to their open-file counterpart.
 * Compare versions only within one pair, because the in-folder pair leaves the volume 0.
 */
#include "KVClient/foundation/FileFunctions.h"

#include <windows.h>
#include <winternl.h>

#include <cstring>
#include <string>
#include <vector>

#include "KVClient/foundation/ScopedHandle.h"

bool FileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool IsDirectory(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    // INVALID_FILE_ATTRIBUTES has all its bits set, the directory bit too, so a missing path has
    // to be ruled out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsRegularFile(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DeleteOpenFile(void* file) {
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

bool RenameOpenFile(void* file, const char* to) {
    wchar_t wide[MAX_PATH], full[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, to, -1, wide, MAX_PATH))
        return false;
    // On success the length leaves out the NUL. When full is too small it is the size needed
    // instead, so a length of MAX_PATH or more means that full holds no usable path.
    const DWORD length = GetFullPathNameW(wide, MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH)
        return false;
    const std::wstring target = std::wstring(L"\\??\\") + full;
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, target.data(), info->FileNameLength);
    return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != 0;
}

bool ClearReadOnlyOfOpenFile(void* file) {
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic))
        return false;
    if (!(basic.FileAttributes & FILE_ATTRIBUTE_READONLY))
        return true;
    // A handle of its own for the attributes, so the caller's needs no more rights than its work.
    const ScopedKernelHandle attributes(
        ReOpenFile(file, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0));
    if (!attributes)
        return false;
    basic.FileAttributes &= ~FILE_ATTRIBUTE_READONLY;
    // An attribute value of 0 tells the call to change nothing, so a file whose only attribute is
    // read-only (0x1) would keep it. FILE_ATTRIBUTE_NORMAL stands for "no attributes".
    if (basic.FileAttributes == 0)
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    // Times of 0 are left as they are.
    basic.CreationTime.QuadPart = basic.LastAccessTime.QuadPart = 0;
    basic.LastWriteTime.QuadPart = basic.ChangeTime.QuadPart = 0;
    return SetFileInformationByHandle(attributes.Get(), FileBasicInfo, &basic, sizeof basic) != 0;
}

// A file that is not read-only passes the middle step unchanged, and its delete is simply tried
// again. When the second delete fails, a cleared read-only attribute stays cleared.
bool DeleteOpenFileEvenReadOnly(void* file) {
    return DeleteOpenFile(file) || (ClearReadOnlyOfOpenFile(file) && DeleteOpenFile(file));
}

uint32_t GetFileSizeOf(const char* path) {
    const ScopedKernelHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return 0;
    const DWORD size = GetFileSize(file.Get(), nullptr);
    // A result of 0 therefore stands for an empty file as well as for a failure.
    return size == INVALID_FILE_SIZE ? 0 : size;
}

// Two queries are needed because BY_HANDLE_FILE_INFORMATION has no change time. The version is
// written only after both succeed, so on false it keeps its old contents.
bool VersionOfOpenFile(void* file, FileVersion* version) {
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO times{};
    if (!GetFileInformationByHandle(file, &info) ||
        !GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times))
        return false;
    version->volume = info.dwVolumeSerialNumber;
    // The cast comes before the shift because a 32-bit value cannot be shifted by 32. High 1 and
    // low 2 give 0x100000002.
    version->index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    version->size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    version->lastWrite = times.LastWriteTime.QuadPart;
    version->changed = times.ChangeTime.QuadPart;
    return true;
}

namespace {

ScopedKernelHandle OpenForAttributes(const char* path) {
    return ScopedKernelHandle(CreateFileA(path, FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The file's index on its volume (FileInternalInformation), which the file system gives without
// asking for the volume; ntdll is in every process.
bool IndexOfOpenFile(HANDLE file, uint64_t* index) {
    static const auto query = reinterpret_cast<decltype(&NtQueryInformationFile)>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile")));
    IO_STATUS_BLOCK status{};
    LARGE_INTEGER value{};  // FILE_INTERNAL_INFORMATION
    // An NTSTATUS below 0 is an error; query is null when ntdll has no such function.
    if (!query || query(file, &status, &value, sizeof value, FileInternalInformation) < 0)
        return false;
    *index = static_cast<uint64_t>(value.QuadPart);
    return true;
}

}  // namespace

bool VersionOfFile(const char* path, FileVersion* version) {
    const ScopedKernelHandle file = OpenForAttributes(path);
    return file && VersionOfOpenFile(file.Get(), version);
}

bool VersionInFolderOfOpenFile(void* file, FileVersion* version) {
    FILE_STANDARD_INFO standard{};
    FILE_BASIC_INFO times{};
    // The index is written before the other queries run, so after false the version can be partly
    // changed and must not be used.
    if (!IndexOfOpenFile(file, &version->index) ||
        !GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard) ||
        !GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times))
        return false;
    version->volume = 0;
    version->size = static_cast<uint64_t>(standard.EndOfFile.QuadPart);
    version->lastWrite = times.LastWriteTime.QuadPart;
    version->changed = times.ChangeTime.QuadPart;
    return true;
}

bool VersionInFolderOfFile(const char* path, FileVersion* version) {
    const ScopedKernelHandle file = OpenForAttributes(path);
    return file && VersionInFolderOfOpenFile(file.Get(), version);
}

bool CreateDirectoryTree(const char* path) {
    // Each level ends at a backslash character; stepping by characters keeps the trail byte 0x5C
    // of a double-byte character (U+30BD, U+8868) from being taken for one.
    std::string level = path;
    // For "C:\a\b" the loop tries "C:" and "C:\a", and the last line of the function creates the
    // full path. Each backslash is put back before p moves on, and level is never resized, so p
    // stays valid.
    for (char* p = level.data(); *p; p = CharNextA(p)) {
        if (*p != '\\' || p == level.data())
            continue;
        *p = '\0';
        CreateDirectoryA(level.c_str(), nullptr);
        *p = '\\';
    }
    // Creating a directory that already exists fails, so the IsDirectory test turns that case into
    // success.
    return CreateDirectoryA(path, nullptr) || IsDirectory(path);
}
