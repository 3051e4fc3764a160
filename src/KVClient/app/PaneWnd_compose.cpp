// The working window's compose commands: opening the composer (or feeding an open one), running it
// and, on Send, queuing the fax; and what the composer's pages ask of the application.
#include <memory>
#include <string>
#include <vector>

#include "KVClient/app/AppMessages.h"
#include "KVClient/app/ImageLibrary.h"
#include "KVClient/app/ModalRun.h"
#include "KVClient/app/PaneWnd.h"
#include "KVClient/app/ProcessState.h"
#include "KVClient/app/ScanState.h"
#include "KVClient/app/compose/ComposeApplication.h"
#include "KVClient/app/compose/FaxAttachments.h"
#include "KVClient/app/compose/FaxCoverPages.h"
#include "KVClient/app/compose/FaxOptions.h"
#include "KVClient/app/compose/FaxParameters.h"
#include "KVClient/app/compose/FaxScheduler.h"
#include "KVClient/app/contacts/ContactPicks.h"
#include "KVClient/app/contacts/InputDialog.h"
#include "KVClient/dialogs/PageMessages.h"
#include "KVClient/dialogs/UIEditor.h"
#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/messages/SubmissionMessage.h"
#include "KVClient/printing/ClientSidePrint.h"
#include "KVClient/res/resource.h"
#include "KVClient/transport/TcpSession.h"

namespace {

constexpr const char* kComposerCaption = "Pellinor SMTP Client v7.2.2";

bool SwitchToAttachTab() { return SettingsStore::Instance().GetBool("FaxParms", "SwitchToAttachTab", "No"); }

// The application's side of the composer: the start state of the client and its services.
class PaneComposeApplication : public ComposeApplication {
public:
    std::vector<std::string>& StartFiles() override { return ::StartFiles; }
    std::string ScanImagePath() const override { return ::ScanImagePath; }
    void SetScanImagePath(const std::string& path) override {
        CopyCut(::ScanImagePath, path.c_str());
    }
    bool ScannerStart() const override { return ::ScannerStart; }
    bool ScanAndEmail() const override { return ::ScanAndEmail; }
    void ClearScanStart() override { ::ScannerStart = ::ScanAndEmail = false; }
    HWND WorkingWindow() const override { return MainPane ? MainPane->GetHandle() : nullptr; }
    bool ScannerAvailable() override {
        return ImageLibrary::Program().SourceAvailable(MainPane ? MainPane->GetHandle() : nullptr);
    }
    void SelectScannerSource(HWND asker) override {
        if (MainPane)
            MainPane->SelectTwainSource(asker);
    }
    bool Scan(bool quick, HWND asker) override {
        const bool scanned = MainPane && MainPane->Scan(quick, asker);
        // The source's own window and the scanner's error box are the working window's: when the
        // last of them closes, the composer that asked for the scan need not be in front again
        // (after the error box the desktop was), and what the user types next would reach no
        // window of ours.
        BringToFront(FaxSheet);
        return scanned;
    }
    std::vector<std::string> TakeScanPages() override {
        return MainPane ? MainPane->TakeScanPages() : std::vector<std::string>{};
    }
    int PrintUnsupportedAttachments(FaxAttachmentsData& attachments, HWND owner) override {
        return ::PrintUnsupportedAttachments(attachments.Files.Strings, OWL::TWindow::FromHandle(owner));
    }
};

PaneComposeApplication paneComposeApplication;

// The documents a fax carries: its scanned image and its attachments.
std::vector<std::string> FaxDocuments(const FaxAttachmentsData& attachments) {
    std::vector<std::string> documents;
    if (ScanImagePath[0])
        documents.push_back(ScanImagePath);
    for (const std::string& path : attachments.Files.Strings)
        documents.push_back(path);
    return documents;
}

// A Send whose message could not be written: the user is told, and the documents stay where they
// are (no clean-up of this run deletes them).
void ReportNotQueued(const std::vector<std::string>& documents) {
    KeepSessionFiles(documents);
    std::string list;
    for (const std::string& path : documents)
        list += "\r\n" + path;
    char text[4096];
    FormatResString(text, sizeof text, IDS_COMPOSE_NOT_QUEUED, list.c_str());
    const std::string caption = LoadResString(IDS_PROGRAM_ERROR);
    ModalRun run;
    ShowMessageBox(nullptr, text, caption.c_str(), MB_ICONEXCLAMATION | MB_SETFOREGROUND);
}

void RestoreBillingCode() {
    if (!Composer.PendingBillingCode[0])
        return;
    SettingsStore::Instance().WriteText("Personal", "BillingCode", Composer.PendingBillingCode);
    SecureZeroMemory(Composer.PendingBillingCode, sizeof Composer.PendingBillingCode);
}

}  // namespace

