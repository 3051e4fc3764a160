// The tray icon as the shell reports it to the client (its callback message with the mouse
// messages of a click), and its menu worked with real key presses: which items are greyed while a
// window of the client is open (read from the drawn menu: Wine answers no menu query about
// another process's menu), what the toggle, Properties and About do when clicked, and Exit chosen
// while an SMTP run sends (also with the Disconnect question open, and after the end of the data)
// or while the client dials; and the SMTP session window's Esc and close box.
#include <gtest/gtest.h>
#include <windows.h>

#include <prsht.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "KVClient/foundation/MessageText.h"
#include "KVClient/res/ids_compose.h"
#include "app/EditorWindow.h"
#include "broadcast/WizardDriver.h"
#include "smtp/Peer.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "support/TestWindow.h"

using namespace clienttest;
using testenv::TempDir;

namespace {

// The tray icon's callback message and icon id, as the shell sends them.
constexpr UINT kTrayNotify = 901;
constexpr UINT kTrayIconId = 1002;

// The shell's messages for a click of the right button.
void RightClickTrayIcon(HWND pane) {
    for (UINT mouse : {WM_RBUTTONDOWN, WM_RBUTTONUP})
        PostMessageA(pane, kTrayNotify, kTrayIconId, mouse);
}

// The tray menu's text items in their order (separators left out).
const std::vector<UINT> kMenuItems = {2016, 2018, 2017, 929, 932, 930, 4201, 4200, 1428, 933, 926, 903, 902};
constexpr UINT kAbout = 2016, kToggleAutoExit = 1428;

// Opens the tray menu as a right click on the icon does, with the pointer where the tray is, and
// waits until all its items are drawn; the menu window, or null.
HWND OpenTrayMenu(const ClientProcess& client) {
    testenv::MovePointer(GetSystemMetrics(SM_CXSCREEN) - 40, GetSystemMetrics(SM_CYSCREEN) - 10);
    RightClickTrayIcon(client.Pane());
    HWND menu = nullptr;
    WaitUntil([&] {
        menu = PopupMenuOf(client.Pid());
        return menu && DrawnMenuItems(menu).size() == kMenuItems.size();
    }, 10000);
    return menu;
}

// The greyed items of the open menu, by command id.
std::set<UINT> GreyedItems(HWND menu) {
    const std::vector<DrawnMenuItem> drawn = DrawnMenuItems(menu);
    std::set<UINT> greyed;
    for (size_t i = 0; i < drawn.size() && i < kMenuItems.size(); ++i)
        if (!drawn[i].enabled)
            greyed.insert(kMenuItems[i]);
    return greyed;
}

// Closes the menu with a click beside it (where no window is). Keys reach a popup menu only while
// the X focus lets them, which earlier programs on the display decide.
void CloseMenu(DWORD pid, HWND menu) {
    RECT r{};
    GetWindowRect(menu, &r);
    ASSERT_TRUE(testenv::ClickAt(r.left > 20 ? 10 : GetSystemMetrics(SM_CXSCREEN) - 10, GetSystemMetrics(SM_CYSCREEN) - 10));
    ASSERT_TRUE(WaitUntil([&] { return !PopupMenuOf(pid); }, 10000)) << "a click beside the menu closes it";
}

// Clicks an item of the open tray menu.
void ClickMenuItem(const ClientProcess& client, HWND menu, UINT id) {
    const std::vector<DrawnMenuItem> drawn = DrawnMenuItems(menu);
    const size_t index = std::find(kMenuItems.begin(), kMenuItems.end(), id) - kMenuItems.begin();
    ASSERT_LT(index, drawn.size());
    RECT r{};
    GetWindowRect(menu, &r);
    ASSERT_TRUE(testenv::ClickAt((r.left + r.right) / 2, (drawn[index].top + drawn[index].bottom) / 2));
    ASSERT_TRUE(WaitUntil([&] { return !PopupMenuOf(client.Pid()); }, 10000)) << "the click chose item " << id;
}

// Chooses an item of the tray menu with a click of the mouse.
void ChooseFromTrayMenu(const ClientProcess& client, UINT id) {
    HWND menu = OpenTrayMenu(client);
    ASSERT_NE(nullptr, menu);
    ClickMenuItem(client, menu, id);
}

TEST(TrayIcon, ADoubleClickOpensTheComposerOrBringsTheOpenWizardForward) {
    TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni(world.pickup);
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    HWND pane = client.WaitForPane();
    ASSERT_NE(nullptr, pane);

    ASSERT_TRUE(DoubleClickTrayIcon());
    EditorWindow composer;
    ASSERT_TRUE(composer.Find(client.Pid())) << "the double click opens the composer";
    ASSERT_TRUE(composer.ClickLater(IDCANCEL));
    ASSERT_TRUE(WaitUntil([&] { return !composer.Open(); }));

    client.Command(wizardtest::kBroadcastWizard);
    wizardtest::WizardDriver wizard;
    ASSERT_TRUE(wizard.Find(client.Pid()));
    OtherProgramWindow other;
    other.ToFront();
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == other.Get(); }, 10000));
    ASSERT_TRUE(DoubleClickTrayIcon());
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == wizard.Sheet(); }, 10000)) << "the wizard comes forward";
    EXPECT_TRUE(Above(wizard.Sheet(), other.Get()));
    Settle(pane);
    EXPECT_EQ(nullptr, FindDialog(client.Pid(), kEditorCaption)) << "no composer while the wizard is open";
    HWND sheet = wizard.Sheet();
    wizard.Press(PSBTN_CANCEL);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(sheet); }));
}

