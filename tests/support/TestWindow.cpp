#include "support/TestWindow.h"

namespace testenv {

HWND CreateOwnedWindow(const char* className, WNDPROC proc, void* owner, int width, int height) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    HWND window = CreateWindowA(className, "", WS_OVERLAPPED, 0, 0, width, height, nullptr, nullptr, wc.hInstance,
                                nullptr);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    return window;
}

}  // namespace testenv
