// Clean-up of the temporary files a fax request has sent: only files the client made itself.
#include <windows.h>

#include <string>

#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/NumberedFile.h"
#include "KVClient/foundation/StringSearch.h"
#include "KVClient/foundation/TemporaryFolder.h"
#include "KVClient/messages/SubmissionMessage.h"

bool IsOwnTempFile(const char* path) {
    if (!path || !*path || !FileExists(path) || IsDirectory(path))
        return false;
    if (!InTemporaryFolder(path))
        return false;
    // The name is judged on the full path, so a relative or ".." spelling is resolved before the
    // comparison.
    const std::string full = CanonicalPath(path);
    const char* name = FindLastChar(full.c_str(), '\\');
    // The search text begins at the last backslash, so "\kvx1.tif" matches and "\my_kvx1.tif" does
    // not.
    return name && FindNoCase(name, "\\KVX") == name;
}

void DeleteOwnTempFile(const char* path) {
    if (!IsOwnTempFile(path))
        return;
    // Both deletions use this one full path, so the lock file removed belongs to the file deleted.
    const std::string full = CanonicalPath(path);
    DeleteFileA(full.c_str());
    RemoveLockFile(full.c_str());
}

void DeleteSentFiles(const char* scanImagePath, const FaxAttachmentsData& attachments) {
    // A null or empty path is turned away by IsOwnTempFile.
    DeleteOwnTempFile(scanImagePath);
    for (const std::string& path : attachments.Files.Strings)
        DeleteOwnTempFile(path.c_str());
}
