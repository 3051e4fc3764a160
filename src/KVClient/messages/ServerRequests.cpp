// The requests addressed to the fax server alone: a broadcast list with its cover page and image,
// and the client-update request.
#include <windows.h>

#include <string>

#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/messages/SubmissionCommon.h"
#include "KVClient/messages/SubmissionMessage.h"
#include "KVClient/foundation/SettingsStore.h"

namespace {

// A "FaxParms" key of the broadcast list file, at most 254 characters.
std::string ListFileValue(const char* listFile, const char* key) {
    char value[255];
    GetPrivateProfileStringA("FaxParms", key, "", value, sizeof value, listFile);
    return value;
}

}  // namespace

bool BuildBroadcastRequest(const char* listFilePath) {
    SettingsStore& store = SettingsStore::Instance();
    const std::string queueDir = store.GetQueueDirectory();
    const std::string serverAddress = store.GetServerAddress();
    const std::string domain = store.GetHeloDomainName();
    const std::string coverDir = store.GetCoverPagesDirectory();
    const std::string listFile = listFilePath ? listFilePath : "";
    const SenderSnapshot sender = LoadSender();

    QueueMessageFile file;
    if (!file.Create(queueDir.c_str()))
        return false;
    MessageHeader header = ServerRequestHeader(serverAddress, sender, "Broadcast fax request", domain);
    header.contentType = MultipartContentType();
    if (!file.Append(HeaderBlockText(header)))
        return false;

    // The list file part always stands; a list file that cannot be read is a failure, not an
    // empty list.
    if (!AppendFilePart(file, FilePartKind::Attachment, "Broadcast.ini", listFile, true))
        return false;
    const std::string cover = ListFileValue(listFile.c_str(), "CoverPage");
    const std::string coverPath = coverDir + cover;
    // A name that leads to a folder (or an empty name: the cover folder itself) is no file to send.
    if (!cover.empty() && IsRegularFile(coverPath.c_str()) &&
        !AppendFilePart(file, FilePartKind::Attachment, cover, coverPath))
        return false;
    const std::string image = ListFileValue(listFile.c_str(), "Image");
    if (!image.empty() && IsRegularFile(image.c_str()) &&
        !AppendFilePart(file, FilePartKind::Attachment, FileNamePart(image), image))
        return false;
    return file.Append(ClosingBoundary()) && file.Commit();
}

bool BuildUpdateRequest() {
    SettingsStore& store = SettingsStore::Instance();
    const std::string queueDir = store.GetQueueDirectory();
    const std::string serverAddress = store.GetServerAddress();
    const std::string domain = store.GetHeloDomainName();
    const std::string charset = store.GetCharSet();
    const SenderSnapshot sender = LoadSender();

    QueueMessageFile file;
    if (!file.Create(queueDir.c_str()))
        return false;
    MessageHeader header =
        ServerRequestHeader(serverAddress, sender, std::string("Client update request <") + kClientVersion + ">", domain);
    header.contentType = PlainTextContentType(charset);
    return file.Append(HeaderBlockText(header)) && file.Commit();
}
