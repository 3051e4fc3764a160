// Whole SMTP runs over queued messages built by the message builders: against exim (plain,
// STARTTLS, TLS on connect, CRAM-MD5 and LOGIN, refusals) and the scripted servers (replies exim
// never gives).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>
#include <string>
#include <vector>

#include "KVClient/foundation/Base64.h"
#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/NumberedFile.h"
#include "KVClient/foundation/TimeManager.h"
#include "KVClient/res/resource.h"
#include "KVClient/transport/MainPaneLink.h"
#include "KVClient/transport/SecurityProvider_win.h"
#include "KVClient/transport/SmtpWnd.h"
#include "Peer.h"
#include "SmtpDouble.h"
#include "messages/SubmissionFixture.h"
#include "support/PaneLinkDouble.h"
#include "support/TestWindow.h"

namespace {

// Also notes how deep the stack is at each notice: a run that started each message from the end
// of the one before would open each notice deeper than the last.
class DepthNotingLink : public testenv::PaneLinkDouble {
public:
    void OpenDeliveryNotice(const char* file, const char* text, const char* caption) override {
        depths.push_back(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
        PaneLinkDouble::OpenDeliveryNotice(file, text, caption);
    }
    std::vector<uintptr_t> depths;
};

class SmtpDelivery : public SubmissionFixture {
protected:
    void SetUp() override {
        SubmissionFixture::SetUp();
        WSADATA data;
        WSAStartup(MAKEWORD(1, 1), &data);
        ASSERT_TRUE(InitSecurityProvider());
        ASSERT_TRUE(peer::TrustTestCa());
        Put("MailServer", "Server", "localhost");
        Put("Domain", "HeloDomainName", "client.test");
        Put("FaxParms", "RequireAUTH", "Yes");
        Put("FaxParms", "VerifyTransfer", "No");
        Put("Timeouts", "Connect", "10");
        Put("Timeouts", "Protocol", "10");
        store_->SetAuthLogon(peer::kUser);
        store_->SetAuthPassword(peer::kPassword);
        UsePort(peer::PlainPort());
    }
    void TearDown() override {
        WSACleanup();
        SubmissionFixture::TearDown();
    }

    void UsePort(int port) { Put("Ports", "SmtpOut", std::to_string(port).c_str()); }

    // A fax request for the fax server at address (its one delivery address); returns its path.
    std::string QueueFax(const std::string& address, const char* subject = "Figures") {
        Put("Domain", "PellinorAddress", address.c_str());
        const std::vector<std::string> before = QueuedMessages();
        ComposeRecords r;
        r.parameters.Recipients.AddString("0312345678, \"Ann\", \"A Co\"");
        strcpy(r.parameters.Subject, subject);
        EXPECT_TRUE(r.Build());
        return NewMessage(before);
    }
    // A scan sent by e-mail to each address: one delivery address each.
    std::string QueueEmail(const std::vector<std::string>& addresses) {
        const std::vector<std::string> before = QueuedMessages();
        ComposeRecords r;
        for (const std::string& a : addresses)
            r.parameters.Recipients.AddString(("Email: " + a).c_str());
        const std::string scan = MakeFile(dir_.File("KVXscan.tif"), 3000);
        EXPECT_TRUE(r.Build(addresses.front().c_str(), scan.c_str()));
        return NewMessage(before);
    }
    // Small queued files FXG000000001.MSG and on, each naming the delivery address (none when empty).
    std::vector<std::string> QueueMany(int count, const std::string& deliverTo) {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "FXG%09d.MSG", i + 1);
            paths.push_back(queue_ + name);
            const std::string to = deliverTo.empty() ? std::string() : "X-Pellinor-Deliver-To: " + deliverTo + "\r\n";
            EXPECT_TRUE(testenv::WriteFileBytes(paths.back(), "From: taro@example.com\r\n" + to + "Subject: " +
                                                                  std::to_string(i) + "\r\n\r\nbody\r\n"));
        }
        return paths;
    }
    // Every file still in the queue folder, and no lock file beside any.
    void ExpectAllQueuedAndUnlocked(const std::vector<std::string>& paths) {
        size_t missing = 0;
        for (const std::string& p : paths)
            missing += !FileExists(p.c_str());
        EXPECT_EQ(missing, 0u);
        EXPECT_EQ(QueueFiles("*.MSG").size(), paths.size());
        EXPECT_EQ(QueueFiles("*.LCK"), std::vector<std::string>{});
    }
    size_t LinesStarting(const std::string& start) const {
        size_t n = 0;
        if (session_)
            for (const std::string& t : session_->texts)
                n += t.rfind(start, 0) == 0;
        return n;
    }

