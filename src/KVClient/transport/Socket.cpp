/*
 * Wraps one WinSock handle and turns failures into -1 with the error kept in the object, except
 * for Send, which returns it. Socket owns the handle and the hidden window that receives its
 * events; StreamSocket adds connecting, sending and receiving. The calls follow WinSock's order:
 * Create, then SetNotificationMask, Bind and Connect, after which events arrive through the On...
 * hooks or go to the forward window. Close ends that cycle, and Create may start it again.
 */
#include "KVClient/transport/Socket.h"

#include <cstring>

Socket::Socket(const SocketAddress& local, int family, int type, int protocol)
    : local_(local), family_(family), type_(type), protocol_(protocol), window_(*this) {
    peer_.Clear();
}

Socket::~Socket() {
    if (handle_ != INVALID_SOCKET && !keepOpen_) {
        // With linger off, closesocket returns at once and WinSock still delivers data it has
        // accepted, even if SetLinger(true, 0) had asked for a reset. The 60 has no effect while
        // l_onoff is 0.
        SetLinger(false, 60);
        Close();
    }
}

int Socket::Close() {
    if (handle_ == INVALID_SOCKET)
        return 0;
    const int rc = closesocket(handle_);
    // Forgotten before the result is checked, so a failed close is not tried again by the
    // destructor.
    handle_ = INVALID_SOCKET;
    bound_ = false;
    window_.DropPending();
    if (rc != 0) {
        KeepError(WSAGetLastError());
        return -1;
    }
    return 0;
}

// As the layer always did: the handle is forgotten, not closed. Nothing in the client calls it.
int Socket::Shutdown(int how) {
    if (handle_ == INVALID_SOCKET)
        return 0;
    if (shutdown(handle_, how) != 0) {
        KeepError(WSAGetLastError());
        return -1;
    }
    handle_ = INVALID_SOCKET;
    bound_ = false;
    return 0;
}

void Socket::SetForwardMask(long mask) { window_.SetForwardMask(mask); }
void Socket::SetForwardWindow(HWND window) { window_.SetForwardWindow(window); }

int Socket::Create() {
    // Overwrites handle_ without closing what it held, so a socket in use must be closed first.
    handle_ = socket(family_, type_, protocol_);
    if (handle_ == INVALID_SOCKET) {
        KeepError(WSAGetLastError());
        return -1;
    }
    return 0;
}

int Socket::Bind() { return Bind(local_); }

int Socket::Bind(const SocketAddress& address) {
    local_ = address;
    // A default SocketAddress has port 0 and address 0, with which WinSock picks the local port
    // and interface.
    if (bind(handle_, local_.AsSockaddr(), sizeof(SocketAddress)) != 0) {
        KeepError(WSAGetLastError());
        return -1;
    }
    bound_ = true;
    return 0;
}

void Socket::SetLocalAddress(const SocketAddress& address) { local_ = address; }
void Socket::SetPeerAddress(const SocketAddress& address) { peer_ = address; }

void Socket::SetFamilyTypeProtocol(int family, int type, int protocol) {
    family_ = family;
    type_ = type;
    protocol_ = protocol;
}

int Socket::SetNotificationMask(long mask) {
    // WSAAsyncSelect behind this call also makes the socket non-blocking, and a new mask replaces
    // the last. The error is copied from the window object so that LastError covers it too.
    if (window_.SelectEvents(mask) != 0) {
        KeepError(window_.LastError());
        return -1;
    }
    return 0;
}

int Socket::StartAcceptNotification() { return SetNotificationMask(FD_ACCEPT); }
int Socket::StartNotification() {
    return SetNotificationMask(FD_READ | FD_WRITE | FD_OOB | FD_CONNECT | FD_CLOSE);
}
int Socket::CancelNotification() { return SetNotificationMask(0); }

int Socket::ProtocolNumber(const char* name) {
    if (!name || std::strcmp(name, "tcp") == 0)
        return IPPROTO_TCP;
    if (std::strcmp(name, "udp") == 0)
        return IPPROTO_UDP;
    // For socket(), protocol 0 means the default for the address family and type.
    return 0;
}