// Every way the composer opens leaves the keyboard in the recipients page's fax number field: a
// number typed at once, without a click, goes there. (Scan and fax, which opens it on the scanning
// page, has its own test with the scanner: tests/scan.)
TEST(ComposerOpening, ANumberTypedAtOnceGoesIntoTheFaxNumberField) {
    enum class Way { TrayMenu, DoubleClick, StartWithFile, StartWithS, SecondStartWithFile };
    const struct {
        const char* name;
        Way way;
    } cases[] = {
        {"the tray menu's new fax", Way::TrayMenu},
        {"a double click on the tray icon", Way::DoubleClick},
        {"a start with a file", Way::StartWithFile},
        {"a start with /s", Way::StartWithS},
        {"a file handed over by a second start", Way::SecondStartWithFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        ClientWorld world(root.Path());
        world.WriteIni(world.pickup);
        const std::string document = world.root + "\\letter.txt";
        ASSERT_TRUE(testenv::WriteFileBytes(document, "Dear reader"));
        ClientProcess client;
        const std::string arguments = c.way == Way::StartWithFile ? "\"" + document + "\""
                                      : c.way == Way::StartWithS  ? "/s"
                                                                  : "";
        ASSERT_TRUE(client.Start(world, arguments));
        HWND pane = client.WaitForPane();
        ASSERT_NE(nullptr, pane);
        WaitUntil(WineTrayShown, 10000);
        Settle(pane);
        if (c.way == Way::TrayMenu) {
            ChooseFromTrayMenu(client, kNewFax);
            if (HasFatalFailure())
                return;
        } else if (c.way == Way::DoubleClick) {
            ASSERT_TRUE(DoubleClickTrayIcon());
        } else if (c.way == Way::SecondStartWithFile) {
            ClientProcess second;
            ASSERT_TRUE(second.Start(world, "\"" + document + "\""));
            ASSERT_TRUE(second.WaitExit(30000)) << "the second start hands the file over and ends";
        }
        EditorWindow composer;
        ASSERT_TRUE(composer.Find(client.Pid()));
        HWND host = composer.Host();
        ASSERT_TRUE(WaitUntil([&] { return composer.Control(IDC_FAX_NUMBER) && GetForegroundWindow() == host; }, 10000))
            << "the recipients page, in front";
        ASSERT_TRUE(testenv::TypeText("5550100"));
        HWND field = composer.Control(IDC_FAX_NUMBER);
        const bool typed = WaitUntil([&] { return composer.Text(IDC_FAX_NUMBER) == "5550100"; }, 5000);
        HWND focus = testenv::FocusOfThreadOf(host);
        char name[64] = "";
        GetClassNameA(focus, name, sizeof name);
        EXPECT_TRUE(typed) << "the field holds \"" << composer.Text(IDC_FAX_NUMBER) << "\"; the keyboard is on "
                           << name << " " << GetDlgCtrlID(focus);
        EXPECT_EQ(field, focus) << "and stays there";
        ASSERT_TRUE(composer.ClickLater(IDCANCEL));
        ASSERT_TRUE(WaitUntil([&] { return !composer.Open(); }));
        client.Stop();
    }
}

TEST(TrayMenu, GreysWhatAnOpenWindowForbidsAndRunsItsToggleAndWindows) {
    TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni(world.pickup);
    world.Set("FaxParms", "AutoExit", "No");
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(nullptr, client.WaitForPane());

    {
        SCOPED_TRACE("no window open");
        HWND menu = OpenTrayMenu(client);
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ(std::set<UINT>{}, GreyedItems(menu));
        CloseMenu(client.Pid(), menu);
    }
    {
        SCOPED_TRACE("the composer open");
        client.Command(kNewFax);
        EditorWindow composer;
        ASSERT_TRUE(composer.Find(client.Pid()));
        HWND menu = OpenTrayMenu(client);
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ((std::set<UINT>{929, 930, 932, 933, 926}), GreyedItems(menu));
        CloseMenu(client.Pid(), menu);
        ASSERT_TRUE(composer.ClickLater(IDCANCEL));
        ASSERT_TRUE(WaitUntil([&] { return !composer.Open(); }));
    }
    {
        SCOPED_TRACE("the toggle: exit after sending");
        ChooseFromTrayMenu(client, kToggleAutoExit);
        EXPECT_TRUE(WaitUntil([&] { return world.Get("FaxParms", "AutoExit") == "Yes"; }, 10000));
        ChooseFromTrayMenu(client, kToggleAutoExit);
        EXPECT_TRUE(WaitUntil([&] { return world.Get("FaxParms", "AutoExit") == "No"; }, 10000));
    }
    {
        SCOPED_TRACE("Properties, then the menu while the settings editor is open");
        ChooseFromTrayMenu(client, kProperties);
        EditorWindow editor;
        ASSERT_TRUE(editor.Find(client.Pid(), 10000)) << "the settings editor opens";
        HWND menu = OpenTrayMenu(client);
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ((std::set<UINT>{903}), GreyedItems(menu));
        CloseMenu(client.Pid(), menu);
        ASSERT_TRUE(editor.ClickLater(IDCANCEL));
        ASSERT_TRUE(WaitUntil([&] { return !editor.Open(); }));
    }
    {
        SCOPED_TRACE("About");
        ChooseFromTrayMenu(client, kAbout);
        const std::string title = LoadResString(20066);
        HWND about = WaitForDialog(client.Pid(), title, 10000);
        ASSERT_NE(nullptr, about) << "the About sheet opens";
        HWND page = reinterpret_cast<HWND>(SendMessageA(about, PSM_GETCURRENTPAGEHWND, 0, 0));
        EXPECT_TRUE(testenv::ItemText(page, 4801).starts_with("Pellinor Client: v7.2.2\r\n\r\n"));
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == about; }, 10000));
        // The keyboard is in the text (where the sheet puts it, and where a click to read puts it).
        HWND text = GetDlgItem(page, 4801);
        ASSERT_TRUE(testenv::ClickWindow(text));
        ASSERT_TRUE(WaitUntil([&] { return testenv::FocusOfThreadOf(about) == text; }, 10000));
        ASSERT_TRUE(testenv::PressKeys("Escape"));
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(about); }, 10000)) << "Esc closes it";
    }
}

