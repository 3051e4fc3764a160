// The working window: the hidden frame's client window, owner of the tray icon and its menu, the
// receiver of the ticks that drive the outbound queue, of commands from the tray, other windows
// and other processes, and of WM_COPYDATA records. The application's windows reach it through
// MainPane; the lower layers through MainPaneLink (transport) and WorkingWindowHandle()
// (foundation).
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "KVClient/app/QueueFiles.h"
#include "KVClient/app/broadcast/BroadcastRecords.h"
#include "KVClient/transport/MainPaneLink.h"
#include "owl/GdiHandles.h"
#include "owl/Window.h"

class SocketManager;
class RasDialog;
class TimeManager;

class PaneWnd : public OWL::TWindow {
public:
    static constexpr const char* kTitle = "Pellinor Client Window";
    static constexpr UINT kTrayIconId = 1002;

    PaneWnd();
    ~PaneWnd() override;

    void SetupWindow() override;

    // The queued message files of the last flush; the SMTP session takes them from the front.
    std::deque<std::string> QueuedFiles;
    // The end of the next TCP session exits the client (it still stays while a failure notice is
    // shown or faxes remain queued).
    bool ExitAfterSend = false;

    // One Shell_NotifyIcon call; a tip that is empty or 63 characters or longer shows the default.
    // Flags name the members given (NIM_MODIFY changes only those).
    bool NotifyTrayIcon(DWORD message, UINT id, HICON icon, const char* tip, UINT flags = NIF_MESSAGE | NIF_ICON | NIF_TIP);
    bool RecreateTrayIcon();

    void FlushQueue();
    void CollectQueuedFiles();
    // Recovers the queue's stale locks (RecoverStaleLocks), at the start and at every flush; a lock
    // that cannot be cleared is told with the queue-lock notice when a second look finds it so
    // (true then).
    bool RecoverQueueLocks();
    bool StartWinSock();
    // An auto start becomes the running client ("Tolvane Active") unless one runs already.
    bool ClaimRunningClient();

    // Opens the composer (newFax false: for the scan image), runs it and queues the fax on Send;
    // an open composer is brought forward and takes the start files.
    void Compose(bool newFax, const char* initialRecipient);

    // Commands (also called directly by other windows).
    void CmProperties();
    // The settings editor, modal over owner (disabled while the editor runs; null: no owner).
    void OpenProperties(OWL::TWindow* owner);
    void CmExitClient();
    void CmNewFax();
    void CmFilesReceived();

    // Client-side printing (PaneWnd_printing.cpp). The intake gives each handed-over file to
    // TakePrintedFile first: while an attachment prints, an existing fax-ready file goes to the
    // print dialog (true); otherwise it is an ordinary start file. While PrintingAttachments is
    // true, CM_FILES_RECEIVED opens nothing.
    bool TakePrintedFile(const char* path);
    bool PrintingAttachments() const;
    // A contact record of the fax viewer while the composer is open (the intake's).
    void TakeContactRecord(const std::string& entry);

    // Whether the automatic exit after a session may happen now.
    bool MayExitAfterSend() const;

    // Scanning (PaneWnd_scan.cpp). Scan: true when the last acquisition reported success; its
    // pages are in StartFiles after the files that waited there, and TakeScanPages hands them
    // out (taking them out of StartFiles). asker: the window that asks (the composer's page),
    // whose window owns the options, the page prompts and the source choice; null where nothing
    // asked (the tray's scan to file), and the working window owns them.
    bool Scan(bool quick, HWND asker);
    std::vector<std::string> TakeScanPages();
    int SelectTwainSource(HWND asker);

    DECLARE_RESPONSE_TABLE(PaneWnd);

private:
    // Ticks: every N seconds the timer service posts the message to this window.
    void ArmTick(UINT message, int seconds);
    void RemoveTick(UINT message);