    std::string NewMessage(const std::vector<std::string>& before) {
        for (const std::string& name : QueuedMessages())
            if (std::find(before.begin(), before.end(), name) == before.end())
                return queue_ + name;
        ADD_FAILURE() << "no message was queued";
        return {};
    }

    // Runs the session over the queued paths.
    void Deliver(std::vector<std::string> paths) {
        for (const std::string& p : paths)
            link_.queue.push_back(p);
        session_ = std::make_unique<SmtpDouble>(ReadSessionSettings(*store_));
        ASSERT_TRUE(session_->Run()) << Transcript();
    }

    std::string Transcript() const {
        std::string all;
        if (session_)
            for (const std::string& t : session_->texts)
                all += t + "\n";
        return all;
    }

    // The message arrived whole: exim's own header lines, then the file as it was queued (the
    // transfer's terminator adds the empty last line).
    void ExpectArrived(const std::string& file, const std::string& address, const char* auth, bool tls) {
        const std::vector<std::string> delivered = peer::Delivered(address);
        ASSERT_EQ(delivered.size(), 1u) << address << "\n" << Transcript();
        const std::string got = testenv::ReadFileBytes(delivered[0]);
        ASSERT_GE(got.size(), file.size() + 2);
        const std::string tail = got.substr(got.size() - file.size() - 2);
        const std::string expected = file + "\r\n";
        size_t differ = 0;
        while (differ < tail.size() && tail[differ] == expected[differ])
            ++differ;
        EXPECT_EQ(differ, tail.size()) << "the delivered message differs from the queued file here:\n"
                                       << expected.substr(differ > 200 ? differ - 200 : 0, 400) << "\n---- got:\n"
                                       << got.substr(got.size() - tail.size() + (differ > 200 ? differ - 200 : 0), 400);
        EXPECT_EQ(peer::Header(delivered[0], "X-Peer-Auth"), auth);
        EXPECT_EQ(peer::Header(delivered[0], "X-Peer-Tls") != "none", tls) << peer::Header(delivered[0], "X-Peer-Tls");
    }

    void ExpectRemoved(const std::string& path) {
        EXPECT_FALSE(FileExists(path.c_str())) << path;
        EXPECT_FALSE(FileExists(LockFileName(path.c_str()).c_str()));
    }
    // Still queued for the next try, its lock removed, and the notice shown for it.
    void ExpectKeptWithNotice(const std::string& path) {
        EXPECT_TRUE(FileExists(path.c_str()));
        EXPECT_FALSE(FileExists(LockFileName(path.c_str()).c_str()));
        ASSERT_EQ(link_.notices.size(), 1u) << Transcript();
        EXPECT_EQ(link_.notices[0].file, path);
        EXPECT_TRUE(session_->LoggedStart("SMTP session abnormally terminated")) << Transcript();
    }

    void DeliverOne(const std::string& address, bool login, bool tls);

    // The test's address for the name: new in every run, since exim's maildir outlives a run and a
    // second start of a test must not find the first start's delivery.
    std::string At(const std::string& name) {
        auto [at, added] = addresses_.try_emplace(name);
        if (added)
            at->second = peer::UniqueAddress(name);
        return at->second;
    }
    std::map<std::string, std::string> addresses_;

    DepthNotingLink link_;
    std::unique_ptr<SmtpDouble> session_;
};

// One message for the address over the configured port; checks what arrived and the transcript.
void SmtpDelivery::DeliverOne(const std::string& address, bool login, bool tls) {
    Put("Domain", "HeloDomainName", login ? "login-only.client.test" : "client.test");
    const std::string path = QueueFax(address);
    const std::string file = testenv::ReadFileBytes(path);
    Deliver({path});
    ExpectArrived(file, address, login ? "login faxuser" : "cram faxuser", tls);
    ExpectRemoved(path);
    EXPECT_TRUE(link_.notices.empty());
    EXPECT_EQ(session_->LoggedStart("SSL negotiation successful"), tls) << Transcript();
    EXPECT_TRUE(session_->LoggedStart("SMTP session successful")) << Transcript();
    EXPECT_TRUE(session_->Logged(login ? "AUTH LOGIN" : "AUTH CRAM-MD5")) << Transcript();
    EXPECT_TRUE(session_->LoggedStart("MAIL From:<taro@example.com>")) << "the sender record's address\n" << Transcript();
}

TEST_F(SmtpDelivery, PlainAndStartTlsWithEitherMechanism) {
    for (const bool startTls : {true, false}) {
        Put("MailServer", "SSLSendWithSTARTTLS", startTls ? "Yes" : "No");
        for (const bool login : {false, true}) {
            SCOPED_TRACE(std::string(login ? "LOGIN" : "CRAM-MD5") + (startTls ? ", STARTTLS" : ", plain"));
            DeliverOne(At(std::string(login ? "login" : "cram") + (startTls ? "-starttls" : "-plain")), login,
                       startTls);
        }
    }
}

