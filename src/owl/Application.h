// The application object of our toolkit layer: the module used for resources and the message loop.
// Every message the loop takes, also in nested loops, goes through ProcessAppMsg first.
#pragma once
#include <windows.h>

namespace OWL {

class TApplication {
public:
    explicit TApplication(HINSTANCE module = nullptr);
    virtual ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    HINSTANCE GetInstance() const { return module_; }

    // Runs the message loop until WM_QUIT; returns the quit code.
    virtual int Run();

    // Offered every message before it is translated and dispatched; true when it was handled.
    virtual bool ProcessAppMsg(MSG& msg);

    // Dispatches every message now waiting. A WM_QUIT met here is posted again so the loop that
    // owns it still ends; returns false when that happened.
    bool PumpWaitingMessages();

    // The one application object of the process, or null before it exists.
    static TApplication* Current();

protected:
    void DispatchOne(MSG& msg);

private:
    HINSTANCE module_;
};

// The module whose resources the client loads: the application's, or this program's own.
HINSTANCE ResourceModule();

}  // namespace OWL
