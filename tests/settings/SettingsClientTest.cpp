// The settings editor in the real client under Wine, driven from this process as a user would:
// the tray's Properties command, the tree, texts set into the page's fields, boxes clicked, OK.
// What it saved is what the next flush uses against exim; the system's dial-up entry dialogs
// end in the page's message, never in a dead client.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "KVClient/foundation/SettingsStore.h"
#include "app/ClientProcess.h"
#include "settings/SettingsWorld.h"
#include "smtp/Peer.h"
#include "support/TestEnv.h"

using namespace clienttest;

namespace {

constexpr UINT kProperties = 903;
constexpr char kEditorCaption[] = "Pellinor SMTP Client v7.2.2";
constexpr int kTreeId = 400;
// Controls of the pages (their template ids).
constexpr int kServer = 4002, kPort = 4000, kAuthLogon = 4006, kAuthPassword = 4005, kRequireAuth = 4007,
              kStartTls = 4010, kVerifyTransfer = 4004;
constexpr int kConnectFirst = 2506, kNewEntry = 2504, kEditEntry = 2505;
// Tree nodes: the header, then the pages.
constexpr int kServerNode = 2, kDialUpNode = 3;

// The "program information" caption (code page 932 under the Japanese locale).
const std::string kInformationCaption = testenv::Cp932("\xe3\x83\x97\xe3\x83\xad\xe3\x82\xb0\xe3\x83\xa9\xe3\x83\xa0\xe6\x83\x85\xe5\xa0\xb1");

LRESULT Send(HWND window, UINT message, WPARAM wp = 0, LPARAM lp = 0) {
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(window, message, wp, lp, SMTO_NORMAL, 30000, &answer);
    return static_cast<LRESULT>(answer);
}

HWND EditorOf(DWORD pid) { return FindDialog(pid, kEditorCaption); }

// A descendant of the window with that control id and class; null when there is none.
HWND Descendant(HWND root, int id, const char* className = nullptr) {
    struct Search {
        int id;
        const char* className;
        HWND found;
    } search{id, className, nullptr};
    EnumChildWindows(
        root,
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            char name[64] = "";
            GetClassNameA(window, name, sizeof name);
            if (GetDlgCtrlID(window) == s->id && (!s->className || lstrcmpiA(name, s->className) == 0)) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Selects the tree node (by its place: the header first, then the pages) as a click would; returns
// the shown page, found by one of its controls.
HWND ShowPage(HWND editor, int node, int pageControl) {
    HWND tree = Descendant(editor, kTreeId, WC_TREEVIEWA);
    if (!tree)
        return nullptr;
    auto item = static_cast<LPARAM>(Send(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    if (node > 0) {
        item = static_cast<LPARAM>(Send(tree, TVM_GETNEXTITEM, TVGN_CHILD, item));
        for (int i = 1; i < node && item; ++i)
            item = static_cast<LPARAM>(Send(tree, TVM_GETNEXTITEM, TVGN_NEXT, item));
    }
    if (!item)
        return nullptr;
    Send(tree, TVM_SELECTITEM, TVGN_CARET, item);
    HWND control = nullptr;
    WaitUntil([&] { return (control = Descendant(editor, pageControl)) != nullptr && IsWindowVisible(control); });
    return control ? GetParent(control) : nullptr;
}

void Type(HWND page, int id, const std::string& text) {
    Send(GetDlgItem(page, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void Click(HWND page, int id) { Send(GetDlgItem(page, id), BM_CLICK); }

void CheckBox(HWND page, int id, bool on) {
    if ((Send(GetDlgItem(page, id), BM_GETCHECK) == BST_CHECKED) != on)
        Click(page, id);
}

HWND OpenEditor(ClientProcess& client) {
    client.Command(kProperties);
    return WaitForDialog(client.Pid(), kEditorCaption);
}

// The texts of the delivery-failure notices on screen, for a failure's message.
std::string NoticeTexts(DWORD pid) {
    std::string texts;
    for (const auto& [window, caption] : DialogsOf(pid)) {
        char text[4096] = "";
        GetDlgItemTextA(window, 1280, text, sizeof text);
        texts += caption + ": " + text + "\n";
    }
    return texts;
}

TEST(SettingsInTheClient, TheServerPageSetFromTheTrayIsWhatTheNextFlushUses) {
    ASSERT_TRUE(peer::TrustTestCa());
    testenv::TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni("");
    // Settings that cannot deliver: the page puts the good ones in.
    world.Set("MailServer", "Server", "nowhere.invalid");
    world.Set("MailServer", "SSLSendWithSTARTTLS", "No");
    world.Set("Ports", "SmtpOut", "1");
    world.Set("FaxParms", "RequireAUTH", "No");
    world.Set("FaxParms", "VerifyTransfer", "No");
    world.Set("Domain", "HeloDomainName", "client.test");
    world.Set("Timeouts", "Connect", "10");
    world.Set("Timeouts", "Protocol", "10");
    world.Set("Personal", "Email", "sender@client.test");  // the personal page, shown first, saves it too

    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    HWND pane = client.WaitForPane();
    ASSERT_NE(pane, nullptr);
    HWND editor = OpenEditor(client);
    ASSERT_NE(editor, nullptr);
    client.Command(kProperties);  // a second Properties brings the open editor forward
    HWND page = ShowPage(editor, kServerNode, kServer);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(DialogsOf(client.Pid()).size(), 1u) << "one editor at a time";

    Type(page, kServer, "localhost");
    Type(page, kPort, std::to_string(peer::PlainPort()));
    CheckBox(page, kRequireAuth, true);
    Type(page, kAuthLogon, peer::kUser);
    Type(page, kAuthPassword, peer::kPassword);
    CheckBox(page, kStartTls, true);
    CheckBox(page, kVerifyTransfer, false);
    Click(page, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return EditorOf(client.Pid()) == nullptr; })) << "OK closes the editor";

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
    world.Set("MailServer", "Server", "localhost");
    world.Set("MailServer", "SSLSendWithSTARTTLS", "No");
    world.Set("Ports", "SmtpOut", std::to_string(peer::ScriptedPort("ehlo500helo500")));
    world.Set("FaxParms", "VerifyTransfer", "No");
    world.Set("Domain", "HeloDomainName", "client.test");
    world.Set("Timeouts", "Connect", "10");
    world.Set("Timeouts", "Protocol", "10");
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
    HWND editor = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (editor = EditorOf(client.Pid())) != nullptr; }));
    HWND page = ShowPage(editor, kServerNode, kServer);
    ASSERT_NE(page, nullptr);
    Type(page, kPort, std::to_string(peer::PlainPort()));
    Click(page, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return EditorOf(client.Pid()) == nullptr; }));

    PostMessageA(notice, WM_COMMAND, IDOK, 0);  // Resend
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(notice); }));
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    EXPECT_EQ(peer::Delivered(address, 1).size(), 1u) << NoticeTexts(client.Pid());
    EXPECT_TRUE(FileNames(world.queue, "FXG*").empty());
}