TEST_F(SmtpDelivery, ImplicitTlsOnPort465WithEitherMechanism) {
    peer::Port465 port;
    ASSERT_TRUE(port.Ready());
    UsePort(465);
    for (const bool login : {false, true}) {
        SCOPED_TRACE(login ? "LOGIN" : "CRAM-MD5");
        DeliverOne(At(std::string(login ? "login" : "cram") + "-465"), login, true);
    }
}

TEST_F(SmtpDelivery, OneRcptPerDeliveryAddressInFileOrder) {
    const std::vector<std::string> addresses = {At("first"), At("second"), At("third")};
    const std::string path = QueueEmail(addresses);
    const std::string file = testenv::ReadFileBytes(path);
    Deliver({path});
    ExpectArrived(file, At("first"), "cram faxuser", true);
    // The RCPT commands follow the delivery lines of the file.
    std::vector<std::string> expected;
    for (size_t at = 0; (at = file.find("X-Pellinor-Deliver-To: ", at)) != std::string::npos;) {
        at += std::strlen("X-Pellinor-Deliver-To: ");
        expected.push_back("RCPT To:<" + file.substr(at, file.find("\r\n", at) - at) + ">");
    }
    ASSERT_EQ(expected.size(), 3u);
    std::vector<std::string> rcpts;
    for (const std::string& t : session_->texts)
        if (t.rfind("RCPT To:", 0) == 0)
            rcpts.push_back(t);
    EXPECT_EQ(rcpts, expected);
    ExpectRemoved(path);
}

TEST_F(SmtpDelivery, RequireAuthNoSendsNoAuth) {
    Put("FaxParms", "RequireAUTH", "No");
    const std::string path = QueueFax(At("noauth"));
    const std::string file = testenv::ReadFileBytes(path);
    Deliver({path});
    ExpectArrived(file, At("noauth"), "none", true);
    for (const std::string& t : session_->texts)
        EXPECT_NE(t.rfind("AUTH", 0), 0u) << t;
}

TEST_F(SmtpDelivery, WrongPasswordKeepsTheFileAndNeverShowsThePassword) {
    Put("Domain", "HeloDomainName", "login-only.client.test");
    store_->SetAuthPassword("not-the-password");
    const std::string path = QueueFax(At("wrongpass"));
    Deliver({path});
    ExpectKeptWithNotice(path);
    EXPECT_TRUE(session_->LoggedStart("535 ")) << Transcript();
    char secret[64] = "not-the-password";
    Base64EncodeInPlace(secret, std::strlen(secret));
    EXPECT_EQ(Transcript().find(secret), std::string::npos) << Transcript();
    EXPECT_EQ(link_.notices[0].text.find(secret), std::string::npos);
    EXPECT_NE(link_.notices[0].text.find("  ... 535 "), std::string::npos) << link_.notices[0].text;
    EXPECT_TRUE(peer::Delivered(At("wrongpass"), 0).empty());
}

