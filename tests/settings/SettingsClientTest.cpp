// The settings editor in the real client under Wine, driven from this process as a user would:
// the tray's Properties command, the tree, texts set into the page's fields, boxes clicked, OK.
// What it saved is what the next flush uses against exim; the system's dial-up entry dialogs
// end in the page's message, never in a dead client.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "KVClient/foundation/SettingsStore.h"
#include "app/ClientProcess.h"
#include "app/EditorWindow.h"
#include "settings/SettingsWorld.h"
#include "smtp/Peer.h"
#include "support/RealInput.h"
#include "support/StoredSecret.h"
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

// The notice's settings button opens the editor over the notice: while it is open the notice
// cannot be used, so a click on its Resend button (a user's real click) leaves it standing; once
// the editor is closed the notice works again and the client lives on.
TEST(SettingsInTheClient, TheNoticeCannotBeUsedWhileItsEditorIsOpen) {
    testenv::TempDir root;
    ClientWorld world(root.Path());
    const std::string blocker = root.File("blocker");
    testenv::WriteFileBytes(blocker, "a file where the pickup's parent should be");
    world.WriteIni(blocker + "\\pickup\\");
    world.QueueMessage("FXG000000001.MSG", "kept");
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    HWND pane = client.WaitForPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    auto notices = DialogsOf(client.Pid());
    ASSERT_EQ(notices.size(), 1u);
    HWND notice = notices[0].first;

    constexpr int kNoticeSettingsButton = 1281;
    ASSERT_TRUE(testenv::ClickWindow(GetDlgItem(notice, kNoticeSettingsButton)));
    EditorWindow editor;
    ASSERT_TRUE(editor.Find(client.Pid()));
    EXPECT_FALSE(IsWindowEnabled(notice)) << "the editor's owner is the notice";
    EXPECT_EQ(GetWindow(editor.Host(), GW_OWNER), notice);

    // Side by side, so that the click lands on the notice's button and not on the editor.
    RECT n{};
    GetWindowRect(notice, &n);
    SetWindowPos(notice, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(editor.Host(), nullptr, 0, n.bottom - n.top + 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(testenv::ClickWindow(GetDlgItem(notice, IDOK)));  // Resend
    DWORD_PTR answer = 0;
    ASSERT_NE(SendMessageTimeoutA(pane, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &answer), 0);
    EXPECT_TRUE(IsWindow(notice)) << "Resend did nothing while the editor is open";
    EXPECT_TRUE(editor.Open());

    editor.Click(IDCANCEL);
    ASSERT_TRUE(WaitUntil([&] { return !editor.Open(); }));
    EXPECT_TRUE(client.Running());
    EXPECT_TRUE(IsWindow(notice));
    EXPECT_TRUE(IsWindowEnabled(notice)) << "usable again";
    ASSERT_TRUE(testenv::ClickWindow(GetDlgItem(notice, IDOK)));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(notice); })) << "Resend works again";
    EXPECT_NE(SendMessageTimeoutA(pane, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &answer), 0) << "the client answers";
    EXPECT_TRUE(client.Running());
    EXPECT_EQ(testenv::ReadFileBytes(world.queue + "FXG000000001.MSG"), "kept");
}

// The user's INI file holds a fax password protected on another workstation (it cannot be read
// here): the client names the setting to enter again, and the personal page saved unchanged
// keeps the stored value for the workstation that can read it.
TEST(SettingsInTheClient, AFaxPasswordFromAnotherWorkstationIsNamedAndKept) {
    testenv::TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni(world.pickup);
    CreateDirectoryA(world.pickup.c_str(), nullptr);
    const std::string elsewhere = "*P1*AQAAANCMnd8BFdERjHoAwE/Cl+sBAAAAbm90IGhlcmU=";
    world.Set("Security", "FaxPassword", elsewhere);
    world.Set("Personal", "Email", "sender@client.test");
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(client.WaitForPane(), nullptr);
    EditorWindow editor;
    ASSERT_TRUE(OpenEditor(client, editor));
    HWND box = WaitForOtherDialog(client.Pid(), {editor.Host()});
    ASSERT_NE(box, nullptr);
    char caption[256] = "";
    GetWindowTextA(box, caption, sizeof caption);
    EXPECT_EQ(caption, kInformationCaption);
    EXPECT_EQ(BoxText(box), testenv::Cp932(
        "\xe4\xbf\x9d\xe5\xad\x98\xe3\x81\x95\xe3\x82\x8c\xe3\x81\xa6\xe3\x81\x84\xe3\x82\x8b\xe3\x80\x8c\xe5\x80\x8b"
        "\xe4\xba\xba\xe8\xa8\xad\xe5\xae\x9a\xe3\x80\x8d\xe3\x81\xae\xe3\x80\x8c" "Fax\xe3\x83\x91\xe3\x82\xb9\xe3\x83"
        "\xaf\xe3\x83\xbc\xe3\x83\x89\xe3\x80\x8d\xe3\x81\xaf\xe3\x80\x81\xe3\x81\x93\xe3\x81\xae\xe3\x82\xb3\xe3\x83"
        "\xb3\xe3\x83\x94\xe3\x83\xa5\xe3\x83\xbc\xe3\x82\xbf\xe3\x81\xa7\xe3\x81\xaf\xe8\xaa\xad\xe3\x81\xbf\xe5\x8f"
        "\x96\xe3\x82\x8c\xe3\x81\xbe\xe3\x81\x9b\xe3\x82\x93\xe3\x80\x82\xe3\x83\x97\xe3\x83\xad\xe3\x83\x91\xe3\x83"
        "\x86\xe3\x82\xa3\xe3\x81\xa7\xe5\x85\xa5\xe5\x8a\x9b\xe3\x81\x97\xe7\x9b\xb4\xe3\x81\x97\xe3\x81\xa6\xe3\x81"
        "\x8f\xe3\x81\xa0\xe3\x81\x95\xe3\x81\x84\xe3\x80\x82"));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));

    editor.Click(IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !editor.Open(); }));
    EXPECT_EQ(world.Get("Personal", "Email"), "sender@client.test") << "the personal page was saved";
    EXPECT_EQ(world.Get("Security", "FaxPassword"), elsewhere);
    EXPECT_TRUE(client.Running());
}

}  // namespace

