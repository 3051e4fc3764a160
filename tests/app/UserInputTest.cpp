// The real client under Wine driven with real mouse clicks and key presses (X events), as a user's
// hands meet it: what Enter, Esc and Tab do in its windows, where the keyboard focus is, which
// window is in front.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "KVClient/foundation/MessageText.h"
#include "KVClient/res/ids_compose.h"
#include "app/EditorWindow.h"
#include "broadcast/PrintingDoubles.h"
#include "broadcast/WizardDriver.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "support/TestWindow.h"

using namespace clienttest;
using testenv::TempDir;

namespace {

// ---- client-side printing ------------------------------------------------------------------

// A document the printing library refuses, with the conversion set: every way of ending the box
// (Enter, Esc, a click on its one button) keeps the composer open and sends nothing; the user can
// send again and meets the same box.
TEST(ClientSidePrinting, EveryWayOfEndingTheFailureBoxKeepsTheComposerAndSendsNothing) {
    TempDir root;
    ClientWorld world(root.Path());
    wizardtest::PrintingDoubles printing(world);
    ASSERT_TRUE(printing.placed);
    world.WriteIni(world.pickup);
    world.Set("FaxParms", "ClientSidePrint", "Yes");
    const std::string document = world.root + "\\letter.doc";
    ASSERT_TRUE(testenv::WriteFileBytes(document, "Dear reader"));
    ClientProcess client;
    ASSERT_TRUE(client.Start(world, "", printing.Environment(true)));
    ASSERT_NE(nullptr, client.WaitForPane());
    client.Command(kNewFax);
    EditorWindow composer;
    ASSERT_TRUE(composer.Find(client.Pid()));
    composer.SetText(IDC_FAX_NUMBER, "555-0100");
    ASSERT_TRUE(composer.Click(IDC_ADD_RECIPIENT));
    ASSERT_TRUE(composer.ShowPage(5, IDC_ATTACHMENT_PATH));
    composer.SetText(IDC_ATTACHMENT_PATH, document);
    ASSERT_TRUE(composer.Click(IDC_ATTACHMENT_ADD));
    const std::string errorHead = LoadResString(10201);

    const char* const ways[] = {"Return", "Escape", "click"};
    for (const std::string way : ways) {
        SCOPED_TRACE(way);
        HWND send = composer.Control(IDOK);
        ASSERT_NE(nullptr, send) << composer.Open();
        ASSERT_TRUE(testenv::ClickWindow(send)) << "Send";
        HWND box = wizardtest::WaitForPrintDialog(client.Pid());
        ASSERT_NE(nullptr, box);
        ASSERT_TRUE(WaitUntil([&] { return testenv::ItemText(box, wizardtest::kPrintStatus).starts_with(errorHead); }));
        ASSERT_EQ(box, testenv::ActiveOfThreadOf(box)) << "the box is in front";
        if (way == "click")
            ASSERT_TRUE(testenv::ClickWindow(GetDlgItem(box, IDCANCEL)));
        else
            ASSERT_TRUE(testenv::PressKeys(way));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
        Settle(composer.Host());
        EXPECT_TRUE(composer.Open()) << "the composer stays";
        EXPECT_EQ(std::vector<std::string>{document}, composer.ListEntries(IDC_ATTACHMENT_LIST));
        EXPECT_TRUE(FileNames(world.queue, "*.MSG").empty());
        EXPECT_TRUE(FileNames(world.pickup, "*.MSG").empty());
    }
    ASSERT_TRUE(composer.ClickLater(IDCANCEL));
    ASSERT_TRUE(WaitUntil([&] { return !composer.Open(); }));
    client.Stop();
    EXPECT_EQ("Dear reader", testenv::ReadFileBytes(document));
}

// An attachment that no program can print, with conversion before sending on and no auto-print
// library: Send shows the client's printing dialog with why it failed, and that alone (no box of
// the shell before it). Its button, clicked, ends it; the composer stays on the attachments page
// and nothing is queued.
TEST(ClientSidePrinting, ADocumentNoProgramCanPrintGivesTheClientsFailureAlone) {
    TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni(world.pickup);
    world.Set("FaxParms", "ClientSidePrint", "Yes");
    const std::string document = world.root + "\\plan.xyzzy";
    ASSERT_TRUE(testenv::WriteFileBytes(document, "a kind no program prints"));
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(nullptr, client.WaitForPane());
    client.Command(kNewFax);
    EditorWindow composer;
    ASSERT_TRUE(composer.Find(client.Pid()));
    composer.SetText(IDC_FAX_NUMBER, "555-0100");
    ASSERT_TRUE(composer.Click(IDC_ADD_RECIPIENT));
    ASSERT_TRUE(composer.ShowPage(5, IDC_ATTACHMENT_PATH));
    composer.SetText(IDC_ATTACHMENT_PATH, document);
    ASSERT_TRUE(composer.Click(IDC_ATTACHMENT_ADD));
    ASSERT_TRUE(composer.Checked(IDC_CLIENT_SIDE_PRINT));
    ASSERT_TRUE(testenv::ClickWindow(composer.Control(IDOK)));

    HWND dialog = wizardtest::WaitForPrintDialog(client.Pid());
    ASSERT_NE(nullptr, dialog);
    const std::string failed = LoadResString(10201);  // "Error invoking PRINT application for document:"
    const auto status = [&] { return testenv::ItemText(dialog, wizardtest::kPrintStatus); };
    const bool saidAtOnce = WaitUntil([&] { return status().starts_with(failed); });
    // Any other window now is a second report of the same failure (its box holds the dialog
    // back); it is closed so that the run can go on.
    for (const auto& [window, caption] : DialogsOf(client.Pid()))
        if (window != composer.Host() && window != dialog) {
            ADD_FAILURE() << "a second box: " << caption << ": " << BoxText(window);
            PostMessageA(window, WM_COMMAND, IDOK, 0);
        }
    ASSERT_TRUE(saidAtOnce || WaitUntil([&] { return status().starts_with(failed); })) << status();
    EXPECT_EQ(dialog, testenv::ActiveOfThreadOf(dialog)) << "the dialog is in front";
    EXPECT_NE(std::string::npos, status().find(document)) << status();
    EXPECT_NE(std::string::npos, status().find(LoadResString(10212))) << "no application for the kind: " << status();

    ASSERT_TRUE(testenv::ClickWindow(GetDlgItem(dialog, IDCANCEL)));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 5000));
    EXPECT_TRUE(composer.Open());
    EXPECT_NE(nullptr, composer.Control(IDC_ATTACHMENT_LIST)) << "the attachments page is shown";
    EXPECT_EQ((std::vector<std::string>{document}), composer.ListEntries(IDC_ATTACHMENT_LIST));
    Settle(composer.Host());
    EXPECT_EQ(1u, DialogsOf(client.Pid()).size()) << "the composer alone";
    EXPECT_TRUE(FileNames(world.queue, "*.MSG").empty());
    EXPECT_TRUE(FileNames(world.pickup, "*.MSG").empty());
}

