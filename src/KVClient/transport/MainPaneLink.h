// What the transport asks of the working window: the tray icon's tip, the exit-after-send flag
// (CM_EXIT_CLIENT goes to WorkingWindowHandle()) and the process's timer service, which the
// working window owns; and for the SMTP session its queued-file list, the delivery-failure notice,
// the compose flag and the confirmation of a composed fax. The application registers its link
// when the working window exists; without one these uses do nothing (a session gets no ticks,
// finds no queued file and shows no notice).
#pragma once
#include <windows.h>

#include <algorithm>
#include <deque>
#include <string>

class TimeManager;

class MainPaneLink {
public:
    virtual ~MainPaneLink() = default;
    virtual void SetTrayTip(const char* tip) = 0;
    virtual bool ExitAfterSend() const = 0;
    virtual TimeManager* Timers() const = 0;
    // The working window's list of queued message paths (PaneWnd::QueuedFiles).
    virtual std::deque<std::string>& QueuedFiles() = 0;
    // How many faxes wait in the queue now, the given one aside: also those queued since the run
    // listed them. A link without a queue folder counts its list.
    virtual size_t WaitingFaxes(const std::string& besides) {
        const std::deque<std::string>& queued = QueuedFiles();
        return queued.size() - std::count(queued.begin(), queued.end(), besides);
    }
    // Replaces the delivery-failure notice on screen (CurrentNotice) by a new one for the file.
    virtual void OpenDeliveryNotice(const char* queuedFile, const char* text, const char* caption) = 0;
    // FaxJustComposed: read, and cleared at the end of a run.
    virtual bool FaxJustComposed() const = 0;
    virtual void ClearFaxJustComposed() = 0;
    // Tells the user that the just composed fax went. Called at the end of a run; the box comes
    // up after the session has gone, so it holds neither the session nor the next flush.
    virtual void ConfirmTransfer() = 0;
};

void SetMainPaneLink(MainPaneLink* link);
MainPaneLink* GetMainPaneLink();