TEST(SettingsInTheClient, TheDialUpEntryButtonsEndInThePagesMessageNotInADeadClient) {
    testenv::TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni(world.pickup);
    CreateDirectoryA(world.pickup.c_str(), nullptr);
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    HWND pane = client.WaitForPane();
    ASSERT_NE(pane, nullptr);
    HWND editor = OpenEditor(client);
    ASSERT_NE(editor, nullptr);
    HWND page = ShowPage(editor, kDialUpNode, kConnectFirst);
    ASSERT_NE(page, nullptr);
    CheckBox(page, kConnectFirst, true);
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(page, kNewEntry)));

    // The new-entry button: the system's dialog gives nothing here, the page says so.
    PostMessageA(GetDlgItem(page, kNewEntry), BM_CLICK, 0, 0);
    HWND box = WaitForOtherDialog(client.Pid(), {editor});
    ASSERT_TRUE(client.Running());
    ASSERT_NE(box, nullptr);
    char caption[256] = "";
    GetWindowTextA(box, caption, sizeof caption);
    EXPECT_EQ(caption, kInformationCaption);
    EXPECT_EQ(BoxText(box), "Can't access RAS phonebook");
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));

    // The edit button: the dialog returns, no message, the client goes on.
    Click(page, kEditEntry);
    EXPECT_TRUE(client.Running());
    EXPECT_EQ(DialogsOf(client.Pid()).size(), 1u);
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutA(pane, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &answer), 0) << "the client answers";

    Click(page, IDCANCEL);
    EXPECT_TRUE(WaitUntil([&] { return EditorOf(client.Pid()) == nullptr; }));
    EXPECT_TRUE(client.Running());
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
    HWND editor = OpenEditor(client);
    ASSERT_NE(editor, nullptr);
    HWND page = ShowPage(editor, kServerNode, kServer);
    ASSERT_NE(page, nullptr);
    Type(page, kServer, "typed.but.not.saved");
    client.Command(kExitClient);
    DWORD code = 1;
    EXPECT_TRUE(client.WaitExit(30000, &code)) << "the client leaves once the editor has closed";
    EXPECT_EQ(world.Get("MailServer", "Server"), "localhost");
}

}  // namespace