// ---- message boxes about an open window --------------------------------------------------------

// A box about the open window: owned by it and in front; Enter ends it and gives the keyboard back
// to that window (the focus in it, or on the control given), where Esc then works.
void ExpectABoxInFrontThatGivesTheKeyboardBack(DWORD pid, HWND window, HWND focusAfter = nullptr) {
    HWND box = WaitForMessageBox(pid);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(window, GetWindow(box, GW_OWNER)) << "owned by the window it is about";
    ASSERT_TRUE(WaitUntil([&] { return testenv::ActiveOfThreadOf(box) == box; })) << "in front";
    ASSERT_TRUE(testenv::PressKeys("Return"));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    Settle(window);
    EXPECT_EQ(window, testenv::ActiveOfThreadOf(window)) << "the window is active again";
    HWND focus = testenv::FocusOfThreadOf(window);
    EXPECT_TRUE(focus && IsChild(window, focus)) << "the keyboard is in the window";
    if (focusAfter) {
        EXPECT_EQ(focusAfter, focus);
    }
}

constexpr int kServerNode = 2, kServerField = 4002, kRealNameField = 4051;

TEST(BoxesAboutAWindow, TheEmptyServerBoxLeavesTheSettingsEditorToTheKeyboard) {
    TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni(world.pickup);
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(nullptr, client.WaitForPane());
    client.Command(kProperties);
    EditorWindow editor;
    ASSERT_TRUE(editor.Find(client.Pid()));
    const std::string server = world.Get("MailServer", "Server");
    ASSERT_TRUE(editor.ShowPage(kServerNode, kServerField));
    editor.SetText(kServerField, "");
    ASSERT_TRUE(testenv::ClickWindow(editor.Control(IDOK)));
    ExpectABoxInFrontThatGivesTheKeyboardBack(client.Pid(), editor.Host());
    ASSERT_TRUE(testenv::PressKeys("Escape"));
    EXPECT_TRUE(WaitUntil([&] { return !editor.Open(); }, 10000)) << "Esc cancels the editor";
    EXPECT_EQ(server, world.Get("MailServer", "Server")) << "nothing saved";
}

constexpr int kScheduleNode = 3;

TEST(BoxesAboutAWindow, TheComposersBoxesComeUpInFrontAndGiveTheKeyboardBack) {
    TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni(world.pickup);
    world.Set("FaxParms", "ClientSidePrint", "No");
    world.Set("Limits", "MaxRcptsPerMessage", "1");
    const std::string document = world.root + "\\page.tif";
    ASSERT_TRUE(testenv::WriteFileBytes(document, "II*"));
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(nullptr, client.WaitForPane());
    client.Command(kNewFax);
    EditorWindow composer;
    ASSERT_TRUE(composer.Find(client.Pid()));
    {
        SCOPED_TRACE("the recipient limit, raised by the Add button");
        composer.SetText(IDC_FAX_NUMBER, "555-0100");
        ASSERT_TRUE(testenv::ClickWindow(composer.Control(IDC_ADD_RECIPIENT)));
        ExpectABoxInFrontThatGivesTheKeyboardBack(client.Pid(), composer.Host(), composer.Control(IDC_FAX_NUMBER));
    }
    ASSERT_TRUE(composer.ShowPage(5, IDC_ATTACHMENT_PATH));
    composer.SetText(IDC_ATTACHMENT_PATH, document);
    ASSERT_TRUE(composer.Click(IDC_ATTACHMENT_ADD));
    {
        SCOPED_TRACE("a send time without a date, raised by Send");
        ASSERT_TRUE(composer.ShowPage(kScheduleNode, IDC_SEND_AT));
        ASSERT_TRUE(testenv::ClickWindow(composer.Control(IDC_SEND_AT)));
        ASSERT_TRUE(composer.Checked(IDC_SEND_AT));
        composer.SetText(IDC_SCHEDULE_DATE, "");
        ASSERT_TRUE(testenv::ClickWindow(composer.Control(IDOK)));
        ExpectABoxInFrontThatGivesTheKeyboardBack(client.Pid(), composer.Host(), composer.Control(IDC_SCHEDULE_DATE));
    }
    ASSERT_TRUE(testenv::PressKeys("Escape"));
    EXPECT_TRUE(WaitUntil([&] { return !composer.Open(); }, 10000)) << "Esc cancels the composer";
    EXPECT_TRUE(FileNames(world.queue, "*.MSG").empty());
    EXPECT_TRUE(FileNames(world.pickup, "*.MSG").empty());
}

// ---- the tree-of-pages editors -------------------------------------------------------------------

