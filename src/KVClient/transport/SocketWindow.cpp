/*
 * Receives WinSock's event messages for one socket in a message-only window and routes them.
 * WindowProc finds the object through the window's user data, and OnSocketNotify drops foreign
 * handles, then sends the event to the forward window or calls the matching hook of the owner.
 * Events arrive only while the thread that created the window pumps messages.
 */
#include "KVClient/transport/SocketWindow.h"

#include "KVClient/transport/Socket.h"
#include "KVClient/transport/TransportMessages.h"

namespace {

const char kClassName[] = "TolvaneSocketWindow";

ATOM RegisterSocketWindowClass(WNDPROC proc) {
    static ATOM atom = 0;
    // Registered once per process; a failed registration leaves 0 and is tried again by the next
    // socket.
    if (!atom) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kClassName;
        atom = RegisterClassA(&wc);
    }
    return atom;
}

}  // namespace

SocketWindow::SocketWindow(Socket& owner) : owner_(owner) {
    if (!RegisterSocketWindowClass(&SocketWindow::WindowProc))
        return;  // the socket then lives without notifications
    window_ = CreateWindowExA(0, kClassName, "Socket Window", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleA(nullptr), this);
}

SocketWindow::~SocketWindow() {
    if (window_) {
        // Detached first, so a notification that reaches WindowProc during DestroyWindow finds no
        // object.
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

int SocketWindow::SelectEvents(long mask) {
    mask_ = mask;
    if (WSAAsyncSelect(owner_.GetHandle(), window_, UM_SOCKET_NOTIFY, mask) != 0) {
        lastError_ = WSAGetLastError();
        return -1;
    }
    return 0;
}

void SocketWindow::DropPending() {
    if (!window_)
        return;
    MSG msg;
    while (PeekMessageA(&msg, window_, UM_SOCKET_NOTIFY, UM_SOCKET_NOTIFY, PM_REMOVE)) {
    }
}

LRESULT SocketWindow::OnSocketNotify(WPARAM wParam, LPARAM lParam) {
    // A late message for an earlier handle, or one that arrives after Close, must not reach the
    // hooks.
    if (static_cast<SOCKET>(wParam) != owner_.GetHandle() || owner_.GetHandle() == INVALID_SOCKET)
        return 0;
    const int event = WSAGETSELECTEVENT(lParam);
    const int error = WSAGETSELECTERROR(lParam);
    switch (event) {
    case FD_READ:
    case FD_WRITE:
    case FD_OOB:
    case FD_ACCEPT:
    case FD_CONNECT:
    case FD_CLOSE:
        break;
    default:
        return 1;
    }
    // The default mask 63 is the sum of the six FD_ bits (1+2+4+8+16+32), so setting a forward
    // window alone diverts all six events from the hooks.
    if (forward_ && (forwardMask_ & event))
        return SendMessageA(forward_, UM_SOCKET_NOTIFY, wParam, lParam);
    switch (event) {
    case FD_READ: owner_.OnRead(event, error); break;
    case FD_WRITE: owner_.OnWrite(event, error); break;
    case FD_OOB: owner_.OnOutOfBand(event, error); break;
    case FD_ACCEPT: owner_.OnAccept(event, error); break;
    case FD_CONNECT: owner_.OnConnect(event, error); break;
    case FD_CLOSE: owner_.OnClose(event, error); break;
    }
    return 1;
}

LRESULT CALLBACK SocketWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        // Stored at WM_NCCREATE, before any notification can be asked for.
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == UM_SOCKET_NOTIFY) {
        if (auto* self = reinterpret_cast<SocketWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA)))
            return self->OnSocketNotify(wParam, lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
