// A thin object layer over WinSock in its window-message mode. Operations return 0 for success and
// -1 for failure and keep the WinSock error in the object (LastError); StreamSocket::Send alone
// returns the error itself.
#pragma once
#include <winsock2.h>
#include <cstdint>

#include "KVClient/transport/SocketAddress.h"
#include "KVClient/transport/SocketWindow.h"

class Socket {
public:
    Socket(const SocketAddress& local, int family, int type, int protocol);
    virtual ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    virtual int Close();
    virtual int Shutdown(int how);
    virtual void SetForwardMask(long mask);
    virtual void SetForwardWindow(HWND window);
    virtual int Create();
    virtual int Bind();
    virtual int Bind(const SocketAddress& address);
    virtual void SetLocalAddress(const SocketAddress& address);
    virtual void SetPeerAddress(const SocketAddress& address);
    virtual void SetFamilyTypeProtocol(int family, int type, int protocol);
    virtual int StartAcceptNotification();
    virtual int StartNotification();
    virtual int SetNotificationMask(long mask);
    virtual int CancelNotification();
    virtual int ProtocolNumber(const char* name);
    virtual unsigned long BytesReadable();
    virtual unsigned long BytesReadable(int);
    virtual int GetLocalName(SocketAddress& address, int& length);
    virtual int GetLocalName(SocketAddress& address, int& length, SOCKET handle);
    virtual int GetPeerName(SocketAddress& address, int& length);
    virtual int GetPeerName(SocketAddress& address, int& length, SOCKET handle);
    virtual void SetMaxReadBuffer(int size);
    // Event hooks, called for events that are not forwarded.
    virtual int OnRead(int notification, int error);
    virtual int OnWrite(int notification, int error);
    virtual int OnOutOfBand(int notification, int error);
    virtual int OnAccept(int notification, int error);
    virtual int OnConnect(int notification, int error);
    virtual int OnClose(int notification, int error);

    int SetLinger(bool on, int seconds);

    SOCKET GetHandle() const { return handle_; }
    bool IsBound() const { return bound_; }
    int LastError() const { return lastError_; }
    const SocketAddress& GetPeerAddress() const { return peer_; }
    const SocketAddress& GetLocalAddress() const { return local_; }
    int GetMaxReadBuffer() const { return maxRead_; }
    void SetKeepOpen(bool keep) { keepOpen_ = keep ? 1 : 0; }
    SocketWindow& GetWindow() { return window_; }

protected:
    void KeepError(int error) { lastError_ = error; }

    SOCKET handle_ = INVALID_SOCKET;
    bool bound_ = false;
    SocketAddress local_;
    SocketAddress peer_;
    int family_;
    int type_;
    int protocol_;
    int lastError_ = 0;
    int maxRead_ = 8192;
    int16_t keepOpen_ = 0;
    SocketWindow window_;
};

class StreamSocket : public Socket {
public:
    enum ConnectState { NotConnected = 0, ConnectIssued = 1, Connected = 2 };

    StreamSocket(const SocketAddress& local, int family, int type, int protocol);

    int OnRead(int notification, int error) override;
    int OnWrite(int notification, int error) override;
    int OnOutOfBand(int notification, int error) override;
    int OnAccept(int notification, int error) override;
    int OnConnect(int notification, int error) override;
    int OnClose(int notification, int error) override;

    // -1 with error 10035 (WSAEWOULDBLOCK) is the usual "pending" of a non-blocking socket.
    int Connect();
    int Connect(const SocketAddress& address);
    // One send: length becomes the bytes sent; the result is 0 or the WinSock error (not kept).
    int Send(const char* buffer, int& length, int flags = 0);
    // One recv: length becomes the bytes read (0 when the peer closed); 0 also for "nothing to read
    // now" (10035, kept); -1 for any other error (kept).
    int Receive(char* buffer, int& length);

    ConnectState GetConnectState() const { return connectState_; }

private:
    int HookResult(int error);
    ConnectState connectState_ = NotConnected;
};
