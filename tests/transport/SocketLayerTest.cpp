/*
 * Checks the socket classes from address layout up to live connections on 127.0.0.1. Socket events
 * arrive as window messages at the socket's own window, which passes them to a hook of the socket
 * or to a forward window. The routing test sends such messages itself and compares the result and
 * the recorded calls; the connection tests let WinSock post them and pump until the expected event
 * is noted. Tests that open sockets build on a fixture holding WinSock's manager.
 */
#include <gtest/gtest.h>

#include <vector>

#include "KVClient/transport/Socket.h"
#include "KVClient/transport/SocketManager.h"
#include "KVClient/transport/TransportMessages.h"
#include "Loopback.h"

namespace {

struct WinSock : ::testing::Test {
    // Built anew for each test and destroyed after its body, so sockets that are locals of the
    // body are gone before the manager is.
    SocketManager manager{1, 1, true};
};

// A socket that records which hooks ran.
class RecordingSocket : public StreamSocket {
public:
    RecordingSocket() : StreamSocket(SocketAddress(), AF_INET, SOCK_STREAM, 0) {}
    std::vector<int> hooks;
    // Each hook is noted first and then handed to the base class, whose handling must still run:
    // the routing test reads the error and connect state it leaves behind.
    int OnRead(int n, int e) override { hooks.push_back(FD_READ); return StreamSocket::OnRead(n, e); }
    int OnWrite(int n, int e) override { hooks.push_back(FD_WRITE); return StreamSocket::OnWrite(n, e); }
    int OnOutOfBand(int n, int e) override { hooks.push_back(FD_OOB); return StreamSocket::OnOutOfBand(n, e); }
    int OnAccept(int n, int e) override { hooks.push_back(FD_ACCEPT); return StreamSocket::OnAccept(n, e); }
    int OnConnect(int n, int e) override { hooks.push_back(FD_CONNECT); return StreamSocket::OnConnect(n, e); }
    int OnClose(int n, int e) override { hooks.push_back(FD_CLOSE); return StreamSocket::OnClose(n, e); }
};

// A message-only window that records the socket notifications forwarded to it.
class ForwardWindow {
public:
    struct Note {
        WPARAM socket;
        int event;
        int error;
    };
    ForwardWindow() {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "TransportTestForward";
        // The result is not checked: from the second window in the process on, the class is
        // already registered and this call fails, but the window can still be created from it.
        RegisterClassA(&wc);
        window = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, this);
    }
    ~ForwardWindow() { DestroyWindow(window); }
    bool Has(int event) const {
        for (const Note& n : notes)
            if (n.event == event)
                return true;
        return false;
    }
    HWND window = nullptr;
    std::vector<Note> notes;

private:
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        // The object's address comes in through the creation parameter. Until it is stored the
        // user data is 0, so the test of self below leaves earlier messages to the default
        // procedure.
        if (m == WM_NCCREATE)
            SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams));
        auto* self = reinterpret_cast<ForwardWindow*>(GetWindowLongPtrA(w, GWLP_USERDATA));
        if (m == UM_SOCKET_NOTIFY && self) {
            self->notes.push_back({wp, WSAGETSELECTEVENT(lp), WSAGETSELECTERROR(lp)});
            // A result of its own, so a test can tell a forwarded notification (7) from one
            // handled by the hooks (1) or ignored (0).
            return 7;
        }
        return DefWindowProcA(w, m, wp, lp);
    }
};

// Plays WinSock's part with a made-up event. SendMessage returns only after the window procedure
// has run, so hooks and notes can be checked at once, without pumping.
LRESULT Notify(Socket& s, SOCKET handle, int event, int error = 0) {
    return SendMessageA(s.GetWindow().GetHandle(), UM_SOCKET_NOTIFY, static_cast<WPARAM>(handle),
                        WSAMAKESELECTREPLY(event, error));
}

TEST(SocketAddress, WireLayoutAndDottedText) {
    SocketAddress a;
    // Port and address go in already in network byte order, which is why the port is turned back
    // with ntohs before it is compared.
    a.Set(AF_INET, htons(25), inet_addr("10.1.2.3"));
    const auto* raw = reinterpret_cast<const sockaddr_in*>(a.AsSockaddr());
    EXPECT_EQ(raw->sin_family, AF_INET);
    EXPECT_EQ(ntohs(raw->sin_port), 25);
    EXPECT_STREQ(AddressToText(raw->sin_addr.s_addr), "10.1.2.3");

    static const struct {
        const char* text;
        bool dotted;
    } cases[] = {
        {"10.1.2.3", true}, {"127.0.0.1", true}, {"255.255.255.255", false},
        {"mail.example.com", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsDottedAddress(c.text), c.dotted);
    }
}