TEST_F(SmtpDelivery, CertificatesThatDoNotProveTheServerEndTheSession) {
    struct Case {
        const char* certificate;
        const char* line;
    };
    const Case cases[] = {
        {"untrusted", "SSL negotation failed, error code 0x800b0109"},
        {"unknown-nochain", "SSL negotation failed, error code 0x800b0109"},
        {"unknown-chain", "SSL negotation failed, error code 0x800b0109"},
        {"expired", "SSL negotation failed, error code 0x800b0101"},
        {"notyet", "SSL negotation failed, error code 0x800b0101"},
        {"wrongusage", "SSL negotation failed, error code 0x800b0110"},
        {"wrongname", "SSL negotation failed, error code 0x800b010f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.certificate);
        link_.notices.clear();
        UsePort(peer::CertificatePort(c.certificate));
        const std::string address = At(std::string("cert-") + c.certificate);
        const std::string path = QueueFax(address);
        Deliver({path});
        ExpectKeptWithNotice(path);
        EXPECT_TRUE(session_->Logged(c.line)) << Transcript();
        EXPECT_FALSE(session_->LoggedStart("AUTH")) << Transcript();
        EXPECT_FALSE(session_->LoggedStart("MAIL From")) << Transcript();
        EXPECT_TRUE(peer::Delivered(address, 0).empty());
        DeleteFileA(path.c_str());
    }
}

TEST_F(SmtpDelivery, ScriptedReplies) {
    struct Case {
        const char* scenario;
        bool delivered;
        std::vector<std::string> lines;  // transcript lines that must appear
    };
    const Case cases[] = {
        {"ehlo500", true, {"500 EHLO not understood", "HELO client.test"}},
        {"ehlo500helo500", false, {"HELO client.test", "500 HELO not understood either", "QUIT"}},
        {"data250", false, {"DATA", "250 ok", "503 Unexpected command or sequence of commands."}},
        {"dropdata", false, {"354 go on"}},
        {"quitclose", true, {"250 accepted", "QUIT"}},
        {"silent", false, {"3 second wait for protocol timeout exceeded."}},
        // An over-long reply is a failed session like any other, in plain text and through TLS.
        {"longreply", false, {"Receive buffer overrun!  Aborting session!"}},
        {"longtls", false, {"SSL negotiation successful", "Receive buffer error, aborting.  Message cannot be delivered."}},
        {"manylines", false, {"The server's reply has too many lines: the session ends.", "QUIT"}},
    };
    Put("Timeouts", "Protocol", "3");
    Put("FaxParms", "RequireAUTH", "No");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        link_.notices.clear();
        UsePort(peer::ScriptedPort(c.scenario));
        const std::string path = QueueFax(std::string(c.scenario) + "@scripted.test");
        Deliver({path});
        for (const std::string& line : c.lines)
            EXPECT_TRUE(session_->Logged(line) || session_->LoggedStart(line)) << line << "\n" << Transcript();
        if (c.delivered) {
            ExpectRemoved(path);
            EXPECT_TRUE(link_.notices.empty());
        } else {
            ExpectKeptWithNotice(path);
            DeleteFileA(path.c_str());
        }
    }
}

// A server that answers the mechanism's last step with yet another challenge does not hold the
// session: it ends as a failure after one answer to each step.
TEST_F(SmtpDelivery, AChallengeAfterTheLastAuthStepEndsTheSession) {
    struct Case {
        const char* mechanism;
        const char* heloDomain;
        size_t answers;  // lines the client sends to challenges
    };
    const Case cases[] = {{"CRAM-MD5", "client.test", 1}, {"LOGIN", "login.client.test", 2}};
    Put("MailServer", "SSLSendWithSTARTTLS", "No");
    UsePort(peer::ScriptedPort("auth334"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mechanism);
        link_.notices.clear();
        Put("Domain", "HeloDomainName", c.heloDomain);
        const std::string path = QueueFax(std::string("auth334@scripted.test"));
        Deliver({path});
        EXPECT_TRUE(session_->LoggedStart(std::string("AUTH ") + c.mechanism)) << Transcript();
        size_t challenges = 0;
        for (const std::string& t : session_->texts)
            challenges += t.rfind("334 ", 0) == 0;
        EXPECT_EQ(challenges, c.answers + 1) << Transcript();
        EXPECT_TRUE(session_->LoggedStart("The server asked for more after the last AUTH step")) << Transcript();
        ExpectKeptWithNotice(path);
        DeleteFileA(path.c_str());
    }
}