void PaneWnd::Compose(bool newFax, const char* initialRecipient) {
    SetComposeApplication(&paneComposeApplication);
    if (FaxSheet) {
        BringToFront(FaxSheet);
        if (Composer.Attachments)
            for (const std::string& path : std::vector<std::string>(StartFiles))
                Composer.Attachments->AddFile(path.c_str());
        return;
    }
    if (!newFax && (!ScanImagePath[0] || !FileExists(ScanImagePath)))
        return;
    Composer.ScanImageCompose = !newFax;

    int startPage = kStartDefault;
    if (ScannerStart)
        startPage = kStartScanning;
    if (!StartFiles.empty() && SwitchToAttachTab())
        startPage = kStartAttachments;

    const std::string recipient = initialRecipient ? initialRecipient : "";
    BuildFaxSheet(recipient.c_str(), startPage);
    FaxAttachmentsData& attachments = Composer.Attachments->Data();
    for (const std::string& path : StartFiles)
        if (IsAttachableFile(path.c_str()))
            attachments.Files.AddString(path);

    auto host = std::make_unique<UIEditorDlg>(nullptr, FaxSheet);
    host->SetCaption(kComposerCaption);
    int result;
    {
        ModalRun run;
        result = host->Execute();
    }

    bool queued = true;
    SettingsStore& store = SettingsStore::Instance();
    if (result == IDOK) {
        queued = BuildFaxMessage(recipient.c_str(), Composer.Parameters->Data(), Composer.Options->Data(),
                                 Composer.Scheduler->Data(), attachments, Composer.CoverPages->Data(), ScanImagePath,
                                 AutoExtractMode);
        if (queued) {
            FaxJustComposed = true;
            ExitAfterSend = store.GetBool("FaxParms", "AutoExit", "No");
        } else {
            ReportNotQueued(FaxDocuments(attachments));
        }
    } else {
        DeleteSentFiles(ScanImagePath, attachments);
        if (store.GetBool("FaxParms", "AutoExit", "No") && LiveSessionCount == 0)
            PostMessage(WM_COMMAND, CM_EXIT_CLIENT);
    }

    DeleteSessionFiles();
    ScanImagePath[0] = '\0';
    StartFiles.clear();
    DeleteFaxSheet();
    host.reset();
    RestoreBillingCode();
}

void PaneWnd::CmNewFax() {
    if (BroadcastWizard) {
        BringToFront(BroadcastWizard);
        return;
    }
    if (ScanRunning() && !FaxSheet)
        return;  // scan to file runs; an open composer still takes handed-over files
    Compose(true, "");
}

void PaneWnd::CmFaxScannedImage() {
    Compose(false, "");
    CmShowScanning();
}

void PaneWnd::CmShowAttachments() {
    if (FaxSheet && FaxSheet->GetHandle() && SwitchToAttachTab())
        FaxSheet->PostMessage(UM_SELECT_PAGE, kSlotAttachments, 0);
}

void PaneWnd::CmShowScanning() {
    if (FaxSheet && FaxSheet->GetHandle())
        FaxSheet->PostMessage(UM_SELECT_PAGE, kSlotScanning, 0);
}

void PaneWnd::TakeContactRecord(const std::string& entry) {
    if (Composer.Parameters && Composer.Parameters->GetHandle())
        Composer.Parameters->AddContactRecord(entry.c_str());
}
