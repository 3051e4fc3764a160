#include "KVClient/app/PaneWnd.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "KVClient/app/AppMessages.h"
#include "KVClient/app/AutoFax.h"
#include "KVClient/app/MessageWnd.h"
#include "KVClient/app/ModalRun.h"
#include "KVClient/app/ProcessState.h"
#include "KVClient/app/QueueFiles.h"
#include "KVClient/app/ScanState.h"
#include "KVClient/app/SmtpRun.h"
#include "KVClient/app/Startup.h"
#include "KVClient/app/settings/SettingsEditor.h"
#include "KVClient/dialogs/PageMessages.h"
#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/foundation/SystemLibrary.h"
#include "KVClient/foundation/TimeManager.h"
#include "KVClient/foundation/WorkingWindow.h"
#include "KVClient/messages/SubmissionMessage.h"
#include "KVClient/res/resource.h"
#include "KVClient/transport/RasDialog.h"
#include "KVClient/transport/RasState.h"
#include "KVClient/transport/SocketManager.h"
#include "KVClient/transport/TcpSession.h"

PaneWnd* MainPane = nullptr;

namespace {
constexpr const char* kDefaultTip = "Pellinor SMTP Client v7.2.2";
constexpr const char* kVendorWebSite = "https://www.dovre-technologies.example/";

// The string-table text in a "program error" box, inside a modal run (an exit waits for it).
void ShowProgramError(UINT textId) {
    char text[1024];
    char caption[256];
    CopyCut(text, LoadResString(textId));
    CopyCut(caption, LoadResString(IDS_PROGRAM_ERROR));
    ModalRun run;
    ShowMessageBox(nullptr, text, caption, MB_ICONEXCLAMATION);
}

// The windows from window up to the one that takes the user's input: window alone while it is
// enabled; else with the box that disabled it (a visible window it owns) and the boxes that box
// has open. False when a disabled window shows no such box.
bool FindInputChain(HWND window, std::vector<HWND>& chain) {
    chain.push_back(window);
    if (IsWindowEnabled(window))
        return true;
    constexpr size_t kMaxChain = 8;  // ownership cannot loop: a guard only
    if (chain.size() >= kMaxChain)
        return false;
    struct Search {
        std::vector<HWND>& chain;
        bool found = false;
    } search{chain};
    EnumThreadWindows(
        GetWindowThreadProcessId(window, nullptr),
        [](HWND candidate, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            if (GetWindow(candidate, GW_OWNER) != s->chain.back() || !IsWindowVisible(candidate))
                return TRUE;
            const size_t length = s->chain.size();
            s->found = FindInputChain(candidate, s->chain);
            if (!s->found)
                s->chain.resize(length);
            return !s->found;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

const char* TrayTipText(const char* tip) { return (tip && tip[0] && std::strlen(tip) < 63) ? tip : kDefaultTip; }

// A window disabled by its own box would come over that box, with the keyboard on a window that
// takes no keys: the window comes up, then each box above it, and the last box takes the input.
// Activation gives a window back the keyboard where it had it; a focus set here would put it on a
// dialog's first control instead.
void BringToFront(OWL::TWindow* window) {
    if (!window || !window->GetHandle())
        return;
    std::vector<HWND> chain;
    if (!FindInputChain(GetAncestor(window->GetHandle(), GA_ROOT), chain))
        chain.resize(1);
    for (HWND up : chain)
        BringWindowToTop(up);
    SetForegroundWindow(chain.back());
}

DEFINE_RESPONSE_TABLE1(PaneWnd, OWL::TWindow)
    EV_COMMAND(CM_ABOUT, CmAbout),
    EV_COMMAND(CM_VENDOR_WEB_SITE, CmVendorWebSite),
    EV_COMMAND(CM_REQUEST_UPDATE, CmRequestUpdate),
    EV_COMMAND(CM_SEND_QUEUED, CmSendQueued),
    EV_COMMAND(CM_SEND_BROADCAST, CmSendBroadcast),
    EV_COMMAND(CM_TOGGLE_QUICK_SCAN, CmToggleQuickScan),
    EV_COMMAND_ENABLE(CM_TOGGLE_QUICK_SCAN, CeQuickScan),
    EV_COMMAND(CM_TOGGLE_AUTO_EXIT, CmToggleAutoExit),
    EV_COMMAND_ENABLE(CM_TOGGLE_AUTO_EXIT, CeAutoExit),
    EV_COMMAND(CM_TOGGLE_SCAN_BUTTON_START, CmToggleScanButtonStart),
    EV_COMMAND_ENABLE(CM_TOGGLE_SCAN_BUTTON_START, CeScanButtonStart),
    EV_COMMAND(CM_PROPERTIES, CmProperties),
    EV_COMMAND_ENABLE(CM_PROPERTIES, CeProperties),
    EV_COMMAND(CM_NEW_FAX, CmNewFax),
    EV_COMMAND_ENABLE(CM_NEW_FAX, CeMainCommands),
    EV_COMMAND(CM_FAX_SCANNED_IMAGE, CmFaxScannedImage),
    EV_COMMAND(CM_SCAN_AND_FAX, CmScanAndFax),
    EV_COMMAND_ENABLE(CM_SCAN_AND_FAX, CeMainCommands),
    EV_COMMAND(CM_SCAN_AND_EMAIL, CmScanAndEmail),
    EV_COMMAND_ENABLE(CM_SCAN_AND_EMAIL, CeMainCommands),
    EV_COMMAND(CM_SCAN_TO_FILE, CmScanToFile),
    EV_COMMAND_ENABLE(CM_SCAN_TO_FILE, CeMainCommands),
    EV_COMMAND(CM_EXIT_CLIENT, CmExitClient),
    EV_COMMAND(CM_BROADCAST_WIZARD, CmBroadcastWizard),
    EV_COMMAND_ENABLE(CM_BROADCAST_WIZARD, CeMainCommands),
    EV_COMMAND(CM_FILES_RECEIVED, CmFilesReceived),
    EV_COMMAND(CM_SHOW_ATTACHMENTS, CmShowAttachments),
    EV_COMMAND(CM_SHOW_SCANNING, CmShowScanning),
    EV_MESSAGE(UM_SCANNED_IMAGE, EvScannedImage),
    EV_MESSAGE(UM_STARTUP, EvStartup),
    EV_MESSAGE(UM_TRAY_NOTIFY, EvTrayNotify),
    EV_MESSAGE(UM_HOUSEKEEPING_TICK, EvHousekeepingTick),
    EV_MESSAGE(UM_TRAY_RETRY_TICK, EvTrayRetryTick),
    EV_MESSAGE(WM_TIMER, EvTimer),
    EV_MESSAGE(UM_FLUSH_TICK, EvFlushTick),
    EV_MESSAGE(UM_RAS_MINUTE_TICK, EvRasMinuteTick),
    EV_MESSAGE(WM_COPYDATA, EvCopyData),
    EV_MESSAGE(UM_SECRET_UNREADABLE, EvSecretUnreadable),
    EV_MESSAGE(UM_TRANSFER_CONFIRMED, EvTransferConfirmed),
END_RESPONSE_TABLE;

PaneWnd::PaneWnd() : OWL::TWindow(nullptr, kTitle), link_(*this) {
    ClearDialUpState();
    CurrentNotice = nullptr;
}

PaneWnd::~PaneWnd() {
    RemoveTick(UM_HOUSEKEEPING_TICK);
    RemoveTick(UM_FLUSH_TICK);
    RemoveTick(UM_TRAY_RETRY_TICK);
    Destroy();
    trayIcon_.Reset();
    delete socketManager_;
    socketManager_ = nullptr;
    delete dialWindow_;
    dialWindow_ = nullptr;
    delete timeManager_;
    timeManager_ = nullptr;
    CloseDeliveryNotice();
    QueuedFiles.clear();
    if (GetMainPaneLink() == &link_)
        SetMainPaneLink(nullptr);
    if (MainPane == this) {
        MainPane = nullptr;
        SetWorkingWindowHandle(nullptr);
    }
}

void PaneWnd::SetupWindow() {
    OWL::TWindow::SetupWindow();
    MainPane = this;
    SetWorkingWindowHandle(GetHandle());
    SetMainPaneLink(&link_);
    LoadListener();
    trayIcon_.Reset(static_cast<HICON>(LoadImageA(GetModule(), MAKEINTRESOURCEA(IDI_TRAY), IMAGE_ICON,
                                                  GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)));
    LoadRasLibrary();
    timeManager_ = new TimeManager(this, IDD_TIMEMANAGER);
    if (timeManager_->Create())
        timeManager_->Start();
    ArmTick(UM_TRAY_RETRY_TICK, 5);
    if (SettingsStore* store = SettingsStore::InstanceOrNull(); store && !store->QueueDirectoryExists()) {
        ShowProgramError(IDS_MISSING_SETUP);
        CmProperties();
    }
    UpdateWindow();
    PostMessage(UM_STARTUP);
    if (ScanImagePath[0])
        PostMessage(WM_COMMAND, CM_FAX_SCANNED_IMAGE);
    else if (!AutoMode && (OpenComposerAtStart || !StartFiles.empty()))
        PostMessage(WM_COMMAND, CM_NEW_FAX);
    if (!StartFiles.empty())
        PostMessage(WM_COMMAND, CM_SHOW_ATTACHMENTS);
}

void PaneWnd::LoadListener() {
    // By full path, never through the search order: the program folder, else the system folder
    // (where a driver package may install it).
    const char* name = IsPlatformNT() ? "SundrelU.dll" : "Sundrel.dll";
    for (const std::string& path : {std::string(ProgramDirectory()) + name, SystemLibraryPath(name)}) {
        if (!path.empty() && FileExists(path.c_str()))
            listenerLibrary_ = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (listenerLibrary_)
            break;
    }
    if (!listenerLibrary_)
        return;
    using StartListen = int(WINAPI*)(int, HWND, int, char*);
    auto start = reinterpret_cast<StartListen>(
        reinterpret_cast<void*>(GetProcAddress(listenerLibrary_, "SundrelStartListen")));
    if (start)
        start(2, GetHandle(), 0, listenerName_);
}

// ---- ticks ------------------------------------------------------------------------------------

void PaneWnd::ArmTick(UINT message, int seconds) {
    if (timeManager_ && GetHandle())
        timeManager_->AddTimer(GetHandle(), message, seconds);
}

void PaneWnd::RemoveTick(UINT message) {
    if (timeManager_ && GetHandle())
        timeManager_->RemoveTimer(GetHandle(), message);
}

LRESULT PaneWnd::EvStartup(WPARAM, LPARAM) {
    NotifyTrayIcon(NIM_ADD, kTrayIconId, trayIcon_.Get(), "");
    if (StartWinSock() && AutoMode &&
        (AutoExtractMode || SettingsStore::Instance().GetBool("FaxParms", "AutoFax", "No"))) {
        AutoMode = false;
        AutoFaxSubmit();
        // Whatever came of the submission (queued, nothing printed, not queued: the user was told
        // and keeps the documents), this start ends when a client already runs, which delivers
        // the queue; otherwise it becomes that client. Made atomically, as in the start-up check.
        if (!ClaimRunningClient()) {
            PostMessage(WM_COMMAND, CM_EXIT_CLIENT);
            return 0;
        }
    }
    // Locks left by a client that ended without removing them would hide their faxes for ever.
    RecoverQueueLocks();
    ArmTick(UM_FLUSH_TICK, 60);
    ArmTick(UM_HOUSEKEEPING_TICK, 5);
    return 0;
}

bool PaneWnd::ClaimRunningClient() {
    if (ActiveEventHandle)
        return true;
    ScopedKernelHandle active(CreateEventA(nullptr, TRUE, TRUE, kActiveEventName));
    if (active && GetLastError() != ERROR_ALREADY_EXISTS) {
        ActiveEventHandle = std::move(active);
        return true;
    }
    return false;
}

bool PaneWnd::StartWinSock() {
    delete socketManager_;
    socketManager_ = new SocketManager(1, 1, false);
    if (socketManager_->Startup() == 0)
        return true;
    ShowProgramError(IDS_WINSOCK_FAILED);
    return false;
}

LRESULT PaneWnd::EvTrayRetryTick(WPARAM, LPARAM) {
    if (RecreateTrayIcon())
        RemoveTick(UM_TRAY_RETRY_TICK);
    return 0;
}

LRESULT PaneWnd::EvHousekeepingTick(WPARAM, LPARAM) {
    if (!DialWindowOpen && RasConnection && !IsDialUpConnected())
        HangUpDialUp();
    if (LiveSessionCount <= 0 && DialUpEstablished && MinutesLeft == 0 &&
        !SettingsStore::Instance().GetBool("RAS", "KeepAlive", "No"))
        HangUpDialUp();
    char semaphore[MAX_PATH * 2];
    wsprintfA(semaphore, "%s%s", ProgramDirectory(), "REBOOTKV.SEM");
    // Only a semaphore that could be taken away asks for the icon again; one that stays would
    // otherwise re-create the icon every five seconds.
    if (FileExists(semaphore) && DeleteFileA(semaphore))
        RecreateTrayIcon();
    FlushQueue();
    return 0;
}

LRESULT PaneWnd::EvFlushTick(WPARAM, LPARAM) {
    FlushQueue();
    return 0;
}

LRESULT PaneWnd::EvRasMinuteTick(WPARAM, LPARAM) {
    LowerMinutesLeft();
    return 0;
}

// ---- tray -------------------------------------------------------------------------------------

bool PaneWnd::NotifyTrayIcon(DWORD message, UINT id, HICON icon, const char* tip, UINT flags) {
    NOTIFYICONDATAA data{};
    data.cbSize = sizeof data;  // the platform's size of the record
    data.hWnd = GetHandle();
    data.uID = id;
    data.uFlags = flags;
    data.uCallbackMessage = UM_TRAY_NOTIFY;
    data.hIcon = icon;
    CopyCut(data.szTip, TrayTipText(tip));
    return Shell_NotifyIconA(message, &data) != FALSE;
}

bool PaneWnd::RecreateTrayIcon() {
    NotifyTrayIcon(NIM_DELETE, kTrayIconId, trayIcon_.Get(), "");
    return NotifyTrayIcon(NIM_ADD, kTrayIconId, trayIcon_.Get(), "");
}

LRESULT PaneWnd::EvTrayNotify(WPARAM id, LPARAM mouseMessage) {
    switch (static_cast<UINT>(mouseMessage)) {
    case WM_LBUTTONDBLCLK:
        // The shell sends the click, and a sent message carries the time of the last one taken
        // from the queue, which may be older than the tray's own taking of the keyboard at the
        // click: the platform then leaves the keyboard with the tray. Taken from the queue, the
        // window comes forward at a time after the click.
        if (InSendMessageEx(nullptr) != ISMEX_NOSEND) {
            ::PostMessageA(GetHandle(), UM_TRAY_NOTIFY, id, mouseMessage);
            break;
        }
        if (BroadcastWizard)
            BringToFront(BroadcastWizard);
        else
            CmNewFax();
        break;
    case WM_RBUTTONDOWN: {
        const OWL::ScopedMenu menu(LoadMenuA(GetModule(), MAKEINTRESOURCEA(IDM_TRAY)));
        if (!menu)
            break;
        HMENU popup = GetSubMenu(menu.Get(), 0);
        POINT at{};
        GetCursorPos(&at);
        SetForegroundWindow(GetHandle());
        SetMenuDefaultItem(popup, CM_NEW_FAX, FALSE);
        TrackPopupMenuEx(popup, TPM_RIGHTALIGN, at.x, at.y, GetHandle(), nullptr);
        break;
    }
    default:
        break;
    }
    return 0;
}

void PaneWnd::Link::SetTrayTip(const char* tip) {
    pane_.SetTrayTip(tip ? tip : "");
}

void PaneWnd::SetTrayTip(const std::string& tip) {
    const ULONGLONG now = GetTickCount64();
    if (!tipDue_ && now - lastTipAt_ >= kTipIntervalMs) {
        lastTipAt_ = now;
        ShowTrayTip(tip);
        return;
    }
    pendingTip_ = tip;
    if (!tipDue_)
        tipDue_ = SetTimer(kTipTimerId, kTipIntervalMs) != 0;
    if (!tipDue_)
        ShowTrayTip(tip);
}

// The tip alone: giving the icon again makes the tray copy its bitmaps on every change.
void PaneWnd::ShowTrayTip(const std::string& tip) {
    NotifyTrayIcon(NIM_MODIFY, kTrayIconId, trayIcon_.Get(), tip.c_str(), NIF_TIP);
}

LRESULT PaneWnd::EvTimer(WPARAM id, LPARAM) {
    if (id != kTipTimerId)
        return DefaultProcessing();
    KillTimer(kTipTimerId);
    if (tipDue_) {
        tipDue_ = false;
        lastTipAt_ = GetTickCount64();
        ShowTrayTip(pendingTip_);
    }
    return 0;
}

TimeManager* PaneWnd::Link::Timers() const { return pane_.timeManager_; }

bool PaneWnd::Link::ExitAfterSend() const { return pane_.ExitAfterSend && pane_.MayExitAfterSend(); }

size_t PaneWnd::Link::WaitingFaxes(const std::string& besides) {
    const std::vector<std::string> queued = ListQueuedFiles(QueueDirectory());
    return queued.size() - std::count(queued.begin(), queued.end(), besides);
}

void PaneWnd::Link::OpenDeliveryNotice(const char* queuedFile, const char* text, const char* caption) {
    ::OpenDeliveryNotice(queuedFile, text, caption);
}

bool PaneWnd::Link::FaxJustComposed() const { return ::FaxJustComposed; }
void PaneWnd::Link::ClearFaxJustComposed() { ::FaxJustComposed = false; }

// Shown from the working window's own loop once the session has gone, so the next flush can run
// while the box waits for the user.
void PaneWnd::Link::ConfirmTransfer() { pane_.PostMessage(UM_TRANSFER_CONFIRMED); }

LRESULT PaneWnd::EvTransferConfirmed(WPARAM, LPARAM) {
    // The box says the same for every fax: one on screen is enough, however many runs confirm.
    if (transferBoxShown_)
        return 0;
    char text[1024];
    CopyCut(text, LoadResString(IDS_SMTP_TRANSFERRED));
    ModalRun run;
    transferBoxShown_ = true;
    // The session ran on a tick: the user may be in another program; the box comes up in front.
    ShowMessageBox(nullptr, text, "Pellinor SMTP Client", MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND | MB_TOPMOST);
    transferBoxShown_ = false;
    return 0;
}

bool PaneWnd::MayExitAfterSend() const {
    if (NoticeShown())
        return false;
    return !HasQueuedFiles(QueueDirectory());
}

// ---- enablers ---------------------------------------------------------------------------------

void PaneWnd::CeQuickScan(OWL::TCommandEnabler& ce) {
    ce.SetCheck(SettingsStore::Instance().GetBool("FaxParms", "QuickScan", "No") ? 1 : 0);
}

void PaneWnd::CeAutoExit(OWL::TCommandEnabler& ce) {
    ce.SetCheck(SettingsStore::Instance().GetBool("FaxParms", "AutoExit", "No") ? 1 : 0);
}

void PaneWnd::CeScanButtonStart(OWL::TCommandEnabler& ce) {
    ce.SetCheck(SettingsStore::Instance().IsStillImageRegistered() ? 1 : 0);
}

void PaneWnd::CeProperties(OWL::TCommandEnabler& ce) { ce.Enable(SettingsEditor == nullptr); }

void PaneWnd::CeMainCommands(OWL::TCommandEnabler& ce) {
    ce.Enable(!BroadcastWizard && !FaxSheet && !ScanRunning() && !BroadcastListBeingWritten);
}

bool PaneWnd::MainCommandsAllowed() {
    if (ScanRunning())
        return false;  // the scan's own windows stay in front
    if (BroadcastListBeingWritten)
        return false;
    if (BroadcastWizard) {
        BringToFront(BroadcastWizard);
        return false;
    }
    if (FaxSheet) {
        BringToFront(FaxSheet);
        return false;
    }
    return true;
}

// ---- small commands ---------------------------------------------------------------------------

void PaneWnd::CmVendorWebSite() {
    ShellExecuteA(GetHandle(), "open", kVendorWebSite, nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void PaneWnd::CmToggleQuickScan() {
    SettingsStore& store = SettingsStore::Instance();
    store.SetBool("FaxParms", "QuickScan", !store.GetBool("FaxParms", "QuickScan", "No"));
}

void PaneWnd::CmToggleAutoExit() {
    SettingsStore& store = SettingsStore::Instance();
    store.SetBool("FaxParms", "AutoExit", !store.GetBool("FaxParms", "AutoExit", "No"));
}

void PaneWnd::CmToggleScanButtonStart() {
    SettingsStore& store = SettingsStore::Instance();
    store.RegisterStillImage(!store.IsStillImageRegistered());
}

void PaneWnd::CmSendQueued() { FlushQueue(); }

// Queues the client-update request for the server; only a queued request is confirmed.
void PaneWnd::CmRequestUpdate() {
    char caption[254] = "";
    CopyCut(caption, LoadResString(IDS_PROGRAM_INFORMATION));
    if (!caption[0])
        CopyCut(caption, "Program Information");
    if (!BuildUpdateRequest())
        return;
    char text[1024];
    CopyCut(text, LoadResString(IDS_UPDATE_REQUESTED));
    ModalRun run;
    ShowMessageBox(nullptr, text, caption, MB_ICONINFORMATION);
}


// ---- exit -------------------------------------------------------------------------------------

void PaneWnd::CmExitClient() {
    if (ModalRun::Depth() > 0) {
        // Inside a nested run (an editor, a session, a dial, a box): close the editors, end a
        // sending run (it would otherwise go through the whole queue first), hang up a dial (it
        // would otherwise wait for its connection) and leave once the outermost run has returned.
        ModalRun::DeferExit();
        if (SettingsEditor && SettingsEditor->GetHandle())
            SettingsEditor->PostMessage(WM_COMMAND, CM_EDITOR_CANCEL);
        if (FaxSheet && FaxSheet->GetHandle())
            FaxSheet->PostMessage(WM_COMMAND, CM_EDITOR_CANCEL);
        if (dialWindow_ && dialWindow_->GetHandle())
            dialWindow_->Close();
        StopSmtpSession();
        return;
    }
    if (LiveSessionCount > 0)
        return;
    if (!CanClose())
        return;
    NotifyTrayIcon(NIM_DELETE, kTrayIconId, trayIcon_.Get(), "");
    if (SettingsEditor && SettingsEditor->GetHandle())
        SettingsEditor->PostMessage(WM_COMMAND, CM_EDITOR_CANCEL);
    if (FaxSheet && FaxSheet->GetHandle())
        FaxSheet->PostMessage(WM_COMMAND, CM_EDITOR_CANCEL);
    if (OWL::TWindow* frame = GetParentObject())
        frame->CloseWindow(0);
}