namespace {

// The secret fields: page node, the field, the box that enables it, where the value is stored and
// how many bytes are kept (the fax password's record holds 30, the store 189).
constexpr int kPersonalNode = 1;
constexpr int kFaxPassword = 4052, kRasLogonName = 2501, kRasLogonPassword = 2502;
struct SecretField {
    const char* name;
    int node;
    int id;
    int enabler;  // 0: always enabled
    const char* section;
    const char* key;
    size_t kept;
};
const SecretField kSecretFields[] = {
    {"fax password", kPersonalNode, kFaxPassword, 0, "Security", "FaxPassword", 30},
    {"AUTH logon", kServerNode, kAuthLogon, kRequireAuth, "FaxParms", "AUTHLogon", 189},
    {"AUTH password", kServerNode, kAuthPassword, kRequireAuth, "FaxParms", "AUTHPassword", 189},
    {"dial-up logon name", kDialUpNode, kRasLogonName, kConnectFirst, "RAS", "LogonName", 189},
    {"dial-up password", kDialUpNode, kRasLogonPassword, kConnectFirst, "RAS", "LogonPassword", 189},
};

// n characters that differ from field to field: letters and digits, typed without a shift.
std::string TypedText(size_t field, size_t n) {
    static const char kChars[] = "abcdefghijkmnopqrstuvwxyz23456789";
    std::string text;
    for (size_t i = 0; i < n; ++i)
        text += kChars[(field * 5 + i) % (sizeof kChars - 1)];
    return text;
}

// What the field holds, read as UTF-16 (Wine hands texts between processes so) in code page 932.
std::string FieldText(HWND field) {
    wchar_t text[1024] = L"";
    DWORD_PTR length = 0;
    SendMessageTimeoutW(field, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 30000, &length);
    char narrow[2048] = "";
    WideCharToMultiByte(932, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
    return narrow;
}

// The box that tells what the field keeps: its limit in bytes, half-width and full-width characters.
std::string TooLongText(size_t kept) {
    return testenv::Cp932("\xe3\x81\x93\xe3\x81\xae\xe6\xac\x84\xe3\x81\xab\xe4\xbf\x9d\xe5\xad\x98\xe3\x81\xa7\xe3"
                          "\x81\x8d\xe3\x82\x8b\xe3\x81\xae\xe3\x81\xaf") +
           std::to_string(kept) +
           testenv::Cp932("\xe3\x83\x90\xe3\x82\xa4\xe3\x83\x88\xef\xbc\x88\xe5\x8d\x8a\xe8\xa7\x92") +
           std::to_string(kept) + testenv::Cp932("\xe6\x96\x87\xe5\xad\x97\xe3\x80\x81\xe5\x85\xa8\xe8\xa7\x92") +
           std::to_string(kept / 2) +
           testenv::Cp932("\xe6\x96\x87\xe5\xad\x97\xef\xbc\x89\xe3\x81\xbe\xe3\x81\xa7\xe3\x81\xa7\xe3\x81\x99\xe3\x80"
                          "\x82\xe3\x81\x9d\xe3\x82\x8c\xe3\x82\x92\xe8\xb6\x85\xe3\x81\x88\xe3\x81\x9f\xe9\x83\xa8\xe5"
                          "\x88\x86\xe3\x81\xaf\xe5\x85\xa5\xe5\x8a\x9b\xe3\x81\x95\xe3\x82\x8c\xe3\x81\xbe\xe3\x81\x9b"
                          "\xe3\x82\x93\xe3\x81\xa7\xe3\x81\x97\xe3\x81\x9f\xe3\x80\x82");
}

// Empties the field, clicks into it and gives it the input (typed text, or keys such as ctrl+v);
// when more than the field keeps was given, the box tells so once and a real click closes it.
// The field then holds what is kept.
void GiveInput(ClientProcess& client, EditorWindow& editor, const SecretField& f, const std::string& typed,
               const std::string& keys, const std::string& kept, bool tooLong) {
    ASSERT_TRUE(editor.ShowPage(f.node, f.id));
    if (f.enabler)
        editor.SetChecked(f.enabler, true);
    editor.SetText(f.id, "");
    HWND field = editor.Control(f.id);
    ASSERT_TRUE(testenv::ClickWindow(field));
    ASSERT_TRUE(keys.empty() ? testenv::TypeText(typed) : testenv::PressKeys(keys));
    if (tooLong) {
        HWND box = WaitForOtherDialog(client.Pid(), {editor.Host()}, 10000);
        EXPECT_NE(box, nullptr) << "no word about the cut";
        if (box) {
            EXPECT_EQ(BoxText(box), TooLongText(f.kept));
            ASSERT_TRUE(testenv::ClickWindow(GetDlgItem(box, IDOK)));
            ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
        }
    }
    EXPECT_TRUE(WaitUntil([&] { return FieldText(field) == kept; }, 10000))
        << "the field holds " << FieldText(field).size() << " bytes, " << kept.size() << " are kept";
    Settle(editor.Host());
    EXPECT_EQ(DialogsOf(client.Pid()).size(), 1u) << "no box";
}

// The settings editor's secret fields take no more than the store keeps: typed with real keys,
// 189, 190 and 255 characters; what is cut off is told in a box, and the INI file holds (read
// with the platform's own call) exactly what the field showed, which the session sends.
TEST(SettingsInTheClient, ASecretFieldTakesNoMoreThanIsKeptAndSaysSo) {
    testenv::TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni(world.pickup);
    CreateDirectoryA(world.pickup.c_str(), nullptr);
    world.Set("Personal", "Email", "sender@client.test");
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(client.WaitForPane(), nullptr);

    for (size_t typed : {189u, 190u, 255u}) {
        SCOPED_TRACE(typed);
        EditorWindow editor;
        ASSERT_TRUE(OpenEditor(client, editor));
        for (size_t i = 0; i < std::size(kSecretFields); ++i) {
            const SecretField& f = kSecretFields[i];
            SCOPED_TRACE(f.name);
            const std::string text = TypedText(i, typed);
            GiveInput(client, editor, f, text, "", text.substr(0, std::min(typed, f.kept)), typed > f.kept);
        }
        ASSERT_TRUE(editor.ShowPage(kDialUpNode, kConnectFirst));
        editor.SetChecked(kConnectFirst, false);  // no dialling at the next flush
        editor.Click(IDOK);
        ASSERT_TRUE(WaitUntil([&] { return !editor.Open(); }));
        for (size_t i = 0; i < std::size(kSecretFields); ++i) {
            const SecretField& f = kSecretFields[i];
            SCOPED_TRACE(f.name);
            const std::string stored = world.Get(f.section, f.key);
            EXPECT_TRUE(StoredProtected(stored, TypedText(i, 8)));
            EXPECT_EQ(testenv::UnprotectedSecret(stored), TypedText(i, std::min(typed, f.kept)));
        }
    }
    EXPECT_EQ(world.Get("FaxParms", "RequireAUTH"), "Yes");

    // Pasted double-byte text: 189 characters would be 378 bytes; the field keeps whole characters
    // up to 189 bytes ("x" and 94 of U+3042, code page 932 bytes 82 A0).
    std::wstring pasted = L"x" + std::wstring(100, L'\x3042');
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (pasted.size() + 1) * sizeof(wchar_t));
    memcpy(GlobalLock(memory), pasted.c_str(), (pasted.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    ASSERT_NE(SetClipboardData(CF_UNICODETEXT, memory), nullptr);
    CloseClipboard();
    std::string kept = "x";
    for (int i = 0; i < 94; ++i)
        kept += "\x82\xa0";
    EditorWindow editor;
    ASSERT_TRUE(OpenEditor(client, editor));
    GiveInput(client, editor, kSecretFields[2], "", "ctrl+v", kept, true);
    editor.Click(IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !editor.Open(); }));
    EXPECT_EQ(testenv::UnprotectedSecret(world.Get("FaxParms", "AUTHPassword")), kept);
}

}  // namespace