unsigned long Socket::BytesReadable() {
    u_long count = 0;
    // A failed query also reads as 0, so callers cannot tell it from an empty buffer.
    if (ioctlsocket(handle_, FIONREAD, &count) != 0)
        return 0;
    return count;
}

unsigned long Socket::BytesReadable(int) { return BytesReadable(); }

int Socket::GetLocalName(SocketAddress& address, int& length) { return GetLocalName(address, length, handle_); }

int Socket::GetLocalName(SocketAddress& address, int& length, SOCKET handle) {
    if (getsockname(handle, address.AsSockaddr(), &length) != 0) {
        KeepError(WSAGetLastError());
        return -1;
    }
    return 0;
}

int Socket::GetPeerName(SocketAddress& address, int& length) { return GetPeerName(address, length, handle_); }

int Socket::GetPeerName(SocketAddress& address, int& length, SOCKET handle) {
    // Handle 0 stands for this object's own socket; GetLocalName has no such substitute.
    if (handle == 0)
        handle = handle_;
    if (getpeername(handle, address.AsSockaddr(), &length) != 0) {
        KeepError(WSAGetLastError());
        return -1;
    }
    return 0;
}

void Socket::SetMaxReadBuffer(int size) {
    if (size > 0)
        maxRead_ = size;
}

int Socket::OnRead(int, int) { return 0; }
int Socket::OnWrite(int, int) { return 0; }
int Socket::OnOutOfBand(int, int) { return 0; }
int Socket::OnAccept(int, int) { return 0; }
int Socket::OnConnect(int, int) { return 0; }
int Socket::OnClose(int, int) { return 0; }

int Socket::SetLinger(bool on, int seconds) {
    linger value;
    value.l_onoff = on ? 1 : 0;
    value.l_linger = static_cast<u_short>(seconds);
    if (setsockopt(handle_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&value), sizeof value) != 0) {
        KeepError(WSAGetLastError());
        return -1;
    }
    return 0;
}

StreamSocket::StreamSocket(const SocketAddress& local, int family, int type, int protocol)
    : Socket(local, family, type, protocol) {}

int StreamSocket::HookResult(int error) {
    if (error == 0)
        return 0;
    KeepError(error);
    return -1;
}

int StreamSocket::OnRead(int, int error) { return HookResult(error); }
int StreamSocket::OnWrite(int, int error) { return HookResult(error); }
int StreamSocket::OnOutOfBand(int, int error) { return HookResult(error); }
int StreamSocket::OnClose(int, int error) { return HookResult(error); }
int StreamSocket::OnAccept(int, int) { return 0; }

int StreamSocket::OnConnect(int, int error) {
    if (error == 0) {
        connectState_ = Connected;
        return 0;
    }
    connectState_ = NotConnected;
    KeepError(error);
    return -1;
}

int StreamSocket::Connect() {
    if (connect(handle_, peer_.AsSockaddr(), sizeof(SocketAddress)) != 0) {
        KeepError(WSAGetLastError());
        return -1;
    }
    connectState_ = ConnectIssued;
    return 0;
}

int StreamSocket::Connect(const SocketAddress& address) {
    SetPeerAddress(address);
    return Connect();
}

int StreamSocket::Send(const char* buffer, int& length, int flags) {
    const int sent = send(handle_, buffer, length, flags);
    if (sent == SOCKET_ERROR) {
        length = 0;
        return WSAGetLastError();
    }
    // WinSock may take less than offered: of 1000 bytes it may accept 600, and the caller must
    // offer the other 400 later.
    length = sent;
    return 0;
}

int StreamSocket::Receive(char* buffer, int& length) {
    const int got = recv(handle_, buffer, length, 0);
    if (got == SOCKET_ERROR) {
        length = 0;
        const int error = WSAGetLastError();
        KeepError(error);
        // Would-block counts as success with length 0, which looks the same as a close by the
        // peer; TcpSession takes both as no data and learns of the close from FD_CLOSE.
        return error == WSAEWOULDBLOCK ? 0 : -1;
    }
    length = got;
    return 0;
}
