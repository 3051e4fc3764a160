// Clean-up of the temporary files a fax request has sent: only files the client made itself.
#include <windows.h>

#include <string>

#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/NumberedFile.h"
#include "KVClient/foundation/StringSearch.h"
#include "KVClient/messages/SubmissionMessage.h"

namespace {

// The absolute form of a path, with "." and ".." resolved; empty when it cannot be made.
std::string FullPath(const char* path) {
    char full[MAX_PATH * 4];
    const DWORD n = GetFullPathNameA(path, sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full)
        return {};
    char longer[MAX_PATH * 4];
    const DWORD m = GetLongPathNameA(full, longer, sizeof longer);
    return m > 0 && m < sizeof longer ? std::string(longer) : std::string(full);
}

// True when text begins with prefix, A-Z folded.
bool BeginsWithNoCase(const std::string& text, const std::string& prefix) {
    return !prefix.empty() && text.size() >= prefix.size() &&
           FindNoCase(text.substr(0, prefix.size()).c_str(), prefix.c_str()) != nullptr;
}

}  // namespace

bool IsOwnTempFile(const char* path) {
    if (!path || !*path || !FileExists(path) || IsDirectory(path))
        return false;
    char temp[MAX_PATH + 1];
    const DWORD n = GetTempPathA(sizeof temp, temp);
    if (n == 0 || n >= sizeof temp)
        return false;
    std::string tempDir = FullPath(temp);
    if (tempDir.empty())
        return false;
    if (tempDir.back() != '\\')
        tempDir += '\\';
    const std::string full = FullPath(path);
    if (!BeginsWithNoCase(full, tempDir))
        return false;
    const char* name = FindLastChar(full.c_str(), '\\');
    return name && FindNoCase(name, "\\KVX") == name;
}

void DeleteOwnTempFile(const char* path) {
    if (!IsOwnTempFile(path))
        return;
    const std::string full = FullPath(path);
    DeleteFileA(full.c_str());
    RemoveLockFile(full.c_str());
}

void DeleteSentFiles(const char* scanImagePath, const FaxAttachmentsData& attachments) {
    DeleteOwnTempFile(scanImagePath);
    for (const std::string& path : attachments.Files.Strings)
        DeleteOwnTempFile(path.c_str());
}