// With STARTTLS wanted, neither the password nor the message goes in plain text: a refused
// STARTTLS ends the session, LOGIN is not used without TLS, and a server that has no TLS 1.2 is
// not talked to.
TEST_F(SmtpDelivery, NothingGoesInPlainTextWhenTlsWasWanted) {
    struct Case {
        const char* scenario;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"starttls454", {"STARTTLS", "454 TLS not available now", "STARTTLS was refused: the session ends"}},
        {"loginonly", {"250 AUTH LOGIN", "STARTTLS was not offered: AUTH LOGIN would send the password"}},
        {"tls11", {"STARTTLS", "220 go ahead", "SSL negotation failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        link_.notices.clear();
        UsePort(peer::ScriptedPort(c.scenario));
        const std::string path = QueueFax(std::string(c.scenario) + "@scripted.test");
        Deliver({path});
        for (const std::string& line : c.lines)
            EXPECT_TRUE(session_->LoggedStart(line)) << line << "\n" << Transcript();
        EXPECT_FALSE(session_->LoggedStart("AUTH")) << Transcript();
        EXPECT_FALSE(session_->LoggedStart("MAIL From")) << Transcript();
        EXPECT_FALSE(session_->protocol.Dialogue().HoldsPassword());
        ExpectKeptWithNotice(path);
        DeleteFileA(path.c_str());
    }
}

TEST_F(SmtpDelivery, PlainTextAfterStartTlsIsNotTakenAsTheServersReply) {
    Put("FaxParms", "RequireAUTH", "No");
    UsePort(peer::ScriptedPort("injection"));
    const std::string path = QueueFax("injection@scripted.test");
    Deliver({path});
    EXPECT_TRUE(session_->LoggedStart("SSL negotiation successful")) << Transcript();
    EXPECT_FALSE(session_->Logged("250 injected before TLS")) << Transcript();
    ExpectRemoved(path);
    EXPECT_TRUE(link_.notices.empty()) << Transcript();
}

TEST_F(SmtpDelivery, AFailedFirstFileDoesNotStopTheSecond) {
    // The first message names no delivery address.
    const std::string first = QueueFax(At("unused"));
    std::string text = testenv::ReadFileBytes(first);
    const size_t line = text.find("X-Pellinor-Deliver-To:");
    ASSERT_NE(line, std::string::npos);
    text.erase(line, text.find("\r\n", line) + 2 - line);
    ASSERT_TRUE(testenv::WriteFileBytes(first, text));
    const std::string second = QueueFax(At("second-of-two"));
    const std::string secondText = testenv::ReadFileBytes(second);
    Deliver({first, second});
    ASSERT_EQ(link_.notices.size(), 1u) << Transcript();
    EXPECT_EQ(link_.notices[0].file, first);
    EXPECT_NE(link_.notices[0].text.find("No delivery address"), std::string::npos) << link_.notices[0].text;
    EXPECT_TRUE(FileExists(first.c_str()));
    ExpectArrived(secondText, At("second-of-two"), "cram faxuser", true);
    ExpectRemoved(second);
    EXPECT_TRUE(link_.queue.empty());
}

// Each message's end counts its own bytes: of two messages whose recipient is refused, the second
// tells the 65 bytes of its own dialogue as the first does (the scripted server's greeting "220
// scripted ESMTP", 20 bytes with its line end, "250 scripted" 14, "250 ok" 8 and "550 recipient
// refused" 23), not the first message's bytes as well.
TEST_F(SmtpDelivery, EachMessageCountsItsOwnBytes) {
    UsePort(peer::ScriptedPort("rcpt550"));
    const std::vector<std::string> paths = QueueMany(2, "refused@scripted.test");
    Deliver(paths);
    ASSERT_EQ(link_.notices.size(), 2u) << Transcript();
    for (const auto& notice : link_.notices)
        EXPECT_NE(notice.text.find("SMTP session abnormally terminated, 65 bytes transferred!"), std::string::npos)
            << notice.text;
    ExpectAllQueuedAndUnlocked(paths);
    for (const std::string& p : paths)
        DeleteFileA(p.c_str());
}

// A queued file ending in "\r\n." loses that "." (the transfer's terminator follows it), also when
// its size is a multiple of the upload's read size.
TEST_F(SmtpDelivery, AFinalLoneDotIsDroppedWhateverTheFileSize) {
    int n = 0;
    for (const size_t size : {size_t{262143}, size_t{262144}, size_t{262145}, size_t{524288}}) {
        SCOPED_TRACE(size);
        const std::string address = At("final-dot-" + std::to_string(size));
        std::string text = "From: taro@example.com\r\nX-Pellinor-Deliver-To: " + address + "\r\nSubject: dot\r\n\r\n";
        while (text.size() + 78 + 3 <= size)
            text += std::string(76, 'b') + "\r\n";
        text += std::string(size - text.size() - 3, 'c') + "\r\n.";
        ASSERT_EQ(text.size(), size);
        char name[32];
        std::snprintf(name, sizeof name, "FXG%09d.MSG", ++n);
        const std::string path = queue_ + name;
        ASSERT_TRUE(testenv::WriteFileBytes(path, text));
        Deliver({path});
        ExpectArrived(text.substr(0, size - 1), address, "cram faxuser", true);
        ExpectRemoved(path);
    }
}

// Messages that each fail at once for a reason of their own (here: no delivery address, which
// needs no server) each end with their notice and the run goes on to the next, however many are
// queued: every message starts from the window's message loop, at the same stack depth, and the
// run closes with every file still queued.
TEST_F(SmtpDelivery, MessagesThatEachFailAtOnceGoOnAtTheSameStackDepth) {
    struct Case {
        const char* name;
        bool dialog;  // the session dialog, else the stand-in window
    };
    const Case cases[] = {{"stand-in window", false}, {"session dialog", true}};
    const std::vector<std::string> paths = QueueMany(300, "");
    // Were a server asked, this one would count it.
    Put("MailServer", "Server", "127.0.0.1");
    UsePort(peer::ScriptedPort("neverasked"));
    const int connections = peer::ScriptedConnections("neverasked");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link_.notices.clear();
        link_.depths.clear();
        link_.queue.assign(paths.begin(), paths.end());
        if (c.dialog) {
            SmtpWnd session(nullptr, IDD_TCP_HIDDEN);
            EXPECT_EQ(session.Execute(), IDOK);
        } else {
            session_ = std::make_unique<SmtpDouble>(ReadSessionSettings(*store_));
            ASSERT_TRUE(session_->Run());
        }
        ASSERT_EQ(link_.notices.size(), paths.size());
        for (size_t i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(link_.notices[i].file, paths[i]);
            EXPECT_NE(link_.notices[i].text.find("No delivery address in the message"), std::string::npos)
                << link_.notices[i].text;
        }
        const auto [low, high] = std::minmax_element(link_.depths.begin(), link_.depths.end());
        EXPECT_LT(*high - *low, 4096u) << "the stack grew by " << *high - *low << " bytes over the run";
        ExpectAllQueuedAndUnlocked(paths);
        EXPECT_TRUE(link_.queue.empty());
    }
    EXPECT_EQ(peer::ScriptedConnections("neverasked"), connections) << "no server is asked";
    for (const std::string& p : paths)
        DeleteFileA(p.c_str());
}

