#include "owl/Application.h"

namespace OWL {

namespace {
TApplication* currentApplication = nullptr;
}

TApplication::TApplication(HINSTANCE module) : module_(module ? module : GetModuleHandleA(nullptr)) {
    currentApplication = this;
}

TApplication::~TApplication() {
    if (currentApplication == this)
        currentApplication = nullptr;
}

TApplication* TApplication::Current() { return currentApplication; }

bool TApplication::ProcessAppMsg(MSG&) { return false; }

void TApplication::DispatchOne(MSG& msg) {
    if (!ProcessAppMsg(msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

int TApplication::Run() {
    MSG msg;
    for (;;) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0)
            return static_cast<int>(msg.wParam);
        if (got == -1)
            return -1;
        DispatchOne(msg);
    }
}

bool TApplication::PumpWaitingMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        DispatchOne(msg);
    }
    return true;
}

HINSTANCE ResourceModule() {
    if (TApplication* app = TApplication::Current())
        return app->GetInstance();
    return GetModuleHandleA(nullptr);
}

}  // namespace OWL