bool IsTree(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return lstrcmpiA(name, WC_TREEVIEWA) == 0;
}

std::string Describe(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return std::string(name) + " " + std::to_string(GetDlgCtrlID(window));
}

// The thread's focus once it has stayed on one window for a second (at most ten seconds).
HWND RestingFocus(HWND host) {
    HWND focus = testenv::FocusOfThreadOf(host);
    int still = 0;
    for (int i = 0; i < 100 && still < 10; ++i) {
        Settle(host);
        Sleep(100);
        HWND now = testenv::FocusOfThreadOf(host);
        still = now == focus ? still + 1 : 0;
        focus = now;
    }
    return focus;
}

// Presses the key until the focus is back in the tree (at most limit times); the windows the focus
// passed through, in order.
std::vector<HWND> TabRound(HWND host, const std::string& key, int limit) {
    std::vector<HWND> passed;
    for (int i = 0; i < limit; ++i) {
        HWND before = testenv::FocusOfThreadOf(host);
        if (!testenv::PressKeys(key))
            break;
        // One press moves the focus once: wait for the move, or for the thread to be idle.
        WaitUntil([&] { return testenv::FocusOfThreadOf(host) != before; }, 3000);
        Settle(host);
        HWND focus = testenv::FocusOfThreadOf(host);
        passed.push_back(focus);
        if (IsTree(focus))
            break;
    }
    return passed;
}

// Both editors open with the keyboard on a control, not on the splitter: the settings editor in its
// page tree; the composer in its tree or on the fax number field, which its recipients page takes
// when shown (under Wine either can come last at the start). Down and Up in the tree show the next
// and the previous page and the keyboard stays in the tree; Tab and Shift+Tab go round the tree,
// the page's controls and the page's buttons, and back to the tree; Enter and Esc in the page
// still mean OK and Cancel.
TEST(EditorKeyboard, FocusStartsInTheTreeAndTabGoesRoundTreePageAndButtons) {
    TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni(world.pickup);
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(nullptr, client.WaitForPane());
    struct Case {
        const char* name;
        UINT command;
        int onFirstPage, onSecondPage;  // a control of the first page and of the one after it
        int mayStartOn;                 // a control the start may leave the focus on; 0: none
    };
    const Case cases[] = {{"settings editor", kProperties, kRealNameField, kServerField, 0},
                          {"composer", kNewFax, IDC_FAX_NUMBER, IDC_NO_COVER, IDC_FAX_NUMBER}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client.Command(c.command);
        EditorWindow editor;
        ASSERT_TRUE(editor.Find(client.Pid()));
        HWND host = editor.Host();
        // Set up (the first page shown) and in front, with the keyboard in the tree.
        auto started = [&] {
            HWND focus = testenv::FocusOfThreadOf(host);
            return IsTree(focus) || (c.mayStartOn && focus == editor.Control(c.mayStartOn));
        };
        ASSERT_TRUE(WaitUntil([&] { return editor.Control(c.onFirstPage) && GetForegroundWindow() == host && started(); },
                              10000))
            << "the focus starts in the page tree, not on " << Describe(testenv::FocusOfThreadOf(host));
        // The composer's start can move the focus once more after the thread is idle (a posted page
        // message): wait until it rests before reading it.
        RestingFocus(host);
        ASSERT_TRUE(started()) << "and stays there, not on " << Describe(testenv::FocusOfThreadOf(host));
        if (!IsTree(testenv::FocusOfThreadOf(host))) {
            const std::vector<HWND> back = TabRound(host, "shift+Tab", 40);
            ASSERT_TRUE(!back.empty() && IsTree(back.back())) << "Shift+Tab from the page reaches the tree";
        }
        HWND tree = testenv::FocusOfThreadOf(host);
        for (const auto& [key, shown] : {std::pair{"Down", c.onSecondPage}, {"Up", c.onFirstPage}, {"Down", c.onSecondPage}}) {
            SCOPED_TRACE(key);
            ASSERT_TRUE(testenv::PressKeys(key));
            ASSERT_TRUE(WaitUntil([&] { return editor.Control(shown) != nullptr; }, 10000))
                << "the page is shown; focus on " << Describe(testenv::FocusOfThreadOf(host));
            Settle(host);
            ASSERT_EQ(tree, testenv::FocusOfThreadOf(host))
                << "the keyboard stays in the tree, not on " << Describe(testenv::FocusOfThreadOf(host));
        }
        HWND page = GetParent(editor.Control(c.onSecondPage));

        for (const std::string key : {"Tab", "shift+Tab"}) {
            SCOPED_TRACE(key);
            const std::vector<HWND> passed = TabRound(host, key, 40);
            std::string trail;
            bool inPage = false, onButton = false;
            for (HWND w : passed) {
                trail += Describe(w) + ", ";
                const int id = GetDlgCtrlID(w);
                const bool button = id == IDOK || id == IDCANCEL;
                inPage = inPage || (IsChild(page, w) && !button);
                onButton = onButton || (IsChild(page, w) && button);
            }
            ASSERT_FALSE(passed.empty());
            EXPECT_EQ(tree, passed.back()) << "back in the tree after " << trail;
            EXPECT_TRUE(inPage) << "through the page's controls: " << trail;
            EXPECT_TRUE(onButton) << "and its buttons: " << trail;
        }
        // Enter and Esc in the page still mean OK and Cancel.
        ASSERT_TRUE(testenv::PressKeys("Tab"));
        ASSERT_TRUE(WaitUntil([&] { return IsChild(page, testenv::FocusOfThreadOf(host)); }, 10000));
        if (c.command == kProperties) {
            editor.SetText(kServerField, "mail.tolvane.test");
            ASSERT_TRUE(testenv::PressKeys("Return"));
            ASSERT_TRUE(WaitUntil([&] { return !editor.Open(); }, 10000)) << "Enter ends the editor";
            EXPECT_EQ("mail.tolvane.test", world.Get("MailServer", "Server")) << "as OK";
        } else {
            ASSERT_TRUE(testenv::PressKeys("Escape"));
            ASSERT_TRUE(WaitUntil([&] { return !editor.Open(); }, 10000)) << "Esc ends the editor";
        }
    }
}