// A failure every queued message would meet in the same way (no server, no connection, no
// greeting, TLS or the certificate refused, AUTH refused, MAIL refused or unanswered, the server
// closing with 421 at any step) ends the run with its one notice after one connection attempt; the
// notice says how many other faxes wait for it; every file stays queued and none keeps a lock.
TEST_F(SmtpDelivery, AFailureEveryMessageWouldMeetEndsTheRunWithOneNotice) {
    struct Case {
        const char* name;
        const char* server;
        int port;
        const char* connectSeconds;
        const char* password;
        bool dialog;   // the session dialog, else the stand-in window
        bool counted;  // the connections are counted: the closing server's by its own count, the
                       // others by the client's EHLO name
    };
    const Case cases[] = {
        {"a server that closes at once", "localhost", peer::ScriptedPort("closeatonce"), "10", peer::kPassword, false,
         true},
        {"a server that closes at once, session dialog", "localhost", peer::ScriptedPort("closeatonce"), "10",
         peer::kPassword, true, true},
        {"a refused port", "127.0.0.1", peer::RefusedPort(), "10", peer::kPassword, false, false},
        {"a refused port, session dialog", "127.0.0.1", peer::RefusedPort(), "10", peer::kPassword, true, false},
        {"no such host", "nohost.invalid", peer::PlainPort(), "10", peer::kPassword, false, false},
        {"no server named", "", peer::PlainPort(), "10", peer::kPassword, false, false},
        {"no time to connect, session dialog", "127.0.0.1", peer::PlainPort(), "0", peer::kPassword, true, false},
        {"STARTTLS refused", "localhost", peer::ScriptedPort("starttls454"), "10", peer::kPassword, false, false},
        {"the certificate refused", "localhost", peer::UntrustedPort(), "10", peer::kPassword, false, false},
        {"AUTH refused", "localhost", peer::PlainPort(), "10", "not-the-password", false, false},
        {"MAIL refused: authentication required", "localhost", peer::ScriptedPort("mail530"), "10", peer::kPassword,
         false, true},
        {"MAIL answered by 421", "localhost", peer::ScriptedPort("mail421"), "10", peer::kPassword, false, true},
        {"MAIL answered by 421, session dialog", "localhost", peer::ScriptedPort("mail421"), "10", peer::kPassword,
         true, true},
        {"the connection dropped at MAIL", "localhost", peer::ScriptedPort("maildrop"), "10", peer::kPassword, false,
         true},
        {"MAIL refused after a second", "localhost", peer::ScriptedPort("mail550late"), "10", peer::kPassword, false,
         true},
        {"RCPT answered by 421", "localhost", peer::ScriptedPort("rcpt421"), "10", peer::kPassword, false, true},
    };
    const std::vector<std::string> paths = QueueMany(300, "fax@peer.test");
    // Under the notice's first line: "ほかに299件のFaxが送信を待っています。この通知を閉じると送信さ
    // れます。" in code page 932, then the transcript.
    const std::string waiting =
        "\r\n\x82\xd9\x82\xa9\x82\xc9" "299" "\x8c\x8f\x82\xcc" "Fax"
        "\x82\xaa\x91\x97\x90\x4d\x82\xf0\x91\xd2\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81\x42"
        "\x82\xb1\x82\xcc\x92\xca\x92\x6d\x82\xf0\x95\xc2\x82\xb6\x82\xe9\x82\xc6\x91\x97\x90\x4d"
        "\x82\xb3\x82\xea\x82\xdc\x82\xb7\x81\x42"
        "\r\n\r\n--Partial Session Transcript--\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put("MailServer", "Server", c.server);
        UsePort(c.port);
        Put("Timeouts", "Connect", c.connectSeconds);
        store_->SetAuthPassword(c.password);
        link_.notices.clear();
        link_.queue.assign(paths.begin(), paths.end());
        const bool closing = c.port == peer::ScriptedPort("closeatonce");
        const std::string counter = closing ? "closeatonce" : peer::CountedHeloName("every-message");
        Put("Domain", "HeloDomainName", counter.c_str());
        const int connections = peer::ScriptedConnections(counter);
        if (c.dialog) {
            session_.reset();
            SmtpWnd session(nullptr, IDD_TCP_HIDDEN);
            EXPECT_EQ(session.Execute(), IDOK);
        } else {
            session_ = std::make_unique<SmtpDouble>(ReadSessionSettings(*store_));
            ASSERT_TRUE(session_->Run());
            EXPECT_EQ(LinesStarting("Parsing message"), 1u);
            EXPECT_LE(LinesStarting("Attempting TCP connection"), 1u);
        }
        EXPECT_EQ(link_.notices.size(), 1u);
        if (!link_.notices.empty()) {
            EXPECT_EQ(link_.notices[0].file, paths[0]);
            const std::string& text = link_.notices[0].text;
            EXPECT_NE(text.find(waiting), std::string::npos) << text;
        }
        if (c.counted) {
            EXPECT_EQ(peer::ScriptedConnections(counter) - connections, 1);
        }
        ExpectAllQueuedAndUnlocked(paths);
    }
    for (const std::string& p : paths)
        DeleteFileA(p.c_str());
}

