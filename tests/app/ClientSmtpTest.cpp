// The real client delivering its queue by SMTP: to exim with STARTTLS and AUTH, to a server that
// refuses the session, which leaves the fax queued under the notice until Resend, and the
// confirmation of a composed fax, which holds neither the queue nor the user's eyes elsewhere.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ClientProcess.h"
#include "EditorWindow.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/res/ids_compose.h"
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

// A server that closes every connection before its greeting, or a port nobody listens on, fails
// every queued fax the same way: the flush makes one connection attempt and opens one notice, for
// the first fax, and the whole queue stays as it was, without a lock.
TEST(SmtpFlush, AServerThatFailsEveryFaxEndsTheRunWithOneNoticeAndKeepsTheQueue) {
    struct Case {
        const char* name;
        bool closes;  // the scripted server that closes at once, else a refused port
    };
    const Case cases[] = {{"a server that closes at once", true}, {"a refused port", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        ClientWorld world(root.Path());
        WriteSmtpIni(world, c.closes ? peer::ScriptedPort("closeatonce") : peer::RefusedPort());
        const std::string address = peer::UniqueAddress("app-failing");
        std::vector<std::string> names;
        std::string first;
        for (int i = 1; i <= 300; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "FXG%09d.MSG", i);
            names.push_back(name);
            const std::string path = world.QueueMessage(name, MailMessage(address, "fax " + std::to_string(i)));
            if (i == 1)
                first = path;
        }
        const int connections = peer::ScriptedConnections("closeatonce");

        ClientProcess client;
        ASSERT_TRUE(client.Start(world));
        HWND pane = client.WaitForPane();
        ASSERT_NE(nullptr, pane);
        ASSERT_TRUE(SendCommand(pane, kSendQueued));
        const auto notices = DialogsOf(client.Pid());
        ASSERT_EQ(1u, notices.size());
        EXPECT_EQ(first, NoticeQueuedFile(notices[0].first));
        if (c.closes) {
            EXPECT_EQ(1, peer::ScriptedConnections("closeatonce") - connections);
        }
        std::vector<std::string> queued = FileNames(world.queue, "FXG*.MSG");
        std::sort(queued.begin(), queued.end());
        EXPECT_EQ(names, queued);
        EXPECT_EQ(std::vector<std::string>{}, FileNames(world.queue, "*.LCK"));
    }
}

// A fax to one number composed in the client's composer and sent.
void ComposeAFax(const ClientProcess& client) {
    client.Command(kNewFax);
    EditorWindow composer;
    ASSERT_TRUE(composer.Find(client.Pid()));
    composer.SetText(IDC_FAX_NUMBER, "555-0100");
    ASSERT_TRUE(composer.Click(IDC_ADD_RECIPIENT));
    ASSERT_TRUE(composer.ClickLater(IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !composer.Open(); }));
}

// The box that confirms a composed fax comes up in front of the program the user works in, and
// while it waits for the user the queue goes on: a fax queued meanwhile is delivered.
TEST(SmtpFlush, TheConfirmationOfAComposedFaxComesUpInFrontAndHoldsNoFlush) {
    ASSERT_TRUE(peer::TrustTestCa());
    TempDir root;
    ClientWorld world(root.Path());
    WriteSmtpIni(world, peer::ScriptedPort("ehlo500helo500"));
    world.Set("FaxParms", "VerifyTransfer", "Yes");
    const std::string composedAddress = peer::UniqueAddress("app-composed");
    world.Set("Domain", "PellinorAddress", composedAddress);
    world.QueueMessage("FXG000000001.MSG", MailMessage(peer::UniqueAddress("app-earlier"), "earlier"));

    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    HWND pane = client.WaitForPane();
    ASSERT_NE(nullptr, pane);
    // A refused session: its notice holds the queue while the fax is composed.
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    const auto notices = DialogsOf(client.Pid());
    ASSERT_EQ(1u, notices.size());
    world.Set("Ports", "SmtpOut", std::to_string(peer::PlainPort()));
    ComposeAFax(client);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WaitUntil([&] { return FileNames(world.queue, "FXG*.MSG").size() == 2; })) << "the fax is queued";

    // The user works in another program; Resend lets the queue go.
    OtherProgramWindow other;
    ASSERT_NE(nullptr, other.Get());
    other.ToFront();
    ASSERT_EQ(other.Get(), GetForegroundWindow());
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(notices[0].first, WM_COMMAND, IDOK, 0, SMTO_NORMAL, 30000, &answer);
    client.Command(kSendQueued);
    ASSERT_TRUE(WaitUntil([&] { return peer::Delivered(composedAddress, 1).size() == 1; }, 60000));
    HWND box = WaitForDialog(client.Pid(), "Pellinor SMTP Client");
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(LoadResString(8938), BoxText(box));
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == box; }, 10000)) << "the box is in front";
    EXPECT_TRUE(Above(box, other.Get())) << "above the other program's window";

    // With the box still up, a fax queued now goes.
    const std::string laterAddress = peer::UniqueAddress("app-later");
    world.QueueMessage("FXG000000100.MSG", MailMessage(laterAddress, "later"));
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    EXPECT_TRUE(WaitUntil([&] { return peer::Delivered(laterAddress, 1).size() == 1; }, 20000)) << "the box held the queue";
    EXPECT_TRUE(IsWindow(box)) << "the box waits for the user";
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    EXPECT_TRUE(FileNames(world.queue, "FXG*").empty());
}

// With "exit after sending" set, the client ends once the user has seen the box, not under it.
TEST(SmtpFlush, AnExitAfterSendingWaitsForTheConfirmation) {
    ASSERT_TRUE(peer::TrustTestCa());
    TempDir root;
    ClientWorld world(root.Path());
    WriteSmtpIni(world, peer::PlainPort());
    world.Set("FaxParms", "VerifyTransfer", "Yes");
    world.Set("FaxParms", "AutoExit", "Yes");
    world.Set("FaxParms", "QuickScan", "No");
    const std::string address = peer::UniqueAddress("app-exit");
    world.Set("Domain", "PellinorAddress", address);

    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(nullptr, client.WaitForPane());
    ComposeAFax(client);
    if (HasFatalFailure())
        return;
    HWND box = WaitForDialog(client.Pid(), "Pellinor SMTP Client");
    ASSERT_NE(nullptr, box);
    EXPECT_TRUE(WaitUntil([&] { return peer::Delivered(address, 1).size() == 1; }, 20000));
    // The exit was asked for before the box came up; a command posted now is handled after it.
    client.Command(kToggleQuickScan);
    ASSERT_TRUE(WaitUntil([&] { return world.Get("FaxParms", "QuickScan") == "Yes"; }));
    EXPECT_TRUE(client.Running());
    EXPECT_TRUE(IsWindow(box)) << "the box waits for the user";
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(client.WaitExit(30000)) << "the client ends after the box";
}

}  // namespace
