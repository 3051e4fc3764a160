#include "KVClient/app/AutoFaxJob.h"

#include <windows.h>

#include <cstdio>
#include <memory>

#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/messages/SubmissionMessage.h"

namespace {

bool HasContent(const std::vector<std::string>& files) {
    for (const std::string& path : files)
        if (FileExists(path.c_str()) && !IsDirectory(path.c_str()))
            return true;
    return false;
}

// Exists from the start of the submission to its end; nothing in the client reads it. A file that
// cannot be made does not stop the submission.
class SemaphoreFile {
public:
    explicit SemaphoreFile(std::string path) : path_(std::move(path)) {
        if (std::FILE* file = std::fopen(path_.c_str(), "w")) {
            std::fputs("In progress", file);
            std::fclose(file);
        }
    }
    ~SemaphoreFile() { DeleteFileA(path_.c_str()); }
    SemaphoreFile(const SemaphoreFile&) = delete;
    SemaphoreFile& operator=(const SemaphoreFile&) = delete;

private:
    std::string path_;
};

// The next printed document opens the composer again unless the driver asks for auto-fax anew;
// the remembered compose values are cleared as a compose with SaveSettings off would clear them.
// The records were read before, so this run still uses the old values.
void ResetSavedComposeValues(SettingsStore& store) {
    store.SetBool("FaxParms", "AutoFax", false);
    if (store.GetBool("FaxParms", "SaveSettings", "No")) {
        if (!store.GetBool("FaxParms", "SaveSubject", "No"))
            store.SetLastFaxSubject("");
    } else {
        store.SetLastFaxToEmail("");
        store.SetLastFaxNumber("");
        store.SetLastRecipientName("");
        store.SetLastRecipientCompany("");
        store.SetLastComments("");
        store.SetLastFaxSubject("");
        store.SetLastCoverPage("");
        store.SetLastSchedule("");
        store.SetLastPriority("50");
        store.SetBool("FaxParms", "ConfirmSend", false);
        store.SetBool("FaxParms", "AttachFax", false);
        store.SetBool("FaxParms", "NoCoverPage", false);
        store.SetBool("FaxParms", "DefaultCoverPage", true);
        store.SetBool("FaxParms", "SpecificCoverPage", false);
    }
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, store.IniPath());
}

}  // namespace

std::string LastRecipientEntry(const char* lastEmail, const char* lastNumber, const char* name, const char* company) {
    if (lastEmail && *lastEmail)
        return std::string("Email: ") + lastEmail;
    return std::string(lastNumber ? lastNumber : "") + ", \"" + (name ? name : "") + "\", \"" +
           (company ? company : "") + "\"";
}

AutoFaxOutcome SubmitAutoFaxJob(SettingsStore& store, const std::vector<std::string>& printedFiles,
                                const char* programDir) {
    // A fax without any page would reach the recipient empty.
    if (!HasContent(printedFiles))
        return AutoFaxOutcome::NothingToSend;

    SemaphoreFile semaphore(std::string(programDir ? programDir : "") + kAutoFaxSemaphoreName);

    // The records are large (the comments alone take 1000 bytes): keep them off the stack.
    auto parameters = std::make_unique<FaxParametersData>();
    auto attachments = std::make_unique<FaxAttachmentsData>();
    for (const std::string& path : printedFiles)
        attachments->Files.AddString(path);
    auto scheduler = std::make_unique<FaxSchedulerData>();
    auto coverPages = std::make_unique<FaxCoverPagesData>();
    auto options = std::make_unique<FaxOptionsData>();

    if (!AutoExtractMode) {
        std::string lastEmail = store.GetLastFaxToEmail();
        std::string lastNumber = store.GetLastFaxNumber();
        parameters->Recipients.AddString(
            LastRecipientEntry(lastEmail.c_str(), lastNumber.c_str(), parameters->RecipientName,
                               parameters->RecipientCompany),
            true);

        char lastCover[255] = "";
        GetPrivateProfileStringA("FaxParms", "LastCoverPage", "", lastCover, sizeof lastCover, store.IniPath());
        if (*lastCover)
            coverPages->CoverPages.AddString(lastCover, true);

        ResetSavedComposeValues(store);
        // The builder writes the comments' line breaks as "%e" itself; this keeps their form.
        ReplaceAllNoCase(parameters->Comments, "\r\n", "%e", sizeof parameters->Comments);
    }

    const bool queued =
        BuildFaxMessage("", *parameters, *options, *scheduler, *attachments, *coverPages, "", AutoExtractMode);
    return queued ? AutoFaxOutcome::Queued : AutoFaxOutcome::NotQueued;
}