    LRESULT EvStartup(WPARAM, LPARAM);
    LRESULT EvTrayNotify(WPARAM, LPARAM mouseMessage);
    LRESULT EvHousekeepingTick(WPARAM, LPARAM);
    LRESULT EvTrayRetryTick(WPARAM, LPARAM);
    LRESULT EvTimer(WPARAM id, LPARAM);
    LRESULT EvFlushTick(WPARAM, LPARAM);
    LRESULT EvRasMinuteTick(WPARAM, LPARAM);
    LRESULT EvScannedImage(WPARAM, LPARAM);
    LRESULT EvCopyData(WPARAM, LPARAM record);
    // A stored secret that cannot be read on this computer: the user is told which one to enter again.
    LRESULT EvSecretUnreadable(WPARAM secret, LPARAM);
    LRESULT EvTransferConfirmed(WPARAM, LPARAM);
    void CmAbout();
    void CmVendorWebSite();
    void CmRequestUpdate();
    void CmSendQueued();
    void CmSendBroadcast();
    void CmToggleQuickScan();
    void CmToggleAutoExit();
    void CmToggleScanButtonStart();
    void CmFaxScannedImage();
    void CmScanAndFax();
    void CmScanAndEmail();
    void CmScanToFile();
    void CmBroadcastWizard();
    void CmShowAttachments();
    void CmShowScanning();

    void CeQuickScan(OWL::TCommandEnabler& ce);
    void CeAutoExit(OWL::TCommandEnabler& ce);
    void CeScanButtonStart(OWL::TCommandEnabler& ce);
    void CeProperties(OWL::TCommandEnabler& ce);
    void CeMainCommands(OWL::TCommandEnabler& ce);

    // A command whose enabler refuses does nothing but bring the open window forward.
    bool MainCommandsAllowed();

    void LoadListener();
    void DeliverToPickup(const std::string& pickupDirectory);
    // When no attempt connects, failure holds the last attempt's status line.
    void DialFirst(bool& connected, std::string& failure);

    // What the transport layer asks of this window.
    class Link : public MainPaneLink {
    public:
        explicit Link(PaneWnd& pane) : pane_(pane) {}
        void SetTrayTip(const char* tip) override;
        bool ExitAfterSend() const override;
        TimeManager* Timers() const override;
        std::deque<std::string>& QueuedFiles() override { return pane_.QueuedFiles; }
        size_t WaitingFaxes(const std::string& besides) override;
        void OpenDeliveryNotice(const char* queuedFile, const char* text, const char* caption) override;
        bool FaxJustComposed() const override;
        void ClearFaxJustComposed() override;
        void ConfirmTransfer() override;

    private:
        PaneWnd& pane_;
    };

    // The tray tip changes at most every kTipIntervalMs; a newer tip within it waits for the timer
    // (each change is a round trip to the tray, and a short message asks for three).
    void SetTrayTip(const std::string& tip);
    void ShowTrayTip(const std::string& tip);
    static constexpr UINT_PTR kTipTimerId = 1;
    static constexpr UINT kTipIntervalMs = 250;
    std::string pendingTip_;
    bool tipDue_ = false;
    ULONGLONG lastTipAt_ = 0;

    Link link_;
    RasDialog* dialWindow_ = nullptr;
    SocketManager* socketManager_ = nullptr;
    TimeManager* timeManager_ = nullptr;
    OWL::ScopedIcon trayIcon_;
    HMODULE listenerLibrary_ = nullptr;
    char listenerName_[260] = "";
    std::vector<std::string> scanPages_;  // the pages of the running or last scan
    // The records of the last broadcast wizard, kept for CM_SEND_BROADCAST after it closed.
    std::unique_ptr<BroadcastRecords> broadcastRecords_;
    bool scanning_ = false;
    bool transferBoxShown_ = false;  // the box confirming a composed fax is on screen
    LockFaultReport lockFaults_;     // the queue's locks that cannot be cleared, as told
};

// The working window, from the start of its set-up to its destruction; null otherwise.
extern PaneWnd* MainPane;

// The tray tip shown for a requested tip: the tip itself when it is not empty and shorter than 63
// characters, otherwise the program's default.
const char* TrayTipText(const char* tip);

// Brings a window of ours to the front (an open composer, wizard or settings editor), with the box
// it has open (and a box opened from that box) in front of it; the keyboard goes back where it was
// in the window or the box.
void BringToFront(OWL::TWindow* window);