// A refused OK, pressed on the refusing page or on another: the box names what to mend; after
// Return the refusing page is shown, its tree entry carries the caret and the keyboard is in the
// field the box names, so that what the user types goes there (and Return then saves it).
constexpr int kDialUpNode = 3, kConnectFirstBox = 2506, kProfileList = 2503;

TEST(EditorRefusal, ThePageIsShownWithItsTreeEntryAndTheKeyboardInTheFieldTheBoxNames) {
    TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni(world.pickup);
    world.Set("RAS", "ConnectFirst", "No");
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(nullptr, client.WaitForPane());
    // The server page's message, and the label of the dial-up page's profile list.
    const std::string noServer = testenv::Cp932(
        "\xe3\x83\x81\xe3\x82\xa7\xe3\x83\x83\xe3\x82\xaf\xe3\x81\x99\xe3\x82\x8bPellinor\xe3\x81\xae\xe3\x83\xa1"
        "\xe3\x83\xbc\xe3\x83\xab\xe3\x82\xb5\xe3\x83\xbc\xe3\x83\x90\xe3\x82\x92\xe6\x8c\x87\xe5\xae\x9a\xe3\x81"
        "\x97\xe3\x81\xa6\xe3\x81\x8f\xe3\x81\xa0\xe3\x81\x95\xe3\x81\x84\xe3\x80\x82");
    const std::string profileLabel = testenv::Cp932(
        "\xe3\x81\x93\xe3\x81\xaeRAS\xe3\x83\x80\xe3\x82\xa4\xe3\x82\xa2\xe3\x83\xab\xe3\x82\xa2\xe3\x83\x83\xe3\x83"
        "\x97\xe3\x83\x97\xe3\x83\xad\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\xe3\x82\x92\xe4\xbd\xbf\xe7"
        "\x94\xa8");
    struct Case {
        const char* name;
        int node, field;  // the refusing page's node and the field its box names
        bool okOnFirstPage;
    };
    const Case cases[] = {
        {"empty server, OK on the personal page", kServerNode, kServerField, true},
        {"empty server, OK on the server page", kServerNode, kServerField, false},
        {"dial-up with no profile, OK on the personal page", kDialUpNode, kProfileList, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client.Command(kProperties);
        EditorWindow editor;
        ASSERT_TRUE(editor.Find(client.Pid()));
        HWND host = editor.Host();
        ASSERT_TRUE(WaitUntil([&] { return editor.Control(kRealNameField) && GetForegroundWindow() == host; }, 10000));
        if (c.field == kServerField) {
            ASSERT_TRUE(editor.ShowPage(c.node, kServerField));
            editor.SetText(kServerField, "");
        } else {
            // Wine lists no phone-book entry: the list stays empty.
            ASSERT_TRUE(editor.ShowPage(c.node, kConnectFirstBox));
            ASSERT_TRUE(testenv::ClickWindow(editor.Control(kConnectFirstBox)));
            ASSERT_TRUE(WaitUntil([&] { return editor.Checked(kConnectFirstBox); }, 10000));
        }
        Settle(host);
        if (c.okOnFirstPage) {
            ASSERT_TRUE(editor.ClickNode(1));
            ASSERT_TRUE(WaitUntil([&] { return editor.Control(kRealNameField) != nullptr; }, 10000));
        }
        Settle(host);
        ASSERT_TRUE(testenv::ClickWindow(editor.Control(IDOK)));
        HWND box = WaitForMessageBox(client.Pid());
        ASSERT_NE(nullptr, box) << "OK is refused with a box";
        if (c.field == kServerField)
            EXPECT_EQ(noServer, BoxText(box));
        else
            EXPECT_NE(std::string::npos, BoxText(box).find(profileLabel)) << "the box names the field: " << BoxText(box);
        ASSERT_TRUE(WaitUntil([&] { return testenv::ActiveOfThreadOf(box) == box; })) << "in front";
        ASSERT_TRUE(testenv::PressKeys("Return"));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
        Settle(host);
        EXPECT_NE(nullptr, editor.Control(c.field)) << "the refusing page is shown";
        EXPECT_EQ(c.node, editor.CaretNode()) << "its tree entry has the caret";
        EXPECT_EQ(host, testenv::ActiveOfThreadOf(host)) << "the editor is active again";
        EXPECT_EQ(editor.Control(c.field), testenv::FocusOfThreadOf(host))
            << "the keyboard is in the named field, not on " << Describe(testenv::FocusOfThreadOf(host));
        if (c.field == kServerField) {
            ASSERT_TRUE(testenv::TypeText("mail.tolvane.test"));
            ASSERT_TRUE(WaitUntil([&] { return editor.Text(kServerField) == "mail.tolvane.test"; }, 10000))
                << "typing goes into the field: " << editor.Text(kServerField);
            ASSERT_TRUE(testenv::PressKeys("Return"));
            ASSERT_TRUE(WaitUntil([&] { return !editor.Open(); }, 10000)) << "and Return is OK";
            EXPECT_EQ("mail.tolvane.test", world.Get("MailServer", "Server"));
        } else {
            ASSERT_TRUE(testenv::PressKeys("Escape"));
            ASSERT_TRUE(WaitUntil([&] { return !editor.Open(); }, 10000)) << "Esc cancels the editor";
            EXPECT_EQ("No", world.Get("RAS", "ConnectFirst")) << "nothing saved";
        }
    }
}

// A page the program chooses (the working window's show-scanning command, a refusal on Send)
// takes the tree's caret along: the entry highlighted before is a plain entry again, and a click
// on it shows its page.
TEST(EditorTree, TheCaretFollowsThePageTheProgramShows) {
    constexpr UINT kShowScanning = 938;
    constexpr int kRecipientsNode = 1, kScheduleNode = 3, kScanningNode = 4;
    TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni(world.pickup);
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(nullptr, client.WaitForPane());
    client.Command(kNewFax);
    EditorWindow composer;
    ASSERT_TRUE(composer.Find(client.Pid()));
    HWND host = composer.Host();
    ASSERT_TRUE(WaitUntil([&] { return composer.Control(IDC_FAX_NUMBER) && GetForegroundWindow() == host; }, 10000));
    RestingFocus(host);
    ASSERT_EQ(kRecipientsNode, composer.CaretNode());
    {
        SCOPED_TRACE("the working window's show-scanning command");
        client.Command(kShowScanning);
        ASSERT_TRUE(WaitUntil([&] { return composer.Control(IDC_SCAN_IMAGE_PATH) != nullptr; }, 10000));
        Settle(host);
        EXPECT_EQ(kScanningNode, composer.CaretNode());
        ASSERT_TRUE(composer.ClickNode(kRecipientsNode));
        EXPECT_TRUE(WaitUntil([&] { return composer.Control(IDC_FAX_NUMBER) != nullptr; }, 10000))
            << "a click on the recipients entry shows its page";
        Settle(host);
        EXPECT_EQ(kRecipientsNode, composer.CaretNode());
    }
    {
        SCOPED_TRACE("a send time without a date, Send on the recipients page");
        composer.SetText(IDC_FAX_NUMBER, "555-0100");
        ASSERT_TRUE(composer.Click(IDC_ADD_RECIPIENT));
        ASSERT_TRUE(composer.ShowPage(kScheduleNode, IDC_SEND_AT));
        ASSERT_TRUE(testenv::ClickWindow(composer.Control(IDC_SEND_AT)));
        ASSERT_TRUE(WaitUntil([&] { return composer.Checked(IDC_SEND_AT); }, 10000));
        composer.SetText(IDC_SCHEDULE_DATE, "");
        ASSERT_TRUE(composer.ClickNode(kRecipientsNode));
        ASSERT_TRUE(WaitUntil([&] { return composer.Control(IDC_FAX_NUMBER) != nullptr; }, 10000));
        Settle(host);
        ASSERT_TRUE(testenv::ClickWindow(composer.Control(IDOK)));
        HWND box = WaitForMessageBox(client.Pid());
        ASSERT_NE(nullptr, box);
        ASSERT_TRUE(WaitUntil([&] { return testenv::ActiveOfThreadOf(box) == box; })) << "in front";
        ASSERT_TRUE(testenv::PressKeys("Return"));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
        Settle(host);
        EXPECT_NE(nullptr, composer.Control(IDC_SCHEDULE_DATE)) << "the schedule page is shown";
        EXPECT_EQ(kScheduleNode, composer.CaretNode());
        EXPECT_EQ(composer.Control(IDC_SCHEDULE_DATE), testenv::FocusOfThreadOf(host))
            << "the keyboard is in the date field, not on " << Describe(testenv::FocusOfThreadOf(host));
        ASSERT_TRUE(composer.ClickNode(kRecipientsNode));
        EXPECT_TRUE(WaitUntil([&] { return composer.Control(IDC_FAX_NUMBER) != nullptr; }, 10000))
            << "a click on the recipients entry shows its page";
    }
    ASSERT_TRUE(testenv::ClickWindow(composer.Control(IDCANCEL)));
    EXPECT_TRUE(WaitUntil([&] { return !composer.Open(); }, 10000)) << "Cancel ends the composer";
    EXPECT_TRUE(FileNames(world.queue, "*.MSG").empty());
    EXPECT_TRUE(FileNames(world.pickup, "*.MSG").empty());
}

// The keyboard in the page tree: Return there sends nothing, even with a fax that Send would
// queue; Esc there cancels the composer as Esc in a page does, and nothing is queued.
TEST(EditorTree, ReturnInTheTreeSendsNothingAndEscThereCancelsTheComposer) {
    constexpr int kRecipientsNode = 1;
    TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni(world.pickup);
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(nullptr, client.WaitForPane());
    client.Command(kNewFax);
    EditorWindow composer;
    ASSERT_TRUE(composer.Find(client.Pid()));
    HWND host = composer.Host();
    ASSERT_TRUE(WaitUntil([&] { return composer.Control(IDC_FAX_NUMBER) && GetForegroundWindow() == host; }, 10000));
    RestingFocus(host);
    composer.SetText(IDC_FAX_NUMBER, "555-0100");
    ASSERT_TRUE(composer.Click(IDC_ADD_RECIPIENT));
    ASSERT_EQ(1u, composer.ListEntries(IDC_RECIPIENT_LIST).size());
    ASSERT_TRUE(IsWindowEnabled(composer.Control(IDOK))) << "Send would queue this fax";

    ASSERT_TRUE(composer.ClickNode(kRecipientsNode));
    ASSERT_TRUE(WaitUntil([&] { return IsTree(testenv::FocusOfThreadOf(host)); }, 10000))
        << "the keyboard is in the tree, not on " << Describe(testenv::FocusOfThreadOf(host));
    ASSERT_TRUE(testenv::PressKeys("Return"));
    // A send would have closed the composer and queued the fax by now.
    Settle(host);
    Sleep(2000);
    Settle(host);
    EXPECT_TRUE(composer.Open()) << "Return in the tree does not send";
    EXPECT_TRUE(FileNames(world.queue, "*.MSG").empty());
    EXPECT_TRUE(FileNames(world.pickup, "*.MSG").empty());
    ASSERT_TRUE(IsTree(testenv::FocusOfThreadOf(host))) << "and leaves the keyboard there";

    ASSERT_TRUE(testenv::PressKeys("Escape"));
    EXPECT_TRUE(WaitUntil([&] { return !composer.Open(); }, 10000)) << "Esc in the tree cancels the composer";
    Settle(client.Pane());
    EXPECT_TRUE(FileNames(world.queue, "*.MSG").empty()) << "nothing queued";
    EXPECT_TRUE(FileNames(world.pickup, "*.MSG").empty());
    EXPECT_TRUE(DialogsOf(client.Pid()).empty()) << "and no box";
}

// Whether Python's configparser reads the same sections, keys and values in both INI files
// (tests/app/same_ini.py).
testing::AssertionResult SameIniValues(const std::string& before, const std::string& after) {
    const std::string script = testenv::UnixPath(testenv::SourceDir() + "\\tests\\app\\same_ini.py");
    const std::string first = testenv::UnixPath(before), second = testenv::UnixPath(after);
    if (script.empty() || first.empty() || second.empty())
        return testing::AssertionFailure() << "no host path for the files";
    const int code = testenv::RunUnixCommand("/usr/bin/python3 '" + script + "' '" + first + "' '" + second + "'");
    if (code == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "configparser reads other values (exit code " << code << ")";
}

// Esc with the keyboard in the settings editor's tree cancels it, as Esc in a page does, whether
// the tray or a delivery-failure notice opened it: a value changed on a page is not saved; the
// INI file is the same byte for byte and to Python's configparser.
TEST(EditorTree, EscInTheTreeCancelsTheSettingsEditorFromTheTrayOrANotice) {
    constexpr int kNoticeProperties = 1281, kNoticeFile = 1283;
    for (const bool fromNotice : {false, true}) {
        SCOPED_TRACE(fromNotice ? "opened from a notice" : "opened from the tray");
        TempDir root;
        ClientWorld world(root.Path());
        std::string pickup = world.pickup;
        if (fromNotice) {
            // A file where the pickup's parent should be: the move fails and the notice comes.
            const std::string blocker = root.File("blocker");
            ASSERT_TRUE(testenv::WriteFileBytes(blocker, "not a folder"));
            pickup = blocker + "\\pickup\\";
        }
        world.WriteIni(pickup);
        ClientProcess client;
        ASSERT_TRUE(client.Start(world));
        HWND pane = client.WaitForPane();
        ASSERT_NE(nullptr, pane);
        if (fromNotice) {
            world.QueueMessage("FXG000000001.MSG", "first");
            ASSERT_TRUE(SendCommand(pane, kSendQueued));
            HWND notice = nullptr;
            for (const auto& [window, caption] : DialogsOf(client.Pid()))
                if (GetDlgItem(window, kNoticeFile))
                    notice = window;
            ASSERT_NE(nullptr, notice) << "the delivery-failure notice";
            ASSERT_TRUE(testenv::ClickWindow(GetDlgItem(notice, kNoticeProperties)));
        } else {
            client.Command(kProperties);
        }
        EditorWindow editor;
        ASSERT_TRUE(editor.Find(client.Pid()));
        HWND host = editor.Host();
        ASSERT_TRUE(WaitUntil([&] { return editor.Control(kRealNameField) && GetForegroundWindow() == host; }, 10000));
        ASSERT_TRUE(editor.ShowPage(kServerNode, kServerField));
        editor.SetText(kServerField, "mail.changed.test");
        const std::string before = testenv::ReadFileBytes(world.Ini());
        ASSERT_FALSE(before.empty());
        const std::string kept = root.File("before.ini");
        ASSERT_TRUE(testenv::WriteFileBytes(kept, before));
        ASSERT_TRUE(editor.ClickNode(kServerNode));
        ASSERT_TRUE(WaitUntil([&] { return IsTree(testenv::FocusOfThreadOf(host)); }, 10000))
            << "the keyboard is in the tree, not on " << Describe(testenv::FocusOfThreadOf(host));
        ASSERT_TRUE(testenv::PressKeys("Escape"));
        EXPECT_TRUE(WaitUntil([&] { return !editor.Open(); }, 10000)) << "Esc in the tree cancels the editor";
        Settle(pane);
        EXPECT_EQ(before, testenv::ReadFileBytes(world.Ini())) << "the INI file is unchanged";
        EXPECT_TRUE(SameIniValues(kept, world.Ini()));
        EXPECT_NE("mail.changed.test", world.Get("MailServer", "Server"));
        client.Stop();
    }
}

// Alt+F4 with the keyboard in an editor's page tree closes the editor as Cancel does, as it does
// from a page's controls: the settings editor saves nothing (its INI file is the same byte for
// byte), the composer queues nothing.
TEST(EditorTree, AltF4InTheTreeClosesEitherEditorAsCancel) {
    constexpr int kRecipientsNode = 1;
    const struct {
        const char* name;
        UINT command;
        int node, field;  // the node clicked and a field of its page
    } cases[] = {{"settings editor", kProperties, kServerNode, kServerField},
                 {"composer", kNewFax, kRecipientsNode, IDC_FAX_NUMBER}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        ClientWorld world(root.Path());
        world.WriteIni(world.pickup);
        ClientProcess client;
        ASSERT_TRUE(client.Start(world));
        ASSERT_NE(nullptr, client.WaitForPane());
        client.Command(c.command);
        EditorWindow editor;
        ASSERT_TRUE(editor.Find(client.Pid()));
        HWND host = editor.Host();
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == host; }, 10000));
        ASSERT_TRUE(editor.ShowPage(c.node, c.field));
        if (c.command == kProperties) {
            editor.SetText(kServerField, "mail.changed.test");
        } else {
            editor.SetText(IDC_FAX_NUMBER, "555-0100");
            ASSERT_TRUE(editor.Click(IDC_ADD_RECIPIENT));
            ASSERT_TRUE(IsWindowEnabled(editor.Control(IDOK))) << "Send would queue this fax";
        }
        const std::string before = testenv::ReadFileBytes(world.Ini());
        ASSERT_FALSE(before.empty());
        ASSERT_TRUE(editor.ClickNode(c.node));
        ASSERT_TRUE(WaitUntil([&] { return IsTree(testenv::FocusOfThreadOf(host)); }, 10000))
            << "the keyboard is in the tree, not on " << Describe(testenv::FocusOfThreadOf(host));
        ASSERT_TRUE(testenv::PressKeys("alt+F4"));
        EXPECT_TRUE(WaitUntil([&] { return !editor.Open(); }, 10000)) << "Alt+F4 in the tree closes the editor";
        Settle(client.Pane());
        EXPECT_TRUE(DialogsOf(client.Pid()).empty()) << "and no box";
        EXPECT_EQ(before, testenv::ReadFileBytes(world.Ini())) << "the INI file is unchanged";
        EXPECT_TRUE(FileNames(world.queue, "*.MSG").empty()) << "nothing queued";
        EXPECT_TRUE(FileNames(world.pickup, "*.MSG").empty());
        client.Stop();
    }
}

