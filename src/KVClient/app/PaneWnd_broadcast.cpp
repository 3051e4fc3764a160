// The working window's broadcast commands: the wizard with fresh records, and the list file
// written from them and queued as a broadcast request once the wizard has finished.
#include <windows.h>

#include <memory>
#include <string>

#include "KVClient/app/AppMessages.h"
#include "KVClient/app/ModalRun.h"
#include "KVClient/app/PaneWnd.h"
#include "KVClient/app/ProcessState.h"
#include "KVClient/app/broadcast/Broadcast1.h"
#include "KVClient/app/broadcast/Broadcast2.h"
#include "KVClient/app/broadcast/Broadcast3.h"
#include "KVClient/app/broadcast/Broadcast5.h"
#include "KVClient/app/broadcast/Broadcast6.h"
#include "KVClient/app/broadcast/BroadcastListFile.h"
#include "KVClient/app/broadcast/BroadcastWizard.h"
#include "KVClient/dialogs/MessageWnd2.h"
#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/NumberedFile.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/messages/SubmissionMessage.h"
#include "KVClient/res/resource.h"
#include "owl/PropertySheet.h"

namespace {

constexpr const char* kWizardTitle = "Broadcast Fax Wizard";
constexpr DWORD kWizardFlags = PSH_NOAPPLYNOW | PSH_HASHELP;
constexpr int kNoteTemplate = IDD_MESSAGEWND2;
constexpr const char* kWritingParameters = "Setting up broadcast parameters...\r\n\r\nPlease wait...";
constexpr const char* kReadingRecipients = "Reading recipient data from source...\r\n\r\nPlease wait...";
constexpr const char* kBroadcastFailed =
    "An error occured trying to create the broadcast fax file to send to Pellinor.";

// The user's temporary folder, made when missing; empty when the system names none.
std::string TemporaryFolder() {
    char folder[MAX_PATH + 1] = "";
    const DWORD length = GetTempPathA(256, folder);
    if (length == 0 || length >= sizeof folder)
        return {};
    if (!IsDirectory(folder))
        CreateDirectoryTree(folder);
    return folder;
}

}  // namespace

void PaneWnd::CmBroadcastWizard() {
    if (!MainCommandsAllowed())
        return;
    BroadcastWizardSheet sheet(this, kWizardTitle, 0, true, kWizardFlags);
    BroadcastWizard = &sheet;
    broadcastRecords_ = std::make_unique<BroadcastRecords>();
    BroadcastFinished = false;
    BroadcastRecords& records = *broadcastRecords_;
    {
        Broadcast1 source(&sheet, records.Source);
        Broadcast2 image(&sheet, records.Image);
        Broadcast3 cover(&sheet, records.Cover);
        Broadcast5 sender(&sheet, records.Sender);
        Broadcast6 ready(&sheet);
        OpenWizardPages = {&source, &image, &cover, &sender, &ready};
        ModalRun run;
        sheet.Execute();
        OpenWizardPages = {};
    }
    BroadcastWizard = nullptr;
}

void PaneWnd::CmSendBroadcast() {
    // Only a wizard that finished may send, and once: a stray CM_SEND_BROADCAST after a cancelled
    // wizard sends nothing.
    if (!BroadcastFinished || !broadcastRecords_ || BroadcastListBeingWritten)
        return;
    BroadcastFinished = false;
    // The recipients writer pumps messages: hold off the wizard, compose and exit meanwhile, so
    // nothing replaces the records being read.
    BroadcastListBeingWritten = true;
    ModalRun run;
    const BroadcastRecords& records = *broadcastRecords_;

    const std::string folder = TemporaryFolder();
    char listFile[kNumberedNameSize] = "";
    const bool created = !folder.empty() && CreateNumberedFile(listFile, folder.c_str(), "KVX", ".DAT");

    MessageWnd2 note(this, kNoteTemplate);
    note.Create();
    note.SetText(kWritingParameters);
    bool ok = created;
    if (ok) {
        ok = WriteBroadcastImage(records.Image, listFile) && ok;
        ok = WriteBroadcastCover(records.Cover, listFile) && ok;
        ok = WriteBroadcastSender(records.Sender, listFile) && ok;
        note.SetText(kReadingRecipients);
        ok = WriteBroadcastRecipients(records.Source, listFile) && ok;
    }
    if (!ok || !BuildBroadcastRequest(listFile)) {
        char caption[256];
        CopyCut(caption, LoadResString(IDS_PROGRAM_INFORMATION));
        ShowMessageBox(nullptr, kBroadcastFailed, caption, MB_ICONINFORMATION);
    }
    if (listFile[0])
        DeleteFileA(listFile);
    DeleteOwnTempFile(records.Image.Image);
    note.Destroy();
    BroadcastListBeingWritten = false;
}
