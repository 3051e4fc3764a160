// What the mail transport asks of the working window: the tray icon's tip, the exit-after-send
// flag (CM_EXIT_CLIENT goes to WorkingWindowHandle()) and the process's timer service, which the
// working window owns. The application registers its link when the working window exists;
// without one these uses do nothing (and a session gets no ticks).
#pragma once
#include <windows.h>

class TimeManager;

class MainPaneLink {
public:
    virtual ~MainPaneLink() = default;
    virtual void SetTrayTip(const char* tip) = 0;
    virtual bool ExitAfterSend() const = 0;
    virtual TimeManager* Timers() const = 0;
};

void SetMainPaneLink(MainPaneLink* link);
MainPaneLink* GetMainPaneLink();
