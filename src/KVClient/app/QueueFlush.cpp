// The queue flush of the working window: by SMTP, or into the fax server's pickup directory,
// after dialling where the settings ask for it.
#include <cstring>

#include "KVClient/app/MessageWnd.h"
#include "KVClient/app/ModalRun.h"
#include "KVClient/app/PaneWnd.h"
#include "KVClient/app/ProcessState.h"
#include "KVClient/app/QueueFiles.h"
#include "KVClient/app/SmtpRun.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/res/resource.h"
#include "KVClient/transport/RasDialog.h"
#include "KVClient/transport/RasState.h"
#include "KVClient/transport/SendLock_win.h"
#include "KVClient/transport/TcpSession.h"

namespace {

constexpr int kDialTemplate = 2648;
constexpr DWORD kRedialPauseMs = 3000;

}  // namespace

bool PaneWnd::RecoverQueueLocks() {
    std::vector<LockFault> faults;
    RecoverStaleLocks(QueueDirectory(), &faults);
    const std::optional<LockFault> fault = lockFaults_.Next(faults);
    if (!fault)
        return false;
    // Its fax cannot go until that is mended: told as a claim the queue refuses is, and the notice
    // holds the queue until the user answers.
    OpenDeliveryNotice(fault->message.c_str(), QueueLockNoticeText(fault->lock, fault->error).c_str(),
                       QueueLockNoticeCaption().c_str());
    return true;
}

void PaneWnd::CollectQueuedFiles() {
    QueuedFiles.clear();
    // A lock that another program read at the start, or left by a client that ended since, is
    // recovered here; the flush opens every lock anyway to remove the faxes marked delivered.
    if (RecoverQueueLocks())
        return;
    for (std::string& file : ListQueuedFiles(QueueDirectory()))
        QueuedFiles.push_back(std::move(file));
}

void PaneWnd::DialFirst(bool& connected, std::string& failure) {
    connected = false;
    delete dialWindow_;
    dialWindow_ = nullptr;
    const int attempts = SettingsStore::Instance().GetRedialAttempts();
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0)
            Sleep(kRedialPauseMs);
        int result;
        {
            ModalRun run;
            dialWindow_ = new RasDialog(this, kDialTemplate);
            result = dialWindow_->Execute();
            failure = dialWindow_->StatusText();
            delete dialWindow_;
            dialWindow_ = nullptr;
        }
        if (result == IDOK) {
            connected = true;
            return;
        }
        if (DialStopped)
            return;
    }
}

void PaneWnd::FlushQueue() {
    if (DialWindowOpen || LiveSessionCount > 0 || NoticeShown() || !GetHandle())
        return;
    // A flush that a nested run would interrupt (an exit waits for the outermost run) starts later.
    if (ModalRun::ExitDeferred())
        return;
    CollectQueuedFiles();
    if (QueuedFiles.empty())
        return;
    SettingsStore& store = SettingsStore::Instance();
    if (store.GetBool("RAS", "ConnectFirst", "No") && !RasConnection && RasAvailable) {
        bool connected = false;
        std::string failure;
        {
            ModalRun run;  // an exit that hung up the dial is carried out once this returns
            DialFirst(connected, failure);
            if (!connected && ModalRun::ExitDeferred())
                return;
        }
        if (!connected) {
            // Told as a failed delivery is: the notice holds the queue until the user answers.
            if (GetHandle() && !QueuedFiles.empty()) {
                if (failure.empty())
                    failure = LoadResString(IDS_RAS_DISCONNECTED);
                char caption[256];
                FormatResString(caption, sizeof caption, IDS_RAS_CONNECTING_TO, store.GetHostProfile());
                OpenDeliveryNotice(QueuedFiles.front().c_str(), failure.c_str(), caption);
            }
            return;
        }
        if (!GetHandle())
            return;
    }
    if (QueuedFiles.empty())
        return;
    const std::string pickup = store.GetServerRfc822Path();
    if (pickup.empty()) {
        const int templateId = store.GetBool("FaxParms", "VerifyTransfer", "Yes") ? IDD_TCP_VISIBLE : IDD_TCP_HIDDEN;
        ModalRun run;
        RunSmtpSession(this, templateId);
        return;
    }
    DeliverToPickup(pickup);
}

void PaneWnd::DeliverToPickup(const std::string& pickupDirectory) {
    while (!QueuedFiles.empty()) {
        const std::string message = QueuedFiles.front();
        QueuedFiles.pop_front();
        DWORD error = 0;
        const PickupOutcome outcome = ::DeliverToPickup(message, pickupDirectory.c_str(), &error);
        if (outcome == PickupOutcome::Delivered || outcome == PickupOutcome::Skipped)
            continue;
        if (outcome == PickupOutcome::ClaimFailed) {
            // The queue itself refuses the claim: nothing can be sent from it until that is mended.
            OpenDeliveryNotice(message.c_str(), QueueLockNoticeText(message, error).c_str(),
                               QueueLockNoticeCaption().c_str());
            QueuedFiles.clear();
            return;
        }
        std::string text = LoadResString(IDS_PICKUP_WRITE_ERROR);
        text += pickupDirectory;
        text += "\r\n";
        text += SystemErrorText(error);
        char caption[256];
        CopyCut(caption, LoadResString(IDS_PICKUP_WRITE_CAPTION));
        OpenDeliveryNotice(message.c_str(), text.c_str(), caption);
    }
}
