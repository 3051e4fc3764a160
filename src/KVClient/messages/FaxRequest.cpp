// The fax request: an optional e-mail pass, then the server pass with the directive block.
#include <string>
#include <vector>

#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/messages/SubmissionCommon.h"
#include "KVClient/messages/SubmissionMessage.h"
#include "KVClient/foundation/SettingsStore.h"

namespace {

// The settings a fax request reads, copied out of the store's shared buffer.
struct RequestSettings {
    std::string queueDir;
    std::string serverAddress;
    std::string heloDomain;
    std::string charset;
    std::string coverDir;
    int maxFaxRecipients = 0;
    bool autoExtract = false;
    AutoExtractMarkers markers;
};

// Each result is copied into a string before the next getter reuses the shared buffer. The
// settings are read once, so both passes of a fax work from the same values.
RequestSettings ReadSettings(bool autoExtract) {
    SettingsStore& store = SettingsStore::Instance();
    RequestSettings s;
    s.queueDir = store.GetQueueDirectory();
    s.serverAddress = store.GetServerAddress();
    s.heloDomain = store.GetHeloDomainName();
    s.charset = store.GetCharSet();
    s.coverDir = store.GetCoverPagesDirectory();
    s.maxFaxRecipients = store.GetMaxRcptsPerMessage();
    s.autoExtract = autoExtract;
    if (autoExtract) {
        s.markers.key = store.GetAutoExtractKey();
        s.markers.email = store.GetAutoExtractEmail();
        s.markers.name = store.GetAutoExtractName();
        s.markers.company = store.GetAutoExtractCompany();
        s.markers.subject = store.GetAutoExtractSubject();
        s.markers.file = store.GetAutoExtractFile();
        s.markers.eachPageSeparate = store.GetBool("FaxParms", "EachPageSeparate", "No");
    }
    return s;
}

// A file part that the request carries: its kind, the name it is sent under and its path.
struct FilePart {
    FilePartKind kind;
    std::string name;
    std::string path;
};

// The selected cover name, or empty when nothing is selected (a negative index) or the index lies
// past the last entry.
std::string SelectedCoverPage(const FaxCoverPagesData& coverPages) {
    const int index = coverPages.CoverPages.GetSelIndex();
    if (index < 0 || static_cast<size_t>(index) >= coverPages.CoverPages.Strings.size())
        return {};
    return coverPages.CoverPages.Strings[static_cast<size_t>(index)];
}

// The existing files of one pass, in the order the server takes them.
std::vector<FilePart> FileParts(bool emailPass, const RequestSettings& settings, const FaxCoverPagesData& coverPages,
                                const std::string& scanImage, const FaxAttachmentsData& attachments) {
    std::vector<FilePart> parts;
    // The cover page goes only to the server, and only when a specific one is chosen.
    if (!emailPass && coverPages.SpecificCoverPage) {
        const std::string cover = SelectedCoverPage(coverPages);
        // The two are joined with no separator, so coverDir must end with a backslash.
        const std::string path = settings.coverDir + cover;
        // Without a chosen name the path is the cover folder itself, which is no cover page.
        if (!cover.empty() && IsRegularFile(path.c_str()))
            parts.push_back({FilePartKind::CoverPage, cover, path});
    }
    // Sent as fax.tif whatever the file on disk is called.
    if (!scanImage.empty() && FileExists(scanImage.c_str()))
        parts.push_back({FilePartKind::ScannedImage, "fax.tif", scanImage});
    // List order is kept, files that no longer exist are skipped, and only the name without its
    // folder is sent.
    for (const std::string& path : attachments.Files.Strings)
        if (FileExists(path.c_str()))
            parts.push_back({FilePartKind::Attachment, FileNamePart(path), path});
    return parts;
}

// One message to write: to the e-mail recipients when email is true, otherwise to the server.
struct Pass {
    bool email;
    std::vector<std::string> emailList;  // addresses of the e-mail pass, or the EMAILTO lines
};

// Writes one pass as one queue message, in MIME order: headers, text part, file parts, closing
// boundary. False as soon as a step fails.
bool WritePass(const Pass& pass, const RequestSettings& settings, const SenderSnapshot& sender,
               const RecipientLists& lists, const FaxParametersData& parameters, const FaxOptionsData& options,
               const FaxSchedulerData& scheduler, const FaxAttachmentsData& attachments,
               const FaxCoverPagesData& coverPages, const std::string& scanImage) {
    // The destructor removes a message that was not committed, so the early returns below leave no
    // half-written one.
    QueueMessageFile file;
    if (!file.Create(settings.queueDir.c_str()))
        return false;

    MessageHeader header;
    if (pass.email) {
        for (const std::string& address : pass.emailList) {
            // A comma goes before every address but the first: a and b give "<a>, <b>".
            if (!header.to.empty())
                header.to += ", ";
            header.to += "<" + address + ">";
        }
        header.deliverTo = pass.emailList;
    } else {
        header.to = "\"Pellinor Server\" <" + settings.serverAddress + ">";
        header.deliverTo = {settings.serverAddress};
    }
    header.receivedFor = header.to;
    header.date = NewDateText();
    header.fromName = sender.realName;
    header.fromEmail = sender.email;
    header.subject = parameters.Subject;
    header.messageId = NewMessageId(settings.heloDomain);
    header.contentType = MultipartContentType();

    std::string text;
    if (pass.email) {
        // E-mail recipients get the comments alone; the directives are for the server.
        text = CommentsBodyText(parameters.Comments);
    } else {
        FaxDirectiveInputs in;
        in.autoExtract = settings.autoExtract;
        in.markers = settings.markers;
        in.faxList = lists.fax;
        in.emailList = pass.emailList;
        in.maxFaxRecipients = settings.maxFaxRecipients;
        // These lines can hold the fax password, so they belong in the server pass alone.
        in.senderLines = sender.directiveLines;
        in.billingCode = parameters.BillingCode;
        in.schedule = scheduler.Schedule;
        in.priority = options.Priority;
        in.confirmSend = options.ConfirmSend != 0;
        in.attachFax = options.AttachFax != 0;
        in.noCoverPage = coverPages.NoCoverPage != 0;
        in.hasDocuments = !scanImage.empty() || !attachments.Files.Strings.empty();
        in.subject = parameters.Subject;
        in.comments = parameters.Comments;
        text = FaxDirectivesText(in);
    }
    if (!file.Append(HeaderBlockText(header)) || !file.Append(TextPartOpening(settings.charset)) || !file.Append(text))
        return false;
    for (const FilePart& part : FileParts(pass.email, settings, coverPages, scanImage, attachments))
        if (!AppendFilePart(file, part.kind, part.name, part.path))
            return false;
    // Commit comes last: it puts the file in the queue under its final name, where a flush can
    // take it.
    return file.Append(ClosingBoundary()) && file.Commit();
}

}  // namespace

