// The session's TLS seam with a toy channel: a one-line handshake and records of a length and
// XOR-masked bytes. The server side speaks the same on a loopback thread.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "KVClient/transport/SocketManager.h"
#include "Loopback.h"
#include "SessionDouble.h"
#include "TransferModel.h"
#include "support/TestEnv.h"

namespace {

// A record is "R", six decimal digits for the length, then each byte XORed with 0x5A. "250
// inside\r\n" is 12 bytes, so its record starts "R000012" and takes 19 bytes. The header's six
// digits and terminator just fill head, which limits plain to 999999 bytes.
std::string Seal(const std::string& plain) {
    char head[8];
    std::snprintf(head, sizeof head, "R%06zu", plain.size());
    std::string record = head;
    for (char c : plain)
        record += static_cast<char>(c ^ 0x5A);
    return record;
}

// Takes every whole record from the front of data; false when a record is malformed.
bool Open(std::string& data, std::string& plain) {
    // Seven bytes are the full header. A shorter rest stays in data until more arrives, and that
    // counts as success.
    while (data.size() >= 7) {
        if (data[0] != 'R')
            return false;
        const size_t length = std::stoul(data.substr(1, 6));
        // The header is here but not the whole body, so nothing is erased and the next call parses
        // this record again.
        if (data.size() < 7 + length)
            break;
        for (size_t i = 0; i < length; ++i)
            plain += static_cast<char>(data[7 + i] ^ 0x5A);
        data.erase(0, 7 + length);
    }
    return true;
}

class ToyChannel : public TlsChannel {
public:
    Step Start(std::string& out) override {
        out += "HELLO\n";
        return Step::InProgress;
    }
    Step Receive(const char* data, size_t length, std::string&, std::string& plain) override {
        input_.append(data, length);
        if (!established_) {
            // "WELCOME\n" is 8 bytes and may come in pieces, so no verdict is given before 8 have
            // been collected.
            if (input_.size() < 8)
                return Step::InProgress;
            if (input_.compare(0, 8, "WELCOME\n") != 0)
                return Step::Failed;
            // Only the answer is removed. Bytes that came after it stay in input_ and are opened
            // below in the same call, since no further data may arrive to trigger another.
            input_.erase(0, 8);
            established_ = true;
        }
        return Open(input_, plain) ? Step::Established : Step::Failed;
    }
    bool IsEstablished() const override { return established_; }
    bool Seal(const char* data, size_t length, std::string& out) override {
        // The leading :: is needed because this member hides the free function of the same name.
        out += ::Seal(std::string(data, length));
        return true;
    }
    void Shutdown(std::string& out) override { out += "BYE\n"; }

private:
    std::string input_;
    bool established_ = false;
};

// Server side: reads records until the plain text ends with tail.
std::string ReadSealed(SOCKET c, std::string& pending, const std::string& tail) {
    std::string plain;
    char buffer[65536];
    while (plain.size() < tail.size() || plain.compare(plain.size() - tail.size(), tail.size(), tail) != 0) {
        if (!Open(pending, plain))
            return plain;
        // Checked again before recv, which would otherwise block: the peer sends nothing more
        // until it is answered.
        if (plain.size() >= tail.size() && plain.compare(plain.size() - tail.size(), tail.size(), tail) == 0)
            break;
        const int n = recv(c, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        pending.append(buffer, static_cast<size_t>(n));
    }
    return plain;
}

struct TlsSeam : ::testing::Test {
    SessionSettings Settings(unsigned short port) {
        SessionSettings s;
        s.server = "127.0.0.1";
        s.port = port;
        return s;
    }
    // As a fixture member it is built before the test body and outlives the sessions and servers
    // declared there.
    SocketManager winsock{1, 1, true};
};

TEST_F(TlsSeam, HandshakeRepliesAndUploadGoThroughTheChannel) {
    testenv::TempDir dir;
    const std::string path = dir.File("FXG000000003.MSG");
    std::string data;
    for (int i = 0; i < 20000; ++i)
        data += (i % 7 == 0 ? ".line " : "line ") + std::to_string(i) + "\r\n";
    ASSERT_TRUE(testenv::WriteFileBytes(path, data));

    std::string uploaded, afterClose;
    loopback::Server server([&](SOCKET c) {
        loopback::SendText(c, "220 plain greeting\r\n");
        loopback::ReadUntil(c, "HELLO\n");
        // The handshake's answer and the first record arrive together.
        loopback::SendText(c, "WELCOME\n" + Seal("250 inside\r\n"));
        std::string pending;
        ReadSealed(c, pending, "DATA\r\n");
        loopback::SendText(c, Seal("354 go\r\n"));
        // No line of the data is a lone dot, so this tail can only match the real terminator.
        uploaded = ReadSealed(c, pending, "\r\n.\r\n");
        loopback::SendText(c, Seal("250 queued\r\n"));
        afterClose = loopback::ReadAll(c);
    });

    SessionDouble s(Settings(server.Port()));
    s.tlsFactory = [] { return std::make_unique<ToyChannel>(); };
    // The replies drive the dialogue: each one triggers the next client step. A failed ASSERT
    // leaves only this lambda, not the test.
    s.onReply = [&](const std::string& line) {
        if (line.rfind("220", 0) == 0) {
            ASSERT_TRUE(s.ResetTls());
            ASSERT_TRUE(s.TlsHandshakeStep());
            EXPECT_EQ(s.SendLine("EHLO early\r\n"), TcpSession::kNothingSent);  // not before the handshake
        } else if (line == "250 inside") {
            s.SendLine("DATA\r\n");
        } else if (line.rfind("354", 0) == 0) {
            ASSERT_TRUE(s.BeginUpload(path.c_str()));
        } else if (line == "250 queued") {
            s.Finish();
        }
    };
    s.Connect("127.0.0.1", kSessionKindSmtp, server.Port());
    ASSERT_TRUE(loopback::PumpUntil([&] { return s.ends > 0; }));
    EXPECT_EQ(s.tlsEstablished, 1);
    EXPECT_EQ(s.replies, (std::vector<std::string>{"220 plain greeting", "250 inside", "354 go", "250 queued"}));
    EXPECT_TRUE(s.Logged("Transfer Complete."));

    s.ShutdownTls();  // the close-notify goes out before the socket closes
    s.CloseSocket();
    s.TlsOff();
    EXPECT_FALSE(s.IsTlsOn());
    // The server thread writes uploaded and afterClose, so they may be read only after the join.
    server.Join();
    EXPECT_TRUE(uploaded == Stuffed(data));
    EXPECT_EQ(afterClose, "BYE\n");
}

TEST_F(TlsSeam, FailedHandshakeEndsTheSession) {
    loopback::Server server([](SOCKET c) {
        loopback::SendText(c, "220 plain greeting\r\n");
        loopback::ReadUntil(c, "HELLO\n");
        // Also 8 bytes, just enough for the channel to compare and return Failed instead of
        // waiting for more.
        loopback::SendText(c, "REFUSED\n");
        loopback::ReadAll(c);
    });
    SessionDouble s(Settings(server.Port()));
    s.tlsFactory = [] { return std::make_unique<ToyChannel>(); };
    s.onReply = [&](const std::string&) {
        s.ResetTls();
        s.TlsHandshakeStep();
    };
    s.Connect("127.0.0.1", kSessionKindSmtp, server.Port());
    ASSERT_TRUE(loopback::PumpUntil([&] { return s.ends > 0; }));
    EXPECT_EQ(s.ends, 1);
    EXPECT_EQ(s.tlsEstablished, 0);
    s.CloseSocket();
}

TEST_F(TlsSeam, NoChannelMeansNoTls) {
    // tlsFactory is left unset and nothing connects, so the port number has no effect here.
    SessionDouble s(Settings(25));
    EXPECT_FALSE(s.CanStartTls());
    EXPECT_FALSE(s.ResetTls());
    EXPECT_FALSE(s.IsTlsOn());
}

}  // namespace
