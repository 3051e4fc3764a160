// The Schannel channel on its own, driven over a blocking socket to exim after STARTTLS: the
// handshake with the certificate check, sealed commands, replies opened from records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KVClient/transport/SchannelChannel_win.h"
#include "Peer.h"

namespace {

class TlsChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        ASSERT_TRUE(InitSecurityProvider());
        ASSERT_TRUE(IsTlsAvailable());
        ASSERT_TRUE(peer::TrustTestCa());
    }
    void TearDown() override {
        if (s_ != INVALID_SOCKET)
            closesocket(s_);
        WSACleanup();
    }

    // Plain greeting, EHLO and STARTTLS; the handshake follows.
    void StartTls(int port) {
        s_ = peer::Connect(port);
        ASSERT_NE(s_, INVALID_SOCKET);
        ASSERT_EQ(peer::ReadReply(s_).substr(0, 4), "220 ");
        peer::SendAll(s_, "EHLO client.test\r\n");
        ASSERT_NE(peer::ReadReply(s_).find("STARTTLS"), std::string::npos);
        peer::SendAll(s_, "STARTTLS\r\n");
        ASSERT_EQ(peer::ReadReply(s_).substr(0, 4), "220 ");
    }

    // Runs the handshake to its end; the result is the last step.
    TlsChannel::Step Handshake(SchannelChannel& channel) {
        std::string out;
        TlsChannel::Step step = channel.Start(out);
        for (int round = 0; round < 50 && step == TlsChannel::Step::InProgress; ++round) {
            peer::SendAll(s_, out);
            out.clear();
            char buffer[4096];
            const int n = recv(s_, buffer, sizeof buffer, 0);
            if (n <= 0)
                return TlsChannel::Step::Failed;
            step = channel.Receive(buffer, static_cast<size_t>(n), out, plain_);
        }
        peer::SendAll(s_, out);
        return step;
    }

    // Sends a sealed command and opens records until a final reply line has arrived.
    std::string Command(SchannelChannel& channel, const std::string& command) {
        std::string record, out;
        EXPECT_TRUE(channel.Seal(command.data(), command.size(), record));
        peer::SendAll(s_, record);
        std::string reply = plain_;
        plain_.clear();
        for (int round = 0; round < 50; ++round) {
            const size_t last = reply.rfind('\n', reply.size() >= 2 ? reply.size() - 2 : 0);
            const size_t start = last == std::string::npos ? 0 : last + 1;
            if (!reply.empty() && reply.back() == '\n' && reply.size() - start > 4 && reply[start + 3] == ' ')
                break;
            char buffer[1024];  // small reads: records arrive in chunks
            const int n = recv(s_, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            if (channel.Receive(buffer, static_cast<size_t>(n), out, reply) == TlsChannel::Step::Failed)
                break;
        }
        return reply;
    }

    SOCKET s_ = INVALID_SOCKET;
    std::string plain_;
    std::vector<std::string> log_;
    SchannelChannel::Log Logger() {
        return [this](const std::string& line) { log_.push_back(line); };
    }
};

TEST_F(TlsChannelTest, HandshakeSealAndOpenWithATrustedServer) {
    StartTls(peer::PlainPort());
    SchannelChannel channel("localhost", Logger());
    ASSERT_EQ(Handshake(channel), TlsChannel::Step::Established);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0].rfind("SSL negotiation successful", 0), 0u) << log_[0];
    // After STARTTLS the server forgets what it said before: a fresh EHLO lists AUTH, no STARTTLS.
    const std::string ehlo = Command(channel, "EHLO client.test\r\n");
    EXPECT_NE(ehlo.find("250-AUTH CRAM-MD5 LOGIN\r\n"), std::string::npos) << ehlo;
    EXPECT_EQ(ehlo.find("STARTTLS"), std::string::npos) << ehlo;
    // A command longer than one record still arrives whole.
    const std::string noop = "NOOP " + std::string(9000, 'x') + "\r\n";
    EXPECT_EQ(Command(channel, noop).substr(0, 4), "250 ");
    EXPECT_EQ(Command(channel, "QUIT\r\n").substr(0, 4), "221 ");
}

// Every kind of certificate that does not prove the server, each made at test time (peer/certs.sh);
// the status is the policy's error for the fault.
TEST_F(TlsChannelTest, CertificatesThatDoNotProveTheServerAreRefused) {
    struct Case {
        const char* certificate;
        const char* server;
        const char* status;
    };
    const Case cases[] = {
        {"untrusted", "localhost", "0x800b0109"},        // self-signed
        {"unknown-nochain", "localhost", "0x800b0109"},  // unknown issuer, its certificate not sent
        {"unknown-chain", "localhost", "0x800b0109"},    // unknown issuer, sent along
        {"expired", "localhost", "0x800b0101"},
        {"notyet", "localhost", "0x800b0101"},
        {"wrongusage", "localhost", "0x800b0110"},       // for client authentication only
        {"wrongname", "localhost", "0x800b010f"},
        {"server", "127.0.0.1", "0x800b010f"},           // an address instead of the certified name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.certificate) + " as " + c.server);
        log_.clear();
        plain_.clear();
        StartTls(peer::CertificatePort(c.certificate));
        SchannelChannel channel(c.server, Logger());
        EXPECT_EQ(Handshake(channel), TlsChannel::Step::Failed);
        EXPECT_FALSE(channel.IsEstablished());
        ASSERT_EQ(log_.size(), 1u);
        EXPECT_EQ(log_[0], std::string("SSL negotation failed, error code ") + c.status);
        std::string record;
        EXPECT_FALSE(channel.Seal("QUIT\r\n", 6, record));
        closesocket(s_);
        s_ = INVALID_SOCKET;
    }
}

}  // namespace