// Splits the recipients, plans one or two passes, writes each in turn and deletes the sent files
// at the end. False when a message could not be written.
bool BuildFaxMessage(const char* scanToEmail, const FaxParametersData& parameters, const FaxOptionsData& options,
                     const FaxSchedulerData& scheduler, const FaxAttachmentsData& attachments,
                     const FaxCoverPagesData& coverPages, const char* scanImagePath, bool autoExtract) {
    const SenderSnapshot sender = LoadSender();
    const RequestSettings settings = ReadSettings(autoExtract);
    const RecipientLists lists = SplitRecipients(parameters.Recipients.Strings);
    // Null means no scanned image, and the empty string stands for that below.
    const std::string scanImage = scanImagePath ? scanImagePath : "";

    std::vector<Pass> passes;
    // With no address to deliver to, no e-mail pass is written: the server pass takes the fax.
    const bool emailPass = scanToEmail && *scanToEmail && !lists.email.empty();
    // Two e-mail and three fax recipients with scanToEmail set give an e-mail pass to the two and
    // a server pass with the three; without scanToEmail one server pass carries all five. With
    // only e-mail recipients the e-mail pass stands alone.
    if (emailPass)
        passes.push_back({true, lists.email});
    if (!emailPass)
        passes.push_back({false, lists.email});
    else if (!lists.fax.empty())
        passes.push_back({false, {}});  // the e-mail recipients were served by the e-mail pass

    // A failure returns before the source files are deleted; a message committed by an earlier
    // pass stays in the queue.
    for (const Pass& pass : passes)
        if (!WritePass(pass, settings, sender, lists, parameters, options, scheduler, attachments, coverPages,
                       scanImage))
            return false;
    // Only here, because both passes read the same scan and attachments.
    DeleteSentFiles(scanImage.c_str(), attachments);
    return true;
}
