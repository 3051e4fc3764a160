// The hidden window that receives a socket's WinSock notifications (UM_SOCKET_NOTIFY) and hands
// them to the socket's hooks, or on to a forward window.
// A message-only window of its own class: it needs no display and no toolkit window.
#pragma once
#include <winsock2.h>

class Socket;

class SocketWindow {
public:
    explicit SocketWindow(Socket& owner);
    ~SocketWindow();
    SocketWindow(const SocketWindow&) = delete;
    SocketWindow& operator=(const SocketWindow&) = delete;

    HWND GetHandle() const { return window_; }

    // Keeps the mask and asks WinSock to post the masked events here; -1 with the error kept.
    int SelectEvents(long mask);
    long GetEventMask() const { return mask_; }
    void SetForwardWindow(HWND window) { forward_ = window; }
    void SetForwardMask(long mask) { forwardMask_ = mask; }
    int LastError() const { return lastError_; }

    // Removes notifications still queued for this window: after a close they belong to a socket
    // that no longer exists, and WinSock hands out the same handle number again at once.
    void DropPending();

    // Routing of one notification: another socket's is ignored (0); a forwarded one returns the
    // forward window's result; one given to a hook returns 1.
    LRESULT OnSocketNotify(WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    Socket& owner_;
    HWND window_ = nullptr;
    long mask_ = 0;
    HWND forward_ = nullptr;
    long forwardMask_ = 63;
    int lastError_ = 0;
};