// ---- the broadcast wizard ---------------------------------------------------------------------

// The keyboard focus of the wizard's thread is on a visible, enabled control of the sheet.
testing::AssertionResult KeyboardInSheet(HWND sheet) {
    HWND focus = testenv::FocusOfThreadOf(sheet);
    if (focus && IsChild(sheet, focus) && IsWindowVisible(focus) && IsWindowEnabled(focus))
        return testing::AssertionSuccess();
    char name[64] = "";
    GetClassNameA(focus, name, sizeof name);
    return testing::AssertionFailure() << "focus " << focus << " (" << name << ", id " << GetDlgCtrlID(focus)
                                       << ") is not a usable control of the sheet";
}

TEST(BroadcastWizardKeyboard, CentredAndEveryPageAnswersEnterEscAndBack) {
    using namespace wizardtest;
    TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni(world.pickup);
    const std::string source = world.root + "\\recipients.txt";
    ASSERT_TRUE(testenv::WriteFileBytes(source, "555-0100, \"Ann\", \"Acme\"\r\n"));
    const std::string image = world.root + "\\page.tif";
    ASSERT_TRUE(testenv::WriteFileBytes(image, "II*"));
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(nullptr, client.WaitForPane());
    // Where the client centres its windows: the composer's place.
    client.Command(kNewFax);
    EditorWindow composer;
    ASSERT_TRUE(composer.Find(client.Pid()));
    RECT c{};
    GetWindowRect(composer.Host(), &c);
    const POINT composerCentre{(c.left + c.right) / 2, (c.top + c.bottom) / 2};
    ASSERT_TRUE(composer.ClickLater(IDCANCEL));
    ASSERT_TRUE(WaitUntil([&] { return !composer.Open(); }));

    // Through the pages with Enter (the default button, Next) up to the last page.
    WizardDriver wizard;
    auto toTheLastPage = [&] {
        client.Command(kBroadcastWizard);
        ASSERT_TRUE(wizard.Find(client.Pid()));
        ASSERT_TRUE(WaitUntil([&] { return testenv::ActiveOfThreadOf(wizard.Sheet()) == wizard.Sheet(); }));
        ASSERT_TRUE(WaitUntil([&] { return KeyboardInSheet(wizard.Sheet()); })) << KeyboardInSheet(wizard.Sheet()).message();
        wizard.SetText(kPath, source);
        ASSERT_TRUE(testenv::PressKeys("Return"));
        ASSERT_NE(nullptr, wizard.WaitForPageWith(kConvert, 10000)) << "Enter on the source page";
        EXPECT_TRUE(KeyboardInSheet(wizard.Sheet()));
        wizard.SetText(kPath, image);
        wizard.SetCheck(kConvert, false);
        ASSERT_TRUE(testenv::PressKeys("Return"));
        ASSERT_NE(nullptr, wizard.WaitForPageWith(kCoverList, 10000)) << "Enter on the image page";
        EXPECT_TRUE(KeyboardInSheet(wizard.Sheet()));
        wizard.SetCheck(kNoCover, true);
        ASSERT_TRUE(testenv::PressKeys("Return"));
        ASSERT_NE(nullptr, wizard.WaitForPageWith(kPriority, 10000)) << "Enter on the cover page";
        EXPECT_TRUE(KeyboardInSheet(wizard.Sheet()));
        HWND senderPage = wizard.Page();
        ASSERT_TRUE(testenv::PressKeys("Return"));
        ASSERT_TRUE(WaitUntil([&] { return wizard.Page() && wizard.Page() != senderPage; }, 10000))
            << "Enter on the sender page";
        ASSERT_TRUE(WaitUntil([&] { return KeyboardInSheet(wizard.Sheet()); }, 10000))
            << "on the last page: " << KeyboardInSheet(wizard.Sheet()).message();
    };

    toTheLastPage();
    if (HasFatalFailure())
        return;
    RECT r{};
    GetWindowRect(wizard.Sheet(), &r);
    EXPECT_EQ(composerCentre.x, (r.left + r.right) / 2) << "centred as the composer is";
    EXPECT_EQ(composerCentre.y, (r.top + r.bottom) / 2) << "centred as the composer is";
    // Back is there and works; Enter comes back; Esc cancels.
    HWND back = GetDlgItem(wizard.Sheet(), 0x3023);
    ASSERT_TRUE(IsWindowVisible(back) && IsWindowEnabled(back)) << "Back on the last page";
    ASSERT_TRUE(testenv::ClickWindow(back));
    ASSERT_NE(nullptr, wizard.WaitForPageWith(kPriority, 10000)) << "Back from the last page";
    HWND senderPage = wizard.Page();
    ASSERT_TRUE(testenv::PressKeys("Return"));
    ASSERT_TRUE(WaitUntil([&] { return wizard.Page() && wizard.Page() != senderPage; }, 10000));
    ASSERT_TRUE(WaitUntil([&] { return KeyboardInSheet(wizard.Sheet()); }, 10000)) << KeyboardInSheet(wizard.Sheet()).message();
    HWND sheet = wizard.Sheet();
    ASSERT_TRUE(testenv::PressKeys("Escape"));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(sheet); }, 10000)) << "Esc on the last page cancels";
    ASSERT_TRUE(SendCommand(client.Pane(), kSendQueued));
    EXPECT_TRUE(FileNames(world.queue, "*.MSG").empty());
    EXPECT_TRUE(FileNames(world.pickup, "*.MSG").empty());

    // Enter on the last page finishes: the broadcast goes out.
    toTheLastPage();
    if (HasFatalFailure())
        return;
    sheet = wizard.Sheet();
    ASSERT_TRUE(testenv::PressKeys("Return"));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(sheet); }, 10000)) << "Enter on the last page finishes";
    EXPECT_TRUE(WaitUntil([&] { return FileNames(world.queue, "*.MSG").size() + FileNames(world.pickup, "*.MSG").size() == 1; }));
}