// The Subject lines of the messages the scripted server took for the address.
std::vector<std::string> AcceptedFor(const char* scenario, const std::string& address) {
    std::vector<std::string> accepted;
    for (const std::string& line : peer::ScriptedAccepted(scenario))
        if (line.find(address) != std::string::npos)
            accepted.push_back(line);
    return accepted;
}

// Exit chosen in the tray menu (or its command posted by another program) while a run sends a long
// queue ends the run and the client within a few seconds, whatever the server does (it takes each
// fax after a second, or never says a word): no connection after it, the fax in flight stays
// queued unless the server's reply to it was read, no lock is left, and no delivered fax is sent
// again.
TEST(TrayMenu, ExitDuringARunEndsTheRunAndTheClient) {
    constexpr int kFaxes = 300;
    struct Case {
        const char* name;
        const char* scenario;
        size_t sentBeforeExit;  // faxes the server has taken when Exit is chosen
        bool menu;              // chosen in the tray menu, else the command posted
    };
    const Case cases[] = {{"a server that takes each fax after a second", "slowdata", 3, true},
                          {"a server that never says a word", "silent", 0, true},
                          {"the command posted, a server that takes each fax after a second", "slowdata", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int port = peer::ScriptedPort(c.scenario);
        ASSERT_NE(0, port);
        TempDir root;
        ClientWorld world(root.Path());
        world.UseScriptedServer(port);
        const std::string counter = peer::CountedHeloName("exit-run");
        world.Set("Domain", "HeloDomainName", counter);
        const std::string address = peer::UniqueAddress("exit-run");
        std::map<std::string, std::string> fileOf;  // Subject line -> queued file name
        for (int i = 1; i <= kFaxes; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "FXG%09d.MSG", i);
            const std::string subject = address + " fax " + std::to_string(i);
            world.QueueMessage(name, MailMessage(address, subject));
            fileOf["Subject: " + subject] = name;
        }
        ClientProcess client;
        ASSERT_TRUE(client.Start(world));
        ASSERT_NE(nullptr, client.WaitForPane());
        client.Command(kSendQueued);
        if (c.sentBeforeExit) {
            ASSERT_TRUE(WaitUntil([&] { return AcceptedFor(c.scenario, address).size() >= c.sentBeforeExit; }, 60000))
                << "the run sends";
        } else {
            Sleep(2000);  // connected, waiting for the greeting
        }

        if (c.menu) {
            HWND menu = OpenTrayMenu(client);
            ASSERT_NE(nullptr, menu);
            EXPECT_EQ(std::set<UINT>{}, GreyedItems(menu)) << "Exit can be chosen during the run";
            ClickMenuItem(client, menu, kExitClient);
        } else {
            client.Command(kExitClient);
        }
        const int connections = peer::ScriptedConnections(counter);
        EXPECT_TRUE(client.WaitExit(10000)) << "the client ends within 10 s of Exit";
        Sleep(3000);
        // The click's command may have met a connection just being made, never a later one.
        EXPECT_LE(peer::ScriptedConnections(counter) - connections, 1) << "no connection after Exit";

        const std::vector<std::string> accepted = AcceptedFor(c.scenario, address);
        EXPECT_LT(accepted.size(), static_cast<size_t>(kFaxes)) << "the run ended";
        std::set<std::string> queued;
        for (const std::string& name : FileNames(world.queue, "FXG*.MSG"))
            queued.insert(name);
        std::set<std::string> seen;
        size_t both = 0;
        for (const std::string& subject : accepted) {
            EXPECT_TRUE(seen.insert(subject).second) << subject << " was sent twice";
            both += queued.count(fileOf[subject]);
        }
        EXPECT_LE(both, 1u) << "only the fax in flight, whose reply the client did not read, may be both sent and queued";
        EXPECT_EQ(static_cast<size_t>(kFaxes), queued.size() + accepted.size() - both) << "no fax is lost";
        EXPECT_EQ(std::vector<std::string>{}, FileNames(world.queue, "*.LCK")) << "no lock left";
    }
}