TEST(Socket, ProtocolNumberIsCaseSensitive) {
    RecordingSocket s;
    static const struct {
        const char* name;
        int number;
    } cases[] = {{nullptr, 6}, {"tcp", 6}, {"udp", 17}, {"TCP", 0}, {"icmp", 0}};
    // No name at all means TCP, while an unknown name, or a known one in capitals, gives 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(s.ProtocolNumber(c.name), c.number);
    }
}

TEST(SocketManagerLife, CleansUpOncePerStartup) {
    {
        // The inner block ends the manager's life before the check below. WinSock counts
        // start-ups, so with only one of the two undone, socket() would still succeed; the same
        // holds if anything else in the process kept WinSock started.
        SocketManager manager(1, 1, false);
        ASSERT_EQ(manager.Startup(), 0);
        ASSERT_EQ(manager.Startup(), 0);
        EXPECT_EQ(manager.StartupCount(), 2);
        EXPECT_EQ(manager.Data().wVersion, MAKEWORD(1, 1));
    }
    // Both start-ups were undone: WinSock is no longer started in this process.
    EXPECT_EQ(socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

TEST_F(WinSock, RoutingToHooksOrForwardWindow) {
    RecordingSocket s;
    ASSERT_EQ(s.Create(), 0);
    ForwardWindow forward;

    // Another socket's notification is ignored.
    EXPECT_EQ(Notify(s, s.GetHandle() + 4, FD_READ), 0);
    EXPECT_TRUE(s.hooks.empty());

    // No forward window: every event goes to its hook; an unknown event does nothing.
    for (int event : {FD_READ, FD_WRITE, FD_OOB, FD_ACCEPT, FD_CONNECT, FD_CLOSE})
        EXPECT_EQ(Notify(s, s.GetHandle(), event), 1);
    // The result is still 1 although no hook runs: it tells that the notification was for this
    // socket, not that something handled the event.
    EXPECT_EQ(Notify(s, s.GetHandle(), 64), 1);
    EXPECT_EQ(s.hooks, (std::vector<int>{FD_READ, FD_WRITE, FD_OOB, FD_ACCEPT, FD_CONNECT, FD_CLOSE}));

    // Forward window with the default mask: everything is forwarded, with its result.
    s.hooks.clear();
    s.SetForwardWindow(forward.window);
    EXPECT_EQ(Notify(s, s.GetHandle(), FD_CONNECT, WSAECONNREFUSED), 7);
    EXPECT_EQ(Notify(s, s.GetHandle(), FD_READ), 7);
    EXPECT_TRUE(s.hooks.empty());
    ASSERT_EQ(forward.notes.size(), 2u);
    EXPECT_EQ(forward.notes[0].event, FD_CONNECT);
    EXPECT_EQ(forward.notes[0].error, WSAECONNREFUSED);

    // Mask 0: back to the hooks; a failed connect is kept as the socket's error.
    s.SetForwardMask(0);
    // The forward window is still set here; the mask alone decides that the event goes to the
    // hook.
    EXPECT_EQ(Notify(s, s.GetHandle(), FD_CONNECT, WSAECONNREFUSED), 1);
    EXPECT_EQ(s.hooks, std::vector<int>{FD_CONNECT});
    EXPECT_EQ(s.LastError(), WSAECONNREFUSED);
    EXPECT_EQ(s.GetConnectState(), StreamSocket::NotConnected);
}

TEST_F(WinSock, ConnectSendReceiveOverLoopback) {
    loopback::Server server([](SOCKET c) {
        std::string got = loopback::ReadUntil(c, "\r\n");
        loopback::SendText(c, "echo " + got);
    });
    StreamSocket s(SocketAddress(), AF_INET, SOCK_STREAM, 0);
    ForwardWindow forward;
    ASSERT_EQ(s.Create(), 0);
    s.SetForwardWindow(forward.window);
    // Must come before Connect, so that the FD_CONNECT awaited below is asked for. The connection
    // then completes in the background, and WSAEWOULDBLOCK from Connect means "under way", not
    // failure.
    ASSERT_EQ(s.StartNotification(), 0);
    ASSERT_EQ(s.Bind(), 0);
    EXPECT_TRUE(s.IsBound());
    SocketAddress peer;
    peer.Set(AF_INET, htons(server.Port()), inet_addr("127.0.0.1"));
    if (s.Connect(peer) != 0) {
        EXPECT_EQ(s.LastError(), WSAEWOULDBLOCK);
    }
    ASSERT_TRUE(loopback::PumpUntil([&] { return forward.Has(FD_CONNECT); }));
    EXPECT_EQ(forward.notes.front().socket, static_cast<WPARAM>(s.GetHandle()));

    // Nothing to read yet: success with length 0.
    char buffer[64];
    int length = sizeof buffer;
    // The length is the buffer's size going in and the bytes received coming out. The server
    // speaks only after it has read a CR LF, so nothing can have arrived yet.
    EXPECT_EQ(s.Receive(buffer, length), 0);
    EXPECT_EQ(length, 0);

    // The LF after "hello" does not end the server's read, which waits for CR LF. That pair is
    // sent as two single bytes, so the server reads "hello\n\r\n" and sends it back behind "echo
    // ".
    int sent = 6;
    EXPECT_EQ(s.Send("hello\n", sent), 0);
    sent = 1;
    EXPECT_EQ(s.Send("\r", sent), 0);
    int sent2 = 1;
    EXPECT_EQ(s.Send("\n", sent2), 0);
    EXPECT_EQ(sent2, 1);

    std::string got;
    // TCP may deliver the echo in pieces, so each round appends what has come, possibly nothing,
    // until the whole text is there.
    ASSERT_TRUE(loopback::PumpUntil([&] {
        int n = sizeof buffer;
        s.Receive(buffer, n);
        got.append(buffer, static_cast<size_t>(n));
        return got == "echo hello\n\r\n";
    }));
    // The server closed: success with length 0 again.
    server.Join();
    // The script has ended and the server's socket is closed, but the event still has to be
    // dispatched to the forward window.
    ASSERT_TRUE(loopback::PumpUntil([&] { return forward.Has(FD_CLOSE); }));
    length = sizeof buffer;
    EXPECT_EQ(s.Receive(buffer, length), 0);
    EXPECT_EQ(length, 0);
}

TEST_F(WinSock, RefusedConnectionReports10061) {
    StreamSocket s(SocketAddress(), AF_INET, SOCK_STREAM, 0);
    ForwardWindow forward;
    ASSERT_EQ(s.Create(), 0);
    s.SetForwardWindow(forward.window);
    ASSERT_EQ(s.StartNotification(), 0);
    SocketAddress peer;
    peer.Set(AF_INET, htons(loopback::UnusedPort()), inet_addr("127.0.0.1"));
    // The result is left unchecked, since the refusal is expected as the error code carried by
    // FD_CONNECT.
    s.Connect(peer);
    ASSERT_TRUE(loopback::PumpUntil([&] { return forward.Has(FD_CONNECT); }));
    EXPECT_EQ(forward.notes.back().error, WSAECONNREFUSED);
}

TEST_F(WinSock, ClosedSocketsNotificationsNeverReachTheNextConnection) {
    // Greets at once, so that an FD_READ can be pending beside the FD_CONNECT; the second server
    // never sends, so any FD_READ noted later must stem from this one.
    loopback::Server first([](SOCKET c) { loopback::SendText(c, "first\r\n"); loopback::ReadAll(c); });
    loopback::Server second([](SOCKET c) { loopback::ReadAll(c); });
    StreamSocket s(SocketAddress(), AF_INET, SOCK_STREAM, 0);
    ForwardWindow forward;
    // Set once for both connections: the setting has to outlast Close and the second Create.
    s.SetForwardWindow(forward.window);
    SocketAddress peer;

    ASSERT_EQ(s.Create(), 0);
    ASSERT_EQ(s.StartNotification(), 0);
    peer.Set(AF_INET, htons(first.Port()), inet_addr("127.0.0.1"));
    s.Connect(peer);
    // Let WinSock post the first connection's events without dispatching them.
    MSG msg;
    const DWORD start = GetTickCount();
    // PM_NOREMOVE only looks, so the message stays queued and is still there when the socket is
    // closed. The wait gives up after 10 seconds.
    while (!PeekMessageA(&msg, s.GetWindow().GetHandle(), UM_SOCKET_NOTIFY, UM_SOCKET_NOTIFY, PM_NOREMOVE) &&
           GetTickCount() - start < 10000)
        Sleep(10);
    Sleep(100);  // room for the greeting's FD_READ to be queued as well
    ASSERT_EQ(s.Close(), 0);

    // The new socket may get the handle value of the closed one, so comparing handles alone could
    // not tell an old notification from a new one.
    ASSERT_EQ(s.Create(), 0);
    ASSERT_EQ(s.StartNotification(), 0);
    peer.Set(AF_INET, htons(second.Port()), inet_addr("127.0.0.1"));
    s.Connect(peer);
    ASSERT_TRUE(loopback::PumpUntil([&] { return forward.Has(FD_CONNECT); }));
    // Dispatches whatever is still queued after the connect, so that a late leftover would be
    // noted before the loop looks.
    loopback::PumpWaiting();
    int connects = 0;
    for (const auto& n : forward.notes) {
        EXPECT_EQ(n.socket, static_cast<WPARAM>(s.GetHandle()));
        EXPECT_NE(n.event, FD_READ) << "the first server's greeting leaked into the second connection";
        connects += n.event == FD_CONNECT;
    }
    // A leftover FD_CONNECT of the first connection would make this 2.
    EXPECT_EQ(connects, 1);
    // Lets the second server's ReadAll return, as it reads until its peer closes.
    s.Close();
}

}  // namespace
