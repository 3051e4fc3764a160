// What the mail transport asks of the working window: the tray icon's tip and the exit-after-send
// flag (CM_EXIT_CLIENT goes to WorkingWindowHandle()). The application registers its link when
// the working window exists; without one these uses do nothing.
#pragma once
#include <windows.h>

class MainPaneLink {
public:
    virtual ~MainPaneLink() = default;
    virtual void SetTrayTip(const char* tip) = 0;
    virtual bool ExitAfterSend() const = 0;
};

void SetMainPaneLink(MainPaneLink* link);
MainPaneLink* GetMainPaneLink();