// The files the scripted server that holds a message writes for an address (peer/scripted_smtp.py:
// holdend writes ".eml" once it has the message whole, then ".held", and answers once ".go" exists).
std::string HoldFile(const std::string& address, const char* suffix) {
    return peer::Dir() + "\\" + address.substr(0, address.find('@')) + suffix;
}
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A window as a failure names it: the client's own or another program's, its class and caption.
std::string Seen(HWND window, DWORD clientPid) {
    if (!window)
        return "no window";
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char name[64] = "", caption[128] = "";
    GetClassNameA(window, name, sizeof name);
    GetWindowTextA(window, caption, sizeof caption);
    return std::string(pid == clientPid ? "the client's " : "another program's ") + name + " \"" + caption + "\"";
}

// The session window of the client's SMTP run (the window with the Disconnect button, shown or
// hidden), once it exists; null when none did.
constexpr int kDisconnectButton = 1101, kTranscript = 1100;
HWND WaitForSessionWindow(DWORD pid) {
    struct Search {
        DWORD pid;
        HWND found = nullptr;
    } search{pid};
    WaitUntil([&] {
        EnumWindows(
            [](HWND window, LPARAM param) -> BOOL {
                auto* s = reinterpret_cast<Search*>(param);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == s->pid && GetDlgItem(window, kDisconnectButton))
                    s->found = window;
                return !s->found;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    }, 30000);
    return search.found;
}

// The Disconnect question ("この接続を切断するとメール処理が終了します..."), once the process shows it.
HWND WaitForDisconnectQuestion(DWORD pid) {
    HWND box = WaitForMessageBox(pid, 10000);
    return box && GetDlgItem(box, IDYES) && GetDlgItem(box, IDNO) && BoxText(box) == LoadResString(8040) ? box
                                                                                                           : nullptr;
}

// Exit chosen once the server has the whole fax but has not answered yet: the client waits for the
// final reply, which comes 3 s after the end of the data, so the fax the server took leaves the queue
// and is never sent again; the client still ends within seconds.
TEST(TrayMenu, ExitAfterTheEndOfTheDataWaitsForTheFinalReply) {
    const int port = peer::ScriptedPort("holdend");
    ASSERT_NE(0, port);
    TempDir root;
    ClientWorld world(root.Path());
    world.UseScriptedServer(port);
    const std::string address = peer::UniqueAddress("hold-exit-end");
    const std::string text = MailMessage(address, "exit at the end");
    world.QueueMessage("FXG000000001.MSG", text);
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(nullptr, client.WaitForPane());
    client.Command(kSendQueued);
    const bool held = WaitUntil([&] { return Exists(HoldFile(address, ".held")); }, 60000);
    const DWORD heldAt = GetTickCount();
    if (held)
        ChooseFromTrayMenu(client, kExitClient);
    const DWORD exitAt = GetTickCount();
    if (exitAt - heldAt < 3000)
        Sleep(3000 - (exitAt - heldAt));
    testenv::WriteFileBytes(HoldFile(address, ".go"), "");
    ASSERT_TRUE(held) << "the end of the data did not reach the server";
    ASSERT_LT(exitAt - heldAt, 3000u) << "Exit came after the server's reply was due";
    EXPECT_TRUE(client.WaitExit(10000)) << "the client ends within seconds of Exit";
    EXPECT_TRUE(testenv::ReadFileBytes(HoldFile(address, ".eml")) == text + "\r\n") << "the server took the fax";
    EXPECT_EQ(std::vector<std::string>{}, FileNames(world.queue, "FXG*.MSG")) << "the fax the server took left the queue";
    EXPECT_EQ(std::vector<std::string>{}, FileNames(world.queue, "*.LCK")) << "no lock left";
    DeleteFileA(HoldFile(address, ".eml").c_str());
    DeleteFileA(HoldFile(address, ".subject").c_str());
}

// Exit chosen while the session's Disconnect question is open (clicked by the user in the shown
// session window, or asked of the hidden one by another program, when the box has no window to
// belong to) during a long run: the question goes and the client ends within seconds; no
// connection starts after it, no fax is sent twice, and every fax the server did not take stays
// queued.
void ExitWithTheDisconnectQuestionOpen(bool shown) {
    constexpr int kFaxes = 50;
    const int port = peer::ScriptedPort("slowdata");
    ASSERT_NE(0, port);
    TempDir root;
    ClientWorld world(root.Path());
    world.UseScriptedServer(port);
    world.Set("FaxParms", "VerifyTransfer", shown ? "Yes" : "No");
    const std::string counter = peer::CountedHeloName("exit-asked");
    world.Set("Domain", "HeloDomainName", counter);
    const std::string address = peer::UniqueAddress("exit-asked");
    std::map<std::string, std::string> fileOf;  // Subject line -> queued file name
    for (int i = 1; i <= kFaxes; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "FXG%09d.MSG", i);
        const std::string subject = address + " fax " + std::to_string(i);
        world.QueueMessage(name, MailMessage(address, subject));
        fileOf["Subject: " + subject] = name;
    }
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(nullptr, client.WaitForPane());
    client.Command(kSendQueued);
    ASSERT_TRUE(WaitUntil([&] { return AcceptedFor("slowdata", address).size() >= 2; }, 60000)) << "the run sends";
    HWND session = WaitForSessionWindow(client.Pid());
    ASSERT_NE(nullptr, session);
    if (shown)
        ASSERT_TRUE(testenv::ClickWindow(GetDlgItem(session, kDisconnectButton)));
    else
        PostMessageA(session, WM_COMMAND, kDisconnectButton, 0);
    HWND question = WaitForDisconnectQuestion(client.Pid());
    ASSERT_NE(nullptr, question) << "Disconnect asks";

    ChooseFromTrayMenu(client, kExitClient);
    const int connections = peer::ScriptedConnections(counter);
    EXPECT_TRUE(client.WaitExit(10000)) << "the client ends within 10 s of Exit, the question open";
    Sleep(3000);
    EXPECT_LE(peer::ScriptedConnections(counter) - connections, 1) << "no connection after Exit";

    const std::vector<std::string> accepted = AcceptedFor("slowdata", address);
    std::set<std::string> queued;
    for (const std::string& name : FileNames(world.queue, "FXG*.MSG"))
        queued.insert(name);
    std::set<std::string> seen;
    for (const std::string& subject : accepted) {
        EXPECT_TRUE(seen.insert(subject).second) << subject << " was sent twice";
        EXPECT_EQ(0u, queued.count(fileOf[subject])) << subject << " was taken by the server and is still queued";
    }
    EXPECT_EQ(static_cast<size_t>(kFaxes), queued.size() + accepted.size()) << "no fax is lost";
    EXPECT_EQ(std::vector<std::string>{}, FileNames(world.queue, "*.LCK")) << "no lock left";
}

