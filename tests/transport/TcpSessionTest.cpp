/*
 * Drives a TCP mail session against loopback servers and checks how it resolves, connects, talks,
 * uploads and ends. The session works on window messages, so a test pumps the message loop until
 * the expected state shows, while a scripted handler plays the server's side. SessionDouble
 * records log lines, replies, control texts, registered ticks, ends and cancels, and hands each
 * reply line to onReply, where the test plays the protocol. Budgets are used up by calling the
 * tick methods by hand instead of waiting. The last test covers reading the settings from an ini
 * file.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <string>

#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/WorkingWindow.h"
#include "KVClient/transport/MainPaneLink.h"
#include "support/PaneLinkDouble.h"
#include "KVClient/transport/SocketManager.h"
#include "KVClient/transport/TransportMessages.h"
#include "Loopback.h"
#include "SessionDouble.h"
#include "TransferModel.h"
#include "support/LinuxSide.h"
#include "support/TestEnv.h"

namespace {

class TcpSessionTest : public ::testing::Test {
protected:
    // The idle budget is given in minutes and the other two in seconds. They are kept small so
    // that a few hand-made ticks use them up: one idle minute is 12 ticks of 5 seconds.
    SessionSettings Settings(unsigned short port) {
        SessionSettings s;
        s.server = "127.0.0.1";
        s.port = port;
        s.idleMinutes = 1;
        s.connectSeconds = 3;
        s.protocolSeconds = 3;
        return s;
    }
    // Pumps messages until the session has ended or been cancelled. Either one stops the wait, so
    // a test that cares which it was must check ends and cancels itself.
    bool Ended(SessionDouble& s) {
        return loopback::PumpUntil([&] { return s.ends + s.cancels > 0; });
    }
    // As a fixture member it is built before the test body and destroyed after it, so Winsock is
    // up for the raw socket calls and for the sessions and servers that live inside the body.
    SocketManager winsock{1, 1, true};
};

// Walks one session from name lookup to the closing reply. The client speaks only in answer to the
// server: the 220 makes it send QUIT, and the 221 makes it finish.
TEST_F(TcpSessionTest, ResolvesConnectsAndTalks) {
    loopback::Server server([](SOCKET c) {
        loopback::SendText(c, "220 ready\r\n");
        loopback::ReadUntil(c, "QUIT\r\n");
        loopback::SendText(c, "221 bye\r\n");
    });
    SessionDouble s(Settings(server.Port()));
    s.onReply = [&](const std::string& line) {
        // rfind with position 0 can match only at the start, so this tests a prefix without
        // searching the whole line.
        if (line.rfind("220", 0) == 0)
            s.SendLine("QUIT\r\n");
        else if (line.rfind("221", 0) == 0)
            s.Finish();
    };
    ASSERT_TRUE(s.Connect("localhost", kSessionKindSmtp, server.Port()));
    ASSERT_TRUE(Ended(s));
    EXPECT_EQ(s.ends, 1);
    // Replies reach onReply as single lines with the line end removed.
    EXPECT_EQ(s.replies, (std::vector<std::string>{"220 ready", "221 bye"}));

    const std::string target = "localhost : " + std::to_string(server.Port());
    // The whole sequence is compared, so a line that is added, lost or moved in the session's log
    // fails here.
    const std::vector<std::string> expected = {
        "Attempting to send message to gateway.",
        "Attempting TCP connection to [" + target + "]",
        "A-record resolution of [localhost] in progress...",
        "Host [localhost] resolved to [127.0.0.1]",
        "Waiting for socket connection...",
        "Socket connection established...",
        "Waiting for protocol initiation...",
    };
    EXPECT_EQ(s.Texts(), expected);
    EXPECT_EQ(s.controls[1103], "127.0.0.1");
    EXPECT_EQ(s.controls[1102], "localhost");
    // The idle countdown is still registered after this end, while the connect and protocol ticks
    // have been removed: each covers one phase and must not outlive it.
    EXPECT_EQ(s.ticks.count(UM_COUNTDOWN_TICK), 1u);
    EXPECT_EQ(s.ticks.count(UM_CONNECT_TICK) + s.ticks.count(UM_PROTOCOL_TICK), 0u);

    // "%s [%d:%d] %s": the time stamp, the socket (-1 before one exists) and the session number.
    const std::regex line(R"(\[\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\]  \[(-?\d+):(\d+)\] .*)");
    // Group 1 is the socket and group 2 the session number; the number has to be the same in each
    // line of one session.
    for (const std::string& l : s.transcript) {
        SCOPED_TRACE(l);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, line));
        EXPECT_EQ(std::stoi(m[2]), s.SessionNumber());
    }
    // The first line is logged before a socket exists and the last one while it is open, so only
    // the first carries -1.
    EXPECT_NE(s.transcript.front().find("[-1:"), std::string::npos);
    EXPECT_EQ(s.transcript.back().find("[-1:"), std::string::npos);
}

TEST_F(TcpSessionTest, RefusedConnection) {
    // Nothing listens on this port, so the connection attempt is refused instead of staying
    // pending.
    const unsigned short port = loopback::UnusedPort();
    SessionDouble s(Settings(port));
    s.Connect("127.0.0.1", kSessionKindSmtp, port);
    ASSERT_TRUE(Ended(s));
    // Handles what is still queued after the end, so that a second end caused by a late
    // notification would show in the count below.
    loopback::PumpWaiting();
    EXPECT_EQ(s.ends, 1);
    EXPECT_TRUE(s.Logged("WinSock error 10061")) << ::testing::PrintToString(s.Texts());
    EXPECT_EQ(s.ticks.count(UM_CONNECT_TICK), 0u);
}

// The host comes from the settings here, through OnConnectRequest, and not from an argument of
// Connect. The .invalid domain is reserved and has no hosts, so the lookup has to fail.
TEST_F(TcpSessionTest, UnknownHost) {
    SessionSettings settings = Settings(25);
    settings.server = "no-such-host.invalid";
    SessionDouble s(settings);
    s.OnConnectRequest();
    ASSERT_TRUE(Ended(s));
    EXPECT_EQ(s.ends, 1);
    EXPECT_TRUE(s.Logged("Gateway host [no-such-host.invalid] couldn't be resolved!"))
        << ::testing::PrintToString(s.Texts());
    EXPECT_TRUE(s.Logged("Can't find a host to transact mail with!"));
}

// A lookup that fails to start brings no completion message later, so Connect must end the session
// itself. The checks follow without pumping because the end has to happen inside the call.
TEST_F(TcpSessionTest, LookupThatCannotStartEndsTheSession) {
    SessionDouble s(Settings(25));
    s.lookupStartError = WSAENOBUFS;
    EXPECT_FALSE(s.Connect("mail.example", kSessionKindSmtp, 25));
    EXPECT_EQ(s.ends, 1);
    EXPECT_TRUE(s.IsOver());
    EXPECT_TRUE(s.Logged("Host's IP address could not be obtained."));
    // A server name that is all ones is a name, not an address.
    SessionDouble t(Settings(25));
    // Stops the session at the lookup again, so the log line checked below is reached without
    // asking a real resolver. The text equals INADDR_NONE, the value inet_addr also returns for
    // text it can't parse.
    t.lookupStartError = WSAENOBUFS;
    t.Connect("255.255.255.255", kSessionKindSmtp, 25);
    EXPECT_TRUE(t.Logged("A-record resolution of [255.255.255.255] in progress..."));
}

TEST_F(TcpSessionTest, ConnectTimeoutAgainstAListenerThatNeverAccepts) {
    // A listener whose backlog is full: the next connection attempt stays pending.
    loopback::Server server(nullptr, 0, false);
    std::vector<SOCKET> fillers;
    // These connections take up the listener's queue. They are non-blocking because connect on a
    // blocking socket would hold the test once the queue is full.
    for (int i = 0; i < 4; ++i) {
        SOCKET f = socket(AF_INET, SOCK_STREAM, 0);
        u_long nonBlocking = 1;
        ioctlsocket(f, FIONBIO, &nonBlocking);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons(server.Port());
        a.sin_addr.s_addr = inet_addr("127.0.0.1");
        connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(f);
    }
    // Gives the fillers time to settle in the queue before the session makes its own attempt.
    Sleep(100);
    SessionDouble s(Settings(server.Port()));
    ASSERT_TRUE(s.Connect("127.0.0.1", kSessionKindSmtp, server.Port()));
    // Starting the connect wait runs one tick at once, so the 3 second budget already shows 2.
    EXPECT_EQ(s.controls[1109], "0 Min 02 Sec");  // the immediate tick
    // Stops at the tick that ends the session, so ends stays at 1; the bound keeps the loop finite
    // if no tick does.
    for (int tick = 0; tick < 3 && s.ends == 0; ++tick) {
        // The condition never holds, so this pumps until its limit runs out. A connection
        // notification would be handled here and show in the log before the next tick.
        loopback::PumpUntil([] { return false; }, 50);
        EXPECT_FALSE(s.Logged("Socket connection established...")) << "the listener accepted";
        s.OnConnectTick();
    }
    EXPECT_EQ(s.ends, 1);
    EXPECT_TRUE(s.Logged("3 second wait for connect timeout exceeded."));
    // The end must take the connect tick away, or it would go on firing for a session that is
    // over.
    EXPECT_EQ(s.ticks.count(UM_CONNECT_TICK), 0u);
    for (SOCKET f : fillers)
        closesocket(f);
}

// The server accepts and reads but never greets, so the session gets past the connect phase and
// then waits for a first line that does not come.
TEST_F(TcpSessionTest, ProtocolTimeoutAgainstASilentServer) {
    loopback::Server server([](SOCKET c) { loopback::ReadAll(c); });
    SessionDouble s(Settings(server.Port()));
    s.Connect("127.0.0.1", kSessionKindSmtp, server.Port());
    ASSERT_TRUE(loopback::PumpUntil([&] { return s.Logged("Waiting for protocol initiation..."); }));
    EXPECT_EQ(s.ticks.count(UM_PROTOCOL_TICK), 1u);
    // The connection is already up at this point. If this tick counted, it could use up the
    // connect budget and end a session that has connected.
    s.OnConnectTick();  // a connect tick still queued changes nothing
    // With a budget of 3 seconds, two ticks leave the session running and the third ends it.
    s.OnProtocolTick();
    s.OnProtocolTick();
    EXPECT_EQ(s.ends, 0);
    s.OnProtocolTick();
    EXPECT_EQ(s.ends, 1);
    EXPECT_TRUE(s.Logged("3 second wait for protocol timeout exceeded."));
    // No tick may stay registered after this end, the countdown included.
    EXPECT_TRUE(s.ticks.empty());
    s.CloseSocket();
}

// Once the greeting has arrived the idle budget applies. It is counted in steps of 5 seconds, and
// a silent server uses it up.
TEST_F(TcpSessionTest, IdleTimeoutAfterTheGreeting) {
    loopback::Server server([](SOCKET c) {
        loopback::SendText(c, "220 hello\r\n");
        loopback::ReadAll(c);
    });
    SessionDouble s(Settings(server.Port()));
    s.Connect("127.0.0.1", kSessionKindSmtp, server.Port());
    ASSERT_TRUE(loopback::PumpUntil([&] { return !s.replies.empty(); }));
    EXPECT_EQ(s.controls[1109], "0 Min 55 Sec");  // the immediate tick of the countdown's start
    // Ten ticks take 50 of the 55 seconds that are left, so the control shows 5 and the session is
    // still alive.
    for (int i = 0; i < 10; ++i)
        s.OnCountdownTick();
    EXPECT_EQ(s.ends, 0);
    EXPECT_EQ(s.controls[1109], "0 Min 05 Sec");
    // The twelfth tick, counting the immediate one: 12 * 5 = 60 seconds, the whole idle minute.
    s.OnCountdownTick();
    EXPECT_EQ(s.ends, 1);
    EXPECT_TRUE(s.Logged("Connection timed out!"));
    s.CloseSocket();
}

// A server that answers one byte at a time never holds the session beyond the budget: the reply
// must be complete within the budget counted from the command it answers.
TEST_F(TcpSessionTest, ATrickledReplyEndsWithTheBudgetOfItsCommand) {
    // An auto-reset event: each SetEvent lets the server send one byte and then blocks it again,
    // so the test decides when a byte arrives.
    HANDLE nextByte = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::atomic<bool> done{false};
    loopback::Server server([&](SOCKET c) {
        loopback::SendText(c, "220 hello\r\n");
        loopback::ReadUntil(c, "\r\n");  // the command
        // The wait is limited to 100 ms so that the loop comes back to look at done even when no
        // further byte is asked for.
        while (!done)
            if (WaitForSingleObject(nextByte, 100) == WAIT_OBJECT_0)
                loopback::SendText(c, "2");
    });
    SessionDouble s(Settings(server.Port()));
    // Runs once, for the greeting. The trickled bytes carry no line end, so they never form a
    // second reply that would send another command.
    s.onReply = [&](const std::string&) { s.SendLine("NOOP\r\n"); };
    s.Connect("127.0.0.1", kSessionKindSmtp, server.Port());
    ASSERT_TRUE(loopback::PumpUntil([&] { return !s.replies.empty(); }));
    // 60 seconds from the command; a byte arrives before each tick.
    for (int tick = 0; tick < 12 && s.ends == 0; ++tick) {
        // The byte must have been received before the tick is given. Otherwise the tick could find
        // an idle connection, and the test would not show that traffic fails to extend the budget.
        const long before = s.ByteCounter();
        SetEvent(nextByte);
        ASSERT_TRUE(loopback::PumpUntil([&] { return s.ByteCounter() > before; }));
        s.OnCountdownTick();
    }
    EXPECT_EQ(s.ends, 1);
    EXPECT_TRUE(s.Logged("Connection timed out!"));
    done = true;
    s.CloseSocket();
    CloseHandle(nextByte);
}

// Builds the same CRLF-ended lines on each run from a fixed seed, some starting with dots, which
// SMTP requires to be doubled. From seed 7 the first step gives kind 2, so the text starts with a
// plain line of 38 'U'. A pass adds at most 8 + 92 = 100 bytes, so the result can exceed size by
// up to 99. A lone "." is always followed by letters, so the data never contains the terminator
// itself.
std::string MessageOfSize(size_t size) {
    std::string data;
    unsigned seed = 7;
    while (data.size() < size) {
        seed = seed * 1103515245u + 12345u;
        const int kind = (seed >> 16) % 5;
        if (kind == 0)
            data += ".";
        else if (kind == 1)
            data += "..dots\r\n";
        // Completes the line that a lone "." has begun, or adds a line of its own. The length is 1
        // to 90, so no line is empty.
        data += std::string(1 + (seed >> 8) % 90, static_cast<char>('A' + (seed >> 20) % 26)) + "\r\n";
    }
    return data;
}

// Answers the server's 354 by starting the upload through a small send buffer, so that the rest
// goes on write-ready notifications, and its 250 by finishing.
void UploadThroughASmallBuffer(SessionDouble& s, const std::string& path) {
    // The path is copied into the handler because the handler runs long after this call has
    // returned. The session is held by reference and owns the handler.
    s.onReply = [&s, path](const std::string& line) {
        if (line.rfind("354", 0) == 0) {
            const int small = 16384;
            // The buffer has to be reduced before BeginUpload, which starts sending at once.
            setsockopt(s.GetSocket().GetHandle(), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&small), sizeof small);
            s.BeginUpload(path.c_str());
        } else if (line.rfind("250", 0) == 0) {
            s.Finish();
        }
    };
}

TEST_F(TcpSessionTest, UploadArrivesByteExact) {
    testenv::TempDir dir;
    const std::string path = dir.File("FXG000000001.MSG");
    const std::string data = MessageOfSize(3 * 1024 * 1024);
    ASSERT_TRUE(testenv::WriteFileBytes(path, data));
    // Filled by the server's handler and read only after Join, so both sides never use it at the
    // same time.
    std::string received;
    loopback::Server server([&](SOCKET c) {
        loopback::SendText(c, "354 go ahead\r\n");
        Sleep(200);  // let the client's send buffer fill so that sends would block
        received = loopback::ReadUntil(c, "\r\n.\r\n");
        loopback::SendText(c, "250 accepted\r\n");
        // Keeps the server's end open until the client closes, so the session ends by its own
        // Finish and not by a closed connection.
        loopback::ReadAll(c);
    });
    SessionDouble s(Settings(server.Port()));
    s.onReply = [&](const std::string& line) {
        if (line.rfind("354", 0) == 0) {
            const int small = 16384;
            setsockopt(s.GetSocket().GetHandle(), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&small), sizeof small);
            // A failed ASSERT leaves only this handler, not the test; the checks after the session
            // then report the missing upload.
            ASSERT_TRUE(s.BeginUpload(path.c_str()));
            // The socket could not take it all at once: the rest goes on write-ready notifications.
            EXPECT_EQ(s.GetUploadState(), TcpSession::Uploading);
        } else if (line.rfind("250", 0) == 0)
            s.Finish();
    };
    s.Connect("127.0.0.1", kSessionKindSmtp, server.Port());
    ASSERT_TRUE(Ended(s));
    // The handler is still in ReadAll, so the socket has to be closed first or Join would wait for
    // a handler that can't return.
    s.CloseSocket();
    server.Join();
    // What must arrive is the file with its leading dots doubled and the terminator added, not the
    // raw bytes of the file.
    const std::string expected = Stuffed(data);
    ASSERT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected);
    // The counter takes in both directions from the start of the upload: the stuffed message plus
    // the 14 bytes of the 250 line. The earlier 354 line is not in it.
    EXPECT_EQ(s.ByteCounter(), static_cast<long>(expected.size() + strlen("250 accepted\r\n")));
    EXPECT_EQ(s.GetUploadState(), TcpSession::NothingToUpload);
    EXPECT_TRUE(s.Logged("Transfer Complete."));
    EXPECT_EQ(s.replies.back(), "250 accepted");
    EXPECT_EQ(s.progress, 63);
}

TEST_F(TcpSessionTest, ServerDropsTheConnectionMidUpload) {
    testenv::TempDir dir;
    const std::string path = dir.File("FXG000000002.MSG");
    // Far more than the server's single recv takes, so a large part of the message is still unsent
    // when the connection goes.
    ASSERT_TRUE(testenv::WriteFileBytes(path, MessageOfSize(8 * 1024 * 1024)));
    loopback::Server server([](SOCKET c) {
        loopback::SendText(c, "354 go ahead\r\n");
        char buffer[65536];
        recv(c, buffer, sizeof buffer, 0);
        // Linger switched on with a time of 0 makes the close send a reset instead of an orderly
        // end.
        linger reset = {1, 0};
        setsockopt(c, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&reset), sizeof reset);
    });
    SessionDouble s(Settings(server.Port()));
    s.onReply = [&](const std::string& line) {
        if (line.rfind("354", 0) == 0)
            s.BeginUpload(path.c_str());
    };
    s.Connect("127.0.0.1", kSessionKindSmtp, server.Port());
    // No tick is ever given: the end comes from the socket, not from the idle countdown.
    ASSERT_TRUE(Ended(s));
    EXPECT_EQ(s.ends, 1);
    EXPECT_FALSE(s.Logged("Transfer Complete."));
    // The reset can surface at different points of the session, so any of the three texts is
    // accepted, but one of them must be there.
    const bool noticed = s.Logged("Error writing to socket") || s.Logged("Unexpected socket closure") ||
                         s.Logged("Connection closed by remote system");
    EXPECT_TRUE(noticed) << ::testing::PrintToString(s.Texts());
    s.CloseSocket();
}

// A queued file that another program changes while it is being sent is never sent as complete:
// the server gets no terminator (so it drops what it received) and the session fails. The changes
// come from a Linux process, which the held file's sharing does not stop.
TEST_F(TcpSessionTest, AFileThatChangesDuringItsUploadIsNotSentAsComplete) {
    testenv::TempDir dir;
    const std::string path = dir.File("FXG000000003.MSG");
    const std::string other = dir.File("other.tmp");
    const std::string unixPath = testenv::UnixPath(path);
    static const struct {
        const char* name;
        std::vector<std::string> change;  // after the path, or the other file's path and the path
    } cases[] = {
        {"grown", {"append", "", "more text\r\n"}},
        {"shrunk", {"truncate", "", "1000000"}},
        {"a block overwritten in place", {"overwrite", "", "200000", "1000", "newtime"}},
        {"a block overwritten in place, the last-write time put back", {"overwrite", "", "200000", "1000", "keeptime"}},
        {"another file renamed over the name", {"rename", "*", ""}},
        {"deleted", {"delete", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are written again for each case, because the case before may have changed,
        // replaced or deleted them.
        ASSERT_TRUE(testenv::WriteFileBytes(path, MessageOfSize(2 * 1024 * 1024)));
        ASSERT_TRUE(testenv::WriteFileBytes(other, MessageOfSize(1024 * 1024)));
        // Fills in the paths: an empty word becomes the path of the queued file and "*" that of
        // the other file. So {"rename", "*", ""} turns into rename, other file, queued file.
        std::vector<std::string> change = c.change;
        for (std::string& word : change)
            word = word.empty() ? unixPath : word == "*" ? testenv::UnixPath(other) : word;
        std::string received;
        bool changed = false;
        loopback::Server server([&](SOCKET c2) {
            loopback::SendText(c2, "354 go ahead\r\n");
            // The first bytes show that the upload has begun; the rest of the file is read later.
            char first[1];
            // Waits for the first byte of the message; a change made earlier would come before the
            // upload and not during it.
            if (recv(c2, first, 1, 0) != 1)
                return;
            // The byte already taken is put back at the front, so that received holds all that the
            // client sent.
            received.assign(first, 1);
            changed = testenv::ChangeOnLinux(change);
            // A message sent as complete is answered as a server would.
            received += loopback::ReadUntil(c2, "\r\n.\r\n");
            // The length is checked first because size() - 5 would wrap around on a shorter string
            // and compare would throw.
            if (received.size() >= 5 && received.compare(received.size() - 5, 5, "\r\n.\r\n") == 0)
                loopback::SendText(c2, "250 accepted\r\n");
            received += loopback::ReadAll(c2);
        });
        SessionDouble s(Settings(server.Port()));
        UploadThroughASmallBuffer(s, path);
        s.Connect("127.0.0.1", kSessionKindSmtp, server.Port());
        ASSERT_TRUE(Ended(s));
        s.CloseSocket();
        // After Join the handler has returned, so changed and received have their final values.
        server.Join();
        ASSERT_TRUE(changed) << "the file could not be changed during the upload";
        EXPECT_EQ(s.ends, 1);
        // A changed file counts as a failed session, not as one that the user cancelled.
        EXPECT_EQ(s.cancels, 0);
        EXPECT_FALSE(s.Logged("Transfer Complete."));
        EXPECT_TRUE(s.Logged("The message file changed during the transfer; the message is not sent."))
            << ::testing::PrintToString(s.Texts());
        EXPECT_EQ(received.find("\r\n.\r\n"), std::string::npos) << "the terminator went out";
        // Shows that the upload had really begun; without this, a session that sent nothing would
        // also pass the terminator check.
        EXPECT_GT(received.size(), 0u);
    }
}

// While its upload runs, and until the session lets it go, the file refuses other programs'
// writes, deletions and renames over its name; they can still read it. Once sent, the session
// tells whether the path still names the file it sent, unchanged.
TEST_F(TcpSessionTest, TheFileInUploadIsHeldAgainstOtherProgramsUntilLetGo) {
    testenv::TempDir dir;
    const std::string path = dir.File("FXG000000004.MSG");
    const std::string other = dir.File("other.tmp");
    const std::string data = MessageOfSize(2 * 1024 * 1024);
    ASSERT_TRUE(testenv::WriteFileBytes(path, data));
    ASSERT_TRUE(testenv::WriteFileBytes(other, "another fax\r\n"));
    // What another program may do with the file now: write it, delete it, rename over it, read it.
    struct Attempts {
        bool write = false, remove = false, renameOver = false, read = false;
    };
    const auto attempt = [&] {
        Attempts a;
        // This open shares everything, so a refusal can only come from the way the session holds
        // the file. The temporary handle is released at the end of the statement and doesn't
        // disturb the next attempt.
        a.write = static_cast<bool>(ScopedKernelHandle(CreateFileA(path.c_str(), GENERIC_WRITE,
                                                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
        a.remove = DeleteFileA(path.c_str()) != 0;
        a.renameOver = MoveFileExA(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
        // Sharing only reads makes this open fail if anyone has the file open for writing, so it
        // also shows that the session holds it for reading alone.
        a.read = static_cast<bool>(ScopedKernelHandle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
        return a;
    };
    Attempts during;
    std::string received;
    loopback::Server server([&](SOCKET c) {
        loopback::SendText(c, "354 go ahead\r\n");
        char first[1];
        if (recv(c, first, 1, 0) != 1)
            return;
        // Made after the first byte has arrived and before the rest is read, while the small send
        // buffer still keeps the upload going.
        during = attempt();
        received.assign(first, 1);
        received += loopback::ReadUntil(c, "\r\n.\r\n");
        loopback::SendText(c, "250 accepted\r\n");
        loopback::ReadAll(c);
    });
    SessionDouble s(Settings(server.Port()));
    UploadThroughASmallBuffer(s, path);
    s.Connect("127.0.0.1", kSessionKindSmtp, server.Port());
    ASSERT_TRUE(Ended(s));
    // The handler sends the 250 that finishes the session only after it has filled during and
    // received, so both can be read here before Join.
    EXPECT_FALSE(during.write);
    EXPECT_FALSE(during.remove);
    EXPECT_FALSE(during.renameOver);
    EXPECT_TRUE(during.read);
    EXPECT_TRUE(received == Stuffed(data)) << "the file went whole";
    EXPECT_TRUE(s.Logged("Transfer Complete."));

    // Sent, and still held until the protocol lets it go.
    const Attempts after = attempt();
    EXPECT_FALSE(after.write || after.remove || after.renameOver);
    EXPECT_TRUE(s.UploadFileUnchanged());
    // The rename is done from Linux because the Windows one is still refused. The session holds
    // the old file, but the path now names another one.
    ASSERT_TRUE(testenv::ChangeOnLinux({"rename", testenv::UnixPath(other), testenv::UnixPath(path)}));
    EXPECT_FALSE(s.UploadFileUnchanged()) << "another file under the name";
    s.CloseUploadFile();
    EXPECT_TRUE(DeleteFileA(path.c_str())) << "let go";
    s.CloseSocket();
    server.Join();
}

TEST_F(TcpSessionTest, AConnectionResetDoesNotEndTheNextConnection) {
    loopback::Server first([](SOCKET c) {
        loopback::SendText(c, "220 first\r\n");
        loopback::ReadAll(c);
    });
    loopback::Server second([](SOCKET c) {
        loopback::SendText(c, "220 second\r\n");
        loopback::ReadAll(c);
    });
    SessionDouble s(Settings(first.Port()));
    s.onReply = [&](const std::string& line) {
        // Posted and not handled on the spot, so the session sees the reset from its message loop
        // after this handler has returned. The message carries the socket in wParam and the event
        // with its error in lParam, as Winsock's own notifications do.
        if (line == "220 first")  // the platform reports a reset of the first connection
            PostMessageA(s.WindowHandle(), UM_SOCKET_NOTIFY, static_cast<WPARAM>(s.GetSocket().GetHandle()),
                         WSAMAKESELECTREPLY(FD_CLOSE, WSAECONNRESET));
        else
            s.Finish();
    };
    // Like the SMTP session: the end of one message starts the next one's connection.
    s.onEnd = [&] {
        // Only the first end reconnects; without the check the second end would start a third
        // connection. The over state left by the first end is cleared before Connect.
        if (s.ends == 1) {
            s.SetOver(false);
            s.Connect("127.0.0.1", kSessionKindSmtp, second.Port());
        }
    };
    s.Connect("127.0.0.1", kSessionKindSmtp, first.Port());
    ASSERT_TRUE(loopback::PumpUntil([&] { return s.ends >= 2; }));
    // The second greeting arriving shows that the reset of the first socket was not applied to the
    // second connection.
    EXPECT_EQ(s.replies, (std::vector<std::string>{"220 first", "220 second"})) << ::testing::PrintToString(s.Texts());
    EXPECT_TRUE(s.Logged("Unexpected socket closure"));
    s.CloseSocket();
}

TEST_F(TcpSessionTest, ReplyWithoutLineEndOverrunsTheBuffer) {
    loopback::Server server([](SOCKET c) {
        // Exactly as many bytes as the buffer size and no line end, so no reply can ever be taken
        // out to make room.
        loopback::SendText(c, std::string(TcpSession::kReplyBufferSize, 'x'));
        loopback::ReadAll(c);
    });
    SessionDouble s(Settings(server.Port()));
    s.Connect("127.0.0.1", kSessionKindSmtp, server.Port());
    ASSERT_TRUE(Ended(s));
    // A failed session (the protocol shows its notice), not a cancelled run.
    EXPECT_EQ(s.ends, 1);
    EXPECT_EQ(s.cancels, 0);
    EXPECT_TRUE(s.IsOver());
    EXPECT_TRUE(s.Logged("Receive buffer overrun!  Aborting session!"));
    s.CloseSocket();
}

TEST_F(TcpSessionTest, FullTranscriptStartsAgainWithTheNewestLine) {
    SessionDouble s(Settings(25));
    // With room for two lines the third finds the transcript full: it is cleared once and goes on
    // with that line. Text after a line break is dropped, so only "three" is kept.
    s.transcriptCapacity = 2;
    s.LogLine("one");
    s.LogLine("two");
    s.LogLine("three\r\nignored");
    EXPECT_EQ(s.Texts(), std::vector<std::string>{"three"});
    EXPECT_EQ(s.resets, std::vector<int>{1});
}

TEST_F(TcpSessionTest, SessionCountsAndExitAfterSend) {
    // A message-only window of this thread, so whatever a session posts to the working window can
    // be picked up with PeekMessage.
    HWND pane = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    testenv::PaneLinkDouble link;
    SetWorkingWindowHandle(pane);
    {
        SessionDouble smtp(Settings(25));
        // The second argument makes this a session of another kind: it counts as live but not as
        // an SMTP session.
        SessionDouble other(Settings(25), 1);
        EXPECT_EQ(LiveSessionCount, 2);
        EXPECT_EQ(SmtpSessionCount, 1);
        EXPECT_EQ(smtp.SessionNumber(), 1);
        EXPECT_EQ(other.SessionNumber(), 2);
        link.exitAfterSend = false;
    }
    EXPECT_EQ(LiveSessionCount, 0);
    EXPECT_EQ(SmtpSessionCount, 0);
    MSG msg;
    // Both sessions are gone, but with exitAfterSend off their end must not ask the client to
    // exit.
    EXPECT_FALSE(PeekMessageA(&msg, pane, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    link.exitAfterSend = true;
    { SessionDouble smtp(Settings(25)); }
    ASSERT_TRUE(PeekMessageA(&msg, pane, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, CM_EXIT_CLIENT);
    // The exit command is posted once for the last SMTP session, not repeated.
    EXPECT_FALSE(PeekMessageA(&msg, pane, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    // The link and the window handle are registered globally, so they are cleared before the
    // objects behind them go away.
    SetMainPaneLink(nullptr);
    SetWorkingWindowHandle(nullptr);
    DestroyWindow(pane);
}

}  // namespace

namespace {

TEST(SessionSettingsFromStore, TheRegisteredStoreGivesServerPortAndBudgets) {
    EXPECT_EQ(CurrentSessionSettings().connectSeconds, 30);  // defaults while no store is registered
    testenv::TempDir dir;
    const std::string ini = dir.File("Tolvane.ini");
    WritePrivateProfileStringA("MailServer", "Server", "mx.example", ini.c_str());
    WritePrivateProfileStringA("Ports", "SmtpOut", "2525", ini.c_str());
    WritePrivateProfileStringA("Timeouts", "Tcp", "2", ini.c_str());
    WritePrivateProfileStringA("Timeouts", "Connect", "7", ini.c_str());
    WritePrivateProfileStringA("Timeouts", "Protocol", "9", ini.c_str());
    // Built after the values are written, so they are there whenever the store reads the file.
    SettingsStore store(ini.c_str());
    SettingsStore::SetInstance(&store);
    const SessionSettings s = CurrentSessionSettings();
    // Unregistered before the checks and before the local store is destroyed, so the global
    // pointer never outlives it.
    SettingsStore::SetInstance(nullptr);
    EXPECT_EQ(s.server, "mx.example");
    EXPECT_EQ(s.port, 2525);
    // The three budgets differ from each other and from the default of 30, so a mixed-up key or a
    // value that was not read would show.
    EXPECT_EQ(s.idleMinutes, 2);
    EXPECT_EQ(s.connectSeconds, 7);
    EXPECT_EQ(s.protocolSeconds, 9);
}

}  // namespace