// ---- the contacts menu ---------------------------------------------------------------------

constexpr int kInputContacts = 3507;  // the e-mail prompt's Contacts button

// Opens the contacts menu with a real click on the button, reads whether each item is usable off
// the screen, and closes it with Esc.
void ReadContactsMenu(HWND button, DWORD pid, std::vector<bool>& usable) {
    usable.clear();
    HWND menu = nullptr;
    std::vector<DrawnMenuItem> items;
    // A read counts while the menu still shows after it (else the screen showed what lay below);
    // a menu that closed at once (the window's activation arriving late) is opened again.
    for (int attempt = 0; attempt < 3 && items.size() != 2; ++attempt) {
        ASSERT_TRUE(testenv::ClickWindow(button));
        WaitUntil([&] { return (menu = PopupMenuOf(pid)) != nullptr; }, 10000);
        ASSERT_NE(nullptr, menu) << "no menu";
        WaitUntil([&] {
            items = DrawnMenuItems(menu);
            if (!IsWindowVisible(menu))
                items.clear();
            return items.size() == 2 || !IsWindowVisible(menu);
        }, 10000);
    }
    for (const DrawnMenuItem& item : items)
        usable.push_back(item.enabled);
    if (IsWindowVisible(menu)) {
        ASSERT_TRUE(testenv::PressKeys("Escape"));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(menu); }, 10000)) << "Esc closes the menu";
    }
    if (items.size() != 2) {
        RECT r{};
        GetWindowRect(menu, &r);
        std::string bands;
        for (const DrawnMenuItem& item : items)
            bands += " [rows " + std::to_string(item.top) + "-" + std::to_string(item.bottom) +
                     (item.enabled ? ", enabled]" : ", greyed]");
        ADD_FAILURE() << "the menu at " << r.left << "," << r.top << "-" << r.right << "," << r.bottom
                      << " shows no two items:" << bands;
    }
}