TEST(TrayMenu, ExitWithTheDisconnectQuestionOpenEndsTheClient) {
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "the session window shown, Disconnect clicked" : "hidden, Disconnect posted");
        ExitWithTheDisconnectQuestionOpen(shown);
    }
}

// Exit chosen while the client dials before a flush (the rasapi32 double never connects, and the
// wait for the connection is a minute): the dial is hung up and the client ends within seconds,
// with the fax still queued and no notice on the way.
TEST(TrayMenu, ExitDuringADialHangsUpAndEndsTheClient) {
    NativeLibraryForClient native("rasapi32");
    TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni(world.pickup);
    world.Set("RAS", "ConnectFirst", "Yes");
    world.Set("RAS", "HostProfile", "office");
    world.QueueMessage("FXG000000001.MSG", "dialled");
    const std::string log = root.File("ras.log");
    ClientProcess client;
    ASSERT_TRUE(client.Start(world, "", {"TOLVANE_FAKE_RAS=log=" + log + ";entries=office;dial=pending"}));
    ASSERT_NE(nullptr, client.WaitForPane());
    client.Command(kSendQueued);
    ASSERT_TRUE(WaitUntil([&] { return testenv::ReadFileBytes(log).find("dial entry=office ") != std::string::npos; },
                          30000))
        << "the client dials";

    ChooseFromTrayMenu(client, kExitClient);
    EXPECT_TRUE(client.WaitExit(10000)) << "the client ends within 10 s of Exit, not after the dial's wait";
    EXPECT_NE(std::string::npos, testenv::ReadFileBytes(log).find("hangup office")) << "the dial is hung up";
    EXPECT_EQ(std::vector<std::string>{"FXG000000001.MSG"}, FileNames(world.queue, "FXG*.MSG"));
    EXPECT_EQ(std::vector<std::string>{}, FileNames(world.pickup, "FXG*"));
}

