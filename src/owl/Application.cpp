/*
 * Runs the message loop and keeps the process-wide application pointer. A message goes through
 * DispatchOne to ProcessAppMsg, by default up the chain of parent windows, and is translated and
 * dispatched if nobody took it. Condemned objects are deleted between messages, after DispatchOne
 * has returned.
 */
#include "owl/Application.h"

#include "owl/Window.h"

namespace OWL {

namespace {
TApplication* currentApplication = nullptr;
int programCmdShow = SW_SHOWDEFAULT;
}  // namespace

int ProgramCmdShow() { return programCmdShow; }
void SetProgramCmdShow(int cmdShow) { programCmdShow = cmdShow; }

// A negative cmdShow takes the stored program value, so SetProgramCmdShow has to run before the
// application is constructed to have an effect here.
TApplication::TApplication(HINSTANCE module, int cmdShow)
    : module_(module ? module : GetModuleHandleA(nullptr)), cmdShow_(cmdShow < 0 ? programCmdShow : cmdShow) {
    currentApplication = this;
}

TApplication::~TApplication() {
    delete mainWindow_;
    DeleteCondemned();
    // Cleared last, so destructors run by the two deletions above still reach the application
    // through Current(). The test leaves the pointer alone if a later application object has
    // replaced it.
    if (currentApplication == this)
        currentApplication = nullptr;
}

TApplication* TApplication::Current() { return currentApplication; }

void TApplication::SetMainWindow(TWindow* window) {
    if (mainWindow_ && mainWindow_ != window)
        mainWindow_->ClearFlag(wfMainWindow);
    mainWindow_ = window;
    if (mainWindow_)
        mainWindow_->SetFlag(wfMainWindow);
}

LRESULT TApplication::DefaultProcessing() { return mainWindow_ ? mainWindow_->DefaultProcessing() : 0; }

bool TApplication::CanClose() { return !mainWindow_ || mainWindow_->CanClose(); }

bool PreProcessUpChain(MSG& msg) {
    // Windows without a toolkit object are skipped and the climb goes on. A message without a
    // window ends the loop at once and counts as not handled.
    for (HWND hwnd = msg.hwnd; hwnd; hwnd = GetAncestor(hwnd, GA_PARENT)) {
        if (TWindow* w = TWindow::FromHandle(hwnd))
            if (w->PreProcessMsg(msg))
                return true;
        if (!(GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD))
            break;  // a top-level window ends the chain
    }
    return false;
}

bool TApplication::ProcessAppMsg(MSG& msg) { return PreProcessUpChain(msg); }

void TApplication::DispatchOne(MSG& msg) {
    if (!ProcessAppMsg(msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void ProcessMessage(MSG& msg) {
    if (TApplication* app = TApplication::Current()) {
        app->DispatchOne(msg);
    } else if (!PreProcessUpChain(msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

int TApplication::Run() {
    if (!mainWindow_)
        InitMainWindow();
    // A main window that already has a handle is neither created nor shown again.
    if (mainWindow_ && !mainWindow_->GetHandle()) {
        if (!mainWindow_->Create())
            return -1;
        mainWindow_->Show(cmdShow_);
    }
    MSG msg;
    for (;;) {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0)
            return static_cast<int>(msg.wParam);
        if (got == -1)
            return -1;
        DispatchOne(msg);
        DeleteCondemned();
    }
}

bool TApplication::PumpWaitingMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Taking WM_QUIT here removed it from the queue; posting it again with the same code
            // lets the outer Run loop see it and return.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        DispatchOne(msg);
        DeleteCondemned();
    }
    DeleteCondemned();
    return true;
}

HINSTANCE ResourceModule() {
    if (TApplication* app = TApplication::Current())
        return app->GetInstance();
    return GetModuleHandleA(nullptr);
}

}  // namespace OWL
