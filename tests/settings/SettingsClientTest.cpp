// The settings editor in the real client under Wine, driven from this process as a user would:
// the tray's Properties command, the tree, texts set into the page's fields, boxes clicked, OK.
// What it saved is what the next flush uses against exim; the system's dial-up entry dialogs
// end in the page's message, never in a dead client.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "KVClient/foundation/SettingsStore.h"
#include "app/ClientProcess.h"
#include "app/EditorWindow.h"
#include "settings/SettingsWorld.h"
#include "smtp/Peer.h"
#include "support/TestEnv.h"
#include "support/TestWindow.h"

using namespace clienttest;

namespace {

// Controls of the pages (their template ids).
constexpr int kServer = 4002, kPort = 4000, kAuthLogon = 4006, kAuthPassword = 4005, kRequireAuth = 4007,
              kStartTls = 4010, kVerifyTransfer = 4004;
constexpr int kConnectFirst = 2506, kNewEntry = 2504, kEditEntry = 2505;
// Tree nodes: the header, then the pages.
constexpr int kServerNode = 2, kDialUpNode = 3;

// The "program information" caption (code page 932 under the Japanese locale).
const std::string kInformationCaption = testenv::Cp932("\xe3\x83\x97\xe3\x83\xad\xe3\x82\xb0\xe3\x83\xa9\xe3\x83\xa0\xe6\x83\x85\xe5\xa0\xb1");

// The tray's Properties command, and the editor it opens.
bool OpenEditor(ClientProcess& client, EditorWindow& editor) {
    client.Command(kProperties);
    return editor.Find(client.Pid());
}

// The texts of the delivery-failure notices on screen, for a failure's message.
std::string NoticeTexts(DWORD pid) {
    std::string texts;
    for (const auto& [window, caption] : DialogsOf(pid)) {
        texts += caption + ": " + testenv::ItemText(window, 1280) + "\n";
    }
    return texts;
}

TEST(SettingsInTheClient, TheServerPageSetFromTheTrayIsWhatTheNextFlushUses) {
    ASSERT_TRUE(peer::TrustTestCa());
    testenv::TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni("");
    // Settings that cannot deliver: the page puts the good ones in.
    world.UseMailServer("nowhere.invalid", "1", false);
    world.Set("FaxParms", "RequireAUTH", "No");
    world.Set("Personal", "Email", "sender@client.test");  // the personal page, shown first, saves it too

    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    HWND pane = client.WaitForPane();
    ASSERT_NE(pane, nullptr);
    EditorWindow editor;
    ASSERT_TRUE(OpenEditor(client, editor));
    client.Command(kProperties);  // a second Properties brings the open editor forward
    ASSERT_TRUE(editor.ShowPage(kServerNode, kServer));
    EXPECT_EQ(DialogsOf(client.Pid()).size(), 1u) << "one editor at a time";

    editor.SetText(kServer, "localhost");
    editor.SetText(kPort, std::to_string(peer::PlainPort()));
    editor.SetChecked(kRequireAuth, true);
    editor.SetText(kAuthLogon, peer::kUser);
    editor.SetText(kAuthPassword, peer::kPassword);
    editor.SetChecked(kStartTls, true);
    editor.SetChecked(kVerifyTransfer, false);
    editor.Click(IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !editor.Open(); })) << "OK closes the editor";

    EXPECT_EQ(world.Get("MailServer", "Server"), "localhost");
    EXPECT_EQ(world.Get("Ports", "SmtpOut"), std::to_string(peer::PlainPort()));
    EXPECT_EQ(world.Get("MailServer", "SSLSendWithSTARTTLS"), "Yes");
    EXPECT_EQ(world.Get("FaxParms", "RequireAUTH"), "Yes");
    EXPECT_TRUE(StoredProtected(world.Get("FaxParms", "AUTHPassword"), peer::kPassword));

    const std::string address = peer::UniqueAddress("settings");
    world.QueueMessage("FXG000000001.MSG", MailMessage(address, "settings"));
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    const std::vector<std::string> delivered = peer::Delivered(address, 1);
    ASSERT_EQ(delivered.size(), 1u) << NoticeTexts(client.Pid());
    EXPECT_EQ(peer::Header(delivered[0], "X-Peer-Auth"), "cram faxuser") << "AUTH with the saved password";
    EXPECT_NE(peer::Header(delivered[0], "X-Peer-Tls"), "none") << "STARTTLS as saved";
    EXPECT_TRUE(FileNames(world.queue, "FXG*").empty());
}