// A stored AUTH password that this computer cannot read (protected on another one) is not replaced
// by an empty one: AUTH is not tried, and the run ends once with every fax kept. The working window
// has already told the user which setting to enter again.
TEST_F(SmtpDelivery, AnAuthPasswordThatCannotBeReadHereIsNotTriedAndEndsTheRun) {
    Put("FaxParms", "AUTHPassword", "*P2*AQAAANCMnd8BFdERjHoAwE/Cl+sBAAAAbm90IGhlcmU=");
    const std::vector<std::string> paths = QueueMany(50, At("unreadable"));
    Deliver(paths);
    EXPECT_EQ(LinesStarting("AUTH"), 0u) << Transcript();
    EXPECT_EQ(LinesStarting("MAIL From"), 0u) << Transcript();
    EXPECT_TRUE(session_->LoggedStart("The stored AUTH logon or password cannot be read here")) << Transcript();
    EXPECT_EQ(LinesStarting("Parsing message"), 1u) << Transcript();
    ASSERT_EQ(link_.notices.size(), 1u) << Transcript();
    EXPECT_EQ(link_.notices[0].file, paths[0]);
    EXPECT_NE(link_.notices[0].text.find("cannot be read here"), std::string::npos) << link_.notices[0].text;
    ExpectAllQueuedAndUnlocked(paths);
    EXPECT_TRUE(peer::Delivered(At("unreadable"), 0).empty());
}

TEST_F(SmtpDelivery, AFileAnotherProcessHoldsIsSkipped) {
    const std::string held = QueueFax(At("held"));
    ASSERT_TRUE(CreateLockFile(held.c_str()));
    const std::string free = QueueFax(At("free"));
    const std::string freeText = testenv::ReadFileBytes(free);
    Deliver({held, free});
    ExpectArrived(freeText, At("free"), "cram faxuser", true);
    EXPECT_TRUE(FileExists(held.c_str()));
    EXPECT_TRUE(FileExists(LockFileName(held.c_str()).c_str())) << "another process's lock stays";
    EXPECT_TRUE(link_.notices.empty());
    EXPECT_TRUE(peer::Delivered(At("held"), 0).empty());
}

TEST_F(SmtpDelivery, ADeliveredFileThatCannotBeDeletedIsNeverSentAgain) {
    const std::string path = QueueFax(At("undeletable"));
    // Another program reads the file and lets nobody delete or rename it meanwhile.
    HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    Deliver({path});
    EXPECT_EQ(peer::Delivered(At("undeletable")).size(), 1u);
    EXPECT_TRUE(link_.notices.empty()) << Transcript();
    EXPECT_TRUE(session_->LoggedStart("SMTP session successful")) << Transcript();
    EXPECT_TRUE(session_->LoggedStart("Delivered message could not be deleted; its lock file")) << Transcript();
    EXPECT_TRUE(FileExists(LockFileName(path.c_str()).c_str()));
    // The next flush finds it claimed and leaves it.
    Deliver({path});
    EXPECT_FALSE(session_->LoggedStart("Parsing message")) << Transcript();
    CloseHandle(reader);
}