// Esc and the session window's close box (Wine's caption button) ask the Disconnect question, as
// the Disconnect button does, while the server holds its final reply to a fax it has whole. No: the
// run goes on and reads the reply. Yes: the run waits a few seconds for the reply, which comes, so
// the fax leaves the queue. Either way the server gets the fax once: the flush that follows starts
// no new session for it.
TEST(SessionWindow, EscAndTheCloseBoxAskAsDisconnectDoesAndNoFinalReplyIsDropped) {
    const struct {
        const char* name;
        bool esc;  // else the close box
        int answer;
    } cases[] = {{"Esc, answered No", true, IDNO}, {"the close box, answered Yes", false, IDYES}};
    const int port = peer::ScriptedPort("holdend");
    ASSERT_NE(0, port);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        ClientWorld world(root.Path());
        world.UseScriptedServer(port);
        world.Set("FaxParms", "VerifyTransfer", "Yes");
        const std::string counter = peer::CountedHeloName("session-end");
        world.Set("Domain", "HeloDomainName", counter);
        const std::string address = peer::UniqueAddress("hold-session-end");
        const std::string text = MailMessage(address, c.name);
        world.QueueMessage("FXG000000001.MSG", text);
        ClientProcess client;
        ASSERT_TRUE(client.Start(world));
        ASSERT_NE(nullptr, client.WaitForPane());
        client.Command(kSendQueued);
        const bool held = WaitUntil([&] { return Exists(HoldFile(address, ".held")); }, 60000);
        HWND session = held ? WaitForSessionWindow(client.Pid()) : nullptr;
        HWND question = nullptr;
        std::string seen;  // what the user saw where the test clicked, for a failure
        if (session && c.esc) {
            HWND transcript = GetDlgItem(session, kTranscript);
            testenv::ClickWindow(transcript);
            if (WaitUntil([&] { return testenv::FocusOfThreadOf(session) == transcript; }, 10000))
                testenv::PressKeys("Escape");
        } else if (session) {
            // Wine's close button: the caption's last button, at its right end.
            RECT r{};
            GetWindowRect(session, &r);
            const int frame = GetSystemMetrics(SM_CXDLGFRAME);
            const POINT closeBox{r.right - frame - GetSystemMetrics(SM_CXSIZE) / 2 - 1,
                                 r.top + frame + GetSystemMetrics(SM_CYCAPTION) / 2};
            seen = "at the close box: " + Seen(GetAncestor(WindowFromPoint(closeBox), GA_ROOT), client.Pid()) +
                   "; in front: " + Seen(GetForegroundWindow(), client.Pid()) + "; the window " +
                   (IsWindowVisible(session) ? "shown" : "hidden") + " at " + std::to_string(r.left) + "," +
                   std::to_string(r.top) + "-" + std::to_string(r.right) + "," + std::to_string(r.bottom);
            testenv::ClickAt(closeBox.x, closeBox.y);
        }
        if (session)
            question = WaitForDisconnectQuestion(client.Pid());
        const bool open = question && IsWindow(session);
        if (question)
            testenv::ClickWindow(GetDlgItem(question, c.answer));
        testenv::WriteFileBytes(HoldFile(address, ".go"), "");  // the final reply comes now
        ASSERT_TRUE(held) << "the end of the data did not reach the server";
        ASSERT_NE(nullptr, session);
        ASSERT_NE(nullptr, question) << "the window asks as Disconnect does; " << seen;
        EXPECT_TRUE(open) << "the window waits for the answer";
        EXPECT_TRUE(WaitUntil([&] { return FileNames(world.queue, "FXG*.MSG").empty(); }, 10000))
            << "the fax the server took leaves the queue";
        Sleep(7000);  // the housekeeping tick's flush comes within 5 s
        EXPECT_EQ(1, peer::ScriptedConnections(counter)) << "the fax is sent once";
        EXPECT_EQ(std::vector<std::string>{}, FileNames(world.queue, "*.LCK"));
        EXPECT_TRUE(client.Running()) << "the session ended, not the client";
        client.Stop();
        DeleteFileA(HoldFile(address, ".eml").c_str());
        DeleteFileA(HoldFile(address, ".subject").c_str());
    }
}

}  // namespace