TEST(SettingsInTheClient, TheFailureNoticesSettingsButtonOpensTheEditorThatMendsTheServer) {
    ASSERT_TRUE(peer::TrustTestCa());
    testenv::TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni("");
    world.UseMailServer("localhost", std::to_string(peer::ScriptedPort("ehlo500helo500")), false);
    world.Set("Personal", "Email", "sender@client.test");
    const std::string address = peer::UniqueAddress("notice");
    world.QueueMessage("FXG000000001.MSG", MailMessage(address, "notice"));

    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    HWND pane = client.WaitForPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    auto notices = DialogsOf(client.Pid());
    ASSERT_EQ(notices.size(), 1u) << "the refused session leaves its notice";
    HWND notice = notices[0].first;

    constexpr int kNoticeSettingsButton = 1281;
    PostMessageA(GetDlgItem(notice, kNoticeSettingsButton), BM_CLICK, 0, 0);
    EditorWindow editor;
    ASSERT_TRUE(editor.Find(client.Pid()));
    ASSERT_TRUE(editor.ShowPage(kServerNode, kServer));
    editor.SetText(kPort, std::to_string(peer::PlainPort()));
    editor.Click(IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !editor.Open(); }));

    PostMessageA(notice, WM_COMMAND, IDOK, 0);  // Resend
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(notice); }));
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    EXPECT_EQ(peer::Delivered(address, 1).size(), 1u) << NoticeTexts(client.Pid());
    EXPECT_TRUE(FileNames(world.queue, "FXG*").empty());
}

TEST(SettingsInTheClient, TheDialUpEntryButtonsEndInThePagesMessageNotInADeadClient) {
    // The system's entry dialog is the rasdlg double: a cancel is no failure, a reported error is.
    char system[MAX_PATH] = "";
    GetSystemDirectoryA(system, sizeof system);
    ASSERT_TRUE(CopyFileA((testenv::BinaryDir() + "\\tests\\fakes\\rasdlg.dll").c_str(),
                          (std::string(system) + "\\rasdlg.dll").c_str(), FALSE));
    NativeLibraryForClient native("rasdlg");
    static const struct {
        const char* name;
        const char* dialog;
        bool message;
    } cases[] = {
        {"cancelled", "cancel", false},
        {"failed", "fail:623", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testenv::TempDir root;
        ClientWorld world(root.Path());
        world.WriteIni(world.pickup);
        CreateDirectoryA(world.pickup.c_str(), nullptr);
        ClientProcess client;
        ASSERT_TRUE(client.Start(world, "", {std::string("TOLVANE_FAKE_RASDLG=") + c.dialog}));
        HWND pane = client.WaitForPane();
        ASSERT_NE(pane, nullptr);
        EditorWindow editor;
        ASSERT_TRUE(OpenEditor(client, editor));
        ASSERT_TRUE(editor.ShowPage(kDialUpNode, kConnectFirst));
        editor.SetChecked(kConnectFirst, true);
        ASSERT_TRUE(IsWindowEnabled(editor.Control(kNewEntry)));

        // The new-entry button: the page's message only for a failure.
        if (c.message) {
            ASSERT_TRUE(editor.ClickLater(kNewEntry));
            HWND box = WaitForOtherDialog(client.Pid(), {editor.Host()});
            ASSERT_TRUE(client.Running());
            ASSERT_NE(box, nullptr);
            char caption[256] = "";
            GetWindowTextA(box, caption, sizeof caption);
            EXPECT_EQ(caption, kInformationCaption);
            EXPECT_EQ(BoxText(box), "Can't access RAS phonebook");
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
        } else {
            ASSERT_TRUE(editor.Click(kNewEntry)) << "the click returns: no box holds it";
            for (const auto& [window, text] : DialogsOf(client.Pid()))
                if (window != editor.Host())
                    ADD_FAILURE() << "a box after a cancel: " << text << ": " << BoxText(window);
        }

        // The edit button: the dialog returns, no message, the client goes on.
        editor.Click(kEditEntry);
        EXPECT_TRUE(client.Running());
        EXPECT_EQ(DialogsOf(client.Pid()).size(), 1u);
        DWORD_PTR answer = 0;
        EXPECT_NE(SendMessageTimeoutA(pane, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &answer), 0) << "the client answers";

        editor.Click(IDCANCEL);
        EXPECT_TRUE(WaitUntil([&] { return !editor.Open(); }));
        EXPECT_TRUE(client.Running());
    }
}

}  // namespace

namespace {

TEST(SettingsInTheClient, ExitingWhileTheEditorIsOpenCancelsItAndSavesNothing) {
    testenv::TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni(world.pickup);
    CreateDirectoryA(world.pickup.c_str(), nullptr);
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(client.WaitForPane(), nullptr);
    EditorWindow editor;
    ASSERT_TRUE(OpenEditor(client, editor));
    ASSERT_TRUE(editor.ShowPage(kServerNode, kServer));
    editor.SetText(kServer, "typed.but.not.saved");
    client.Command(kExitClient);
    DWORD code = 1;
    EXPECT_TRUE(client.WaitExit(30000, &code)) << "the client leaves once the editor has closed";
    EXPECT_EQ(world.Get("MailServer", "Server"), "localhost");
}

}  // namespace