TEST_F(SmtpDelivery, TheSessionDialogSendsTheQueueAndCloses) {
    const std::string first = QueueFax(At("dialog-first"));
    const std::string firstText = testenv::ReadFileBytes(first);
    const std::string second = QueueFax(At("dialog-second"));
    const std::string secondText = testenv::ReadFileBytes(second);
    link_.queue = {first, second};
    link_.justComposed = true;
    for (const int dialogId : {IDD_TCP_HIDDEN, IDD_TCP_VISIBLE}) {
        SCOPED_TRACE(dialogId);
        SmtpWnd session(nullptr, dialogId);
        EXPECT_EQ(session.Execute(), IDOK);
        EXPECT_EQ(session.Protocol().LastSucceeded(), dialogId == IDD_TCP_HIDDEN);
    }
    ExpectArrived(firstText, At("dialog-first"), "cram faxuser", true);
    ExpectArrived(secondText, At("dialog-second"), "cram faxuser", true);
    ExpectRemoved(first);
    ExpectRemoved(second);
    EXPECT_TRUE(link_.notices.empty());
    EXPECT_FALSE(link_.justComposed) << "cleared at the end of the run";
    EXPECT_FALSE(link_.tips.empty());
}

// Presses Disconnect once its window is set up.
class DisconnectingWnd : public SmtpWnd {
public:
    DisconnectingWnd() : SmtpWnd(nullptr, IDD_TCP_HIDDEN) {}
    void SetupWindow() override {
        SmtpWnd::SetupWindow();
        handle = GetHandle();
        PostMessage(WM_COMMAND, IDC_TCP_DISCONNECT);
    }
    std::atomic<HWND> handle{nullptr};
};

TEST_F(SmtpDelivery, DisconnectAsksWhileTheSessionRuns) {
    Put("FaxParms", "RequireAUTH", "No");
    UsePort(peer::ScriptedPort("silent"));
    const std::string path = QueueFax("disconnect@scripted.test");
    link_.queue = {path};
    DisconnectingWnd session;
    std::vector<std::string> boxes;
    const DWORD thread = GetCurrentThreadId();
    std::thread user([&] {
        // No: the session goes on; then Disconnect again, and Yes.
        HWND box = testenv::WaitForThreadDialog(thread, nullptr, 10000);
        if (!box)
            return;
        boxes.push_back(testenv::BoxText(box));
        PostMessageA(box, WM_COMMAND, IDNO, 0);
        while (IsWindow(box))
            Sleep(20);
        PostMessageA(session.handle, WM_COMMAND, IDC_TCP_DISCONNECT, 0);
        box = testenv::WaitForThreadDialog(thread, nullptr, 10000);
        if (box) {
            boxes.push_back("second");
            PostMessageA(box, WM_COMMAND, IDYES, 0);
        }
    });
    EXPECT_EQ(session.Execute(), IDOK);
    user.join();
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(boxes.empty() || boxes[0].empty());
    EXPECT_FALSE(session.Protocol().LastSucceeded());
    EXPECT_TRUE(link_.notices.empty()) << "a disconnected run shows no notice";
    EXPECT_TRUE(FileExists(path.c_str()));
    session.CloseSocket();
}

TEST_F(SmtpDelivery, AJustComposedFaxIsConfirmedOnlyWhenItWent) {
    Put("FaxParms", "VerifyTransfer", "Yes");
    struct Case {
        const char* name;
        int port;
        int confirmations;
    };
    const Case cases[] = {
        {"delivered", peer::PlainPort(), 1},
        {"refused", peer::UntrustedPort(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsePort(c.port);
        const std::string path = QueueFax(At(std::string("composed-") + c.name));
        link_.queue = {path};
        link_.justComposed = true;
        link_.confirmations = 0;
        std::string box;
        const DWORD thread = GetCurrentThreadId();
        std::atomic<bool> done{false};
        std::thread user([&] {
            // The hidden session dialog is not found; a box inside the run would be.
            while (!done) {
                HWND found = testenv::WaitForThreadDialog(thread, nullptr, 20);
                if (found) {
                    box = testenv::BoxText(found);
                    PostMessageA(found, WM_COMMAND, IDOK, 0);
                    return;
                }
            }
        });
        {
            SmtpWnd session(nullptr, IDD_TCP_HIDDEN);
            session.Execute();
        }
        done = true;
        user.join();
        EXPECT_EQ(box, "") << "the confirmation is the working window's, after the session has gone";
        EXPECT_EQ(link_.confirmations, c.confirmations);
        EXPECT_FALSE(link_.justComposed);
        DeleteFileA(path.c_str());
    }
}

}  // namespace
