// The application object of our toolkit layer: the module used for resources, the main window and
// the message loop. Every message the loop takes, also in nested loops (Execute, PumpWaitingMessages),
// goes through ProcessAppMsg first; its default offers the message to PreProcessMsg of the target's
// object and then of each parent window's object.
#pragma once
#include <windows.h>

#include "owl/ResponseTable.h"

namespace OWL {

class TWindow;

class TApplication : public TEventHandler {
public:
    // cmdShow -1: the show state the program was started with.
    explicit TApplication(HINSTANCE module = nullptr, int cmdShow = -1);
    virtual ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    HINSTANCE GetInstance() const { return module_; }

    // InitMainWindow, then creates and shows the main window with the show state, then runs the
    // message loop until WM_QUIT (posted when the main window is destroyed); returns the quit code.
    virtual int Run();
    // Builds the main window object (SetMainWindow). The default builds none.
    virtual void InitMainWindow() {}
    // The main window's CanClose; true without one.
    virtual bool CanClose();

    // Offered every message before it is translated and dispatched; true when it was handled.
    virtual bool ProcessAppMsg(MSG& msg);

    // Dispatches every message now waiting. A WM_QUIT met here is posted again so the loop that
    // owns it still ends; returns false when that happened.
    bool PumpWaitingMessages();

    // The main window: owned by the application (deleted with it); its end ends the loop.
    void SetMainWindow(TWindow* window);
    TWindow* GetMainWindow() const { return mainWindow_; }
    // The show state the main window is shown with when Run creates it.
    void SetCmdShow(int cmdShow) { cmdShow_ = cmdShow; }
    int GetCmdShow() const { return cmdShow_; }

    // Inside a handler of the application's table: the main window's default handling of the
    // message being dispatched.
    LRESULT DefaultProcessing();

    // ProcessAppMsg, then translation and dispatch when it did not take the message.
    void DispatchOne(MSG& msg);

    // The one application object of the process, or null before it exists.
    static TApplication* Current();

private:
    HINSTANCE module_;
    int cmdShow_;
    TWindow* mainWindow_ = nullptr;
};

// The show state given to the program's entry (SW_SHOWDEFAULT when it did not come through it).
int ProgramCmdShow();
void SetProgramCmdShow(int cmdShow);

// The module whose resources the client loads: the application's, or this program's own.
HINSTANCE ResourceModule();

// The default of ProcessAppMsg: PreProcessMsg up the target's parent chain.
bool PreProcessUpChain(MSG& msg);

// How every toolkit loop handles one message: through the application when there is one.
void ProcessMessage(MSG& msg);

}  // namespace OWL