// Every item of the contacts menu starts an outside program: greyed while its program is missing
// (the first item's is the provider's, here the address-book tool), on the recipients page and in
// the e-mail prompt alike.
TEST(ContactsMenu, AnItemIsGreyedWhileItsProgramIsMissing) {
    TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni(world.pickup);
    world.Set("Personal", "ContactsProvider", "qeb.exe");
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(nullptr, client.WaitForPane());
    client.Command(kNewFax);
    EditorWindow composer;
    ASSERT_TRUE(composer.Find(client.Pid()));
    const auto place = [&](const char* program, bool present) {
        const std::string target = world.program + program;
        if (present)
            ASSERT_TRUE(CopyFileA((testenv::BinaryDir() + "\\tests\\fakes\\" + program).c_str(), target.c_str(), FALSE));
        else
            DeleteFileA(target.c_str());
    };
    static const struct {
        bool tool, viewer;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("tool ") + (c.tool ? "present" : "missing") + ", viewer " +
                     (c.viewer ? "present" : "missing"));
        place("Qeb.exe", c.tool);
        place("Orneby.exe", c.viewer);
        const std::vector<bool> expected{c.tool, c.viewer};
        std::vector<bool> usable;
        {
            SCOPED_TRACE("on the recipients page");
            ASSERT_TRUE(WaitUntil([&] { return testenv::ActiveOfThreadOf(composer.Host()) == composer.Host(); }));
            ReadContactsMenu(composer.Control(IDC_CONTACTS), client.Pid(), usable);
            if (HasFatalFailure())
                return;
            EXPECT_EQ(expected, usable);
        }
        {
            SCOPED_TRACE("in the e-mail prompt");
            ASSERT_TRUE(composer.ClickLater(IDC_EMAIL_RECIPIENT));
            HWND prompt = WaitForOtherDialog(client.Pid(), {composer.Host()});
            ASSERT_NE(nullptr, prompt);
            ASSERT_TRUE(WaitUntil([&] { return testenv::ActiveOfThreadOf(prompt) == prompt; }));
            ReadContactsMenu(GetDlgItem(prompt, kInputContacts), client.Pid(), usable);
            if (HasFatalFailure())
                return;
            EXPECT_EQ(expected, usable);
            ASSERT_TRUE(testenv::ClickWindow(GetDlgItem(prompt, IDCANCEL)));
            ASSERT_TRUE(WaitUntil([&] { return !IsWindow(prompt); }));
        }
    }
    ASSERT_TRUE(composer.ClickLater(IDCANCEL));
    ASSERT_TRUE(WaitUntil([&] { return !composer.Open(); }));
}

}  // namespace
