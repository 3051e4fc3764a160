// The real client delivering its queue by SMTP: to exim with STARTTLS and AUTH, and to a server
// that refuses the session, which leaves the fax queued under the notice until Resend.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "ClientProcess.h"
#include "KVClient/foundation/SettingsStore.h"
#include "smtp/Peer.h"
#include "support/TestEnv.h"

using namespace clienttest;
using testenv::ReadFileBytes;
using testenv::TempDir;

namespace {

// The user's INI for delivery by SMTP to 127.0.0.1:port with STARTTLS and AUTH.
void WriteSmtpIni(const ClientWorld& world, int port) {
    CreateDirectoryA(world.queue.c_str(), nullptr);
    SettingsStore store(world.Ini().c_str());
    world.UseMailServer("localhost", std::to_string(port), true);
    world.Set("Domain", "PellinorPath", "");
    world.Set("FaxParms", "RequireAUTH", "Yes");
    store.SetAuthLogon(peer::kUser);
    store.SetAuthPassword(peer::kPassword);
}

TEST(SmtpFlush, QueuedFaxesGoToTheMailServerOverStartTlsWithAuth) {
    ASSERT_TRUE(peer::TrustTestCa());
    TempDir root;
    ClientWorld world(root.Path());
    WriteSmtpIni(world, peer::PlainPort());
    const std::string address = peer::UniqueAddress("app-smtp");
    const std::string first = world.QueueMessage("FXG000000001.MSG", MailMessage(address, "first"));
    const std::string second = world.QueueMessage("FXG000000002.MSG", MailMessage(address, "second"));

    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    HWND pane = client.WaitForPane();
    ASSERT_NE(nullptr, pane);
    ASSERT_TRUE(SendCommand(pane, kSendQueued));

    const std::vector<std::string> delivered = peer::Delivered(address, 2);
    ASSERT_EQ(2u, delivered.size());
    for (const std::string& file : delivered) {
        EXPECT_EQ("cram faxuser", peer::Header(file, "X-Peer-Auth")) << "AUTH CRAM-MD5";
        EXPECT_NE("none", peer::Header(file, "X-Peer-Tls"));
    }
    EXPECT_TRUE(FileNames(world.queue, "FXG*").empty()) << "delivered files leave the queue with their locks";
    EXPECT_TRUE(DialogsOf(client.Pid()).empty()) << "no notice";
}

TEST(SmtpFlush, ARefusedSessionLeavesTheFaxQueuedUnderTheNoticeUntilResend) {
    ASSERT_TRUE(peer::TrustTestCa());
    TempDir root;
    ClientWorld world(root.Path());
    WriteSmtpIni(world, peer::ScriptedPort("ehlo500helo500"));
    const std::string address = peer::UniqueAddress("app-refused");
    const std::string fax = world.QueueMessage("FXG000000001.MSG", MailMessage(address, "refused"));

    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    HWND pane = client.WaitForPane();
    ASSERT_NE(nullptr, pane);
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    auto notices = DialogsOf(client.Pid());
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(fax, NoticeQueuedFile(notices[0].first));
    EXPECT_EQ((std::vector<std::string>{"FXG000000001.MSG"}), FileNames(world.queue, "FXG*"));

    // The server is good now, but the notice holds the queue.
    world.Set("Ports", "SmtpOut", std::to_string(peer::PlainPort()));
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    EXPECT_EQ((std::vector<std::string>{"FXG000000001.MSG"}), FileNames(world.queue, "FXG*"));

    DWORD_PTR answer = 0;
    SendMessageTimeoutA(notices[0].first, WM_COMMAND, IDOK, 0, SMTO_NORMAL, 30000, &answer);
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    EXPECT_EQ(1u, peer::Delivered(address, 1).size());
    EXPECT_TRUE(FileNames(world.queue, "FXG*").empty());
}

}  // namespace
