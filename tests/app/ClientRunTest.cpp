// Runs of the real client under Wine: start-up, the pickup flush, the failure notice, two clients
// on one queue, stale locks, the hand-over to a running client and the exit inside a modal run.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ClientProcess.h"
#include "EditorWindow.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/res/ids_compose.h"
#include "owl/Window.h"
#include "support/TestEnv.h"

using namespace clienttest;
using testenv::ReadFileBytes;
using testenv::TempDir;
using testenv::WriteFileBytes;

namespace {

constexpr const char* kClientKey = "Software\\Dovre Technologies\\Pellinor Client";

std::string RegistryText(const char* name) {
    char value[1024] = "";
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, kClientKey, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return "<none>";
    return value;
}

void SetRegistryText(const char* name, const char* value) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, kClientKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                             &key, nullptr));
    ScopedRegistryKey owned(key);
    RegSetValueExA(owned.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), lstrlenA(value) + 1);
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(ClientStart, AFreshUserGetsTheProgramsIniAndTheRegistryValues) {
    TempDir root;
    ClientWorld world(root.Path());
    WriteFileBytes(world.program + "Tolvane.ini", "[Personal]\r\nName=Marker Person\r\n");
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(nullptr, client.WaitForPane());
    const std::string ini = ReadFileBytes(world.Ini());
    EXPECT_NE(std::string::npos, ini.find("Name=Marker Person")) << ini;
    EXPECT_NE(std::string::npos, ini.find("[Version]")) << "the store wrote its defaults: " << ini;
    EXPECT_EQ(world.program, RegistryText("AppPath"));
    EXPECT_EQ(world.Ini(), RegistryText("IniPath"));
    client.Stop();

    // A later start never overwrites the user's own file.
    WriteFileBytes(world.program + "Tolvane.ini", "[Personal]\r\nName=Someone Else\r\n");
    ClientProcess again;
    ASSERT_TRUE(again.Start(world));
    ASSERT_NE(nullptr, again.WaitForPane());
    again.Stop();
    EXPECT_NE(std::string::npos, ReadFileBytes(world.Ini()).find("Name=Marker Person"));
}

TEST(ClientStart, ThePrintDriversRedirectorFormEndsAtOnceWritingNothing) {
    TempDir root;
    ClientWorld world(root.Path());
    SetRegistryText("AppPath", "marker");
    ClientProcess client;
    ASSERT_TRUE(client.Start(world, "a pages.ini xRedirectorx 1 b c"));
    DWORD code = 99;
    ASSERT_TRUE(client.WaitExit(30000, &code));
    EXPECT_EQ(0u, code);
    EXPECT_EQ("marker", RegistryText("AppPath"));
    EXPECT_FALSE(Exists(world.queue)) << "no INI folder is made";
}

// "/s", in any case, opens the composer at the start.
TEST(ClientStart, SlashSOpensTheComposerAtTheStart) {
    for (const char* arguments : {"/s", "/S"}) {
        SCOPED_TRACE(arguments);
        TempDir root;
        ClientWorld world(root.Path());
        world.WriteIni(world.pickup);
        ClientProcess client;
        ASSERT_TRUE(client.Start(world, arguments));
        ASSERT_NE(nullptr, client.WaitForPane());
        EditorWindow composer;
        ASSERT_TRUE(composer.Find(client.Pid()));
        ASSERT_TRUE(composer.ClickLater(IDCANCEL));
        ASSERT_TRUE(WaitUntil([&] { return !composer.Open(); }));
        client.Stop();
    }
}

TEST(PickupFlush, QueuedFaxesArriveNumberedWithNoLockLeftAndALockedOneStays) {
    TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni(world.pickup);
    world.QueueMessage("FXG000000011.MSG", "one");
    world.QueueMessage("FXG000000012.MSG", "two");
    world.QueueMessage("FXG000000013.MSG", "three");
    world.QueueMessage("FXG000000014.MSG", "held by someone");
    world.QueueMessage("FXG000000014.LCK", "Lockcount=1\r\n");
    // The lock is held open, as a live sender holds it, so the start's recovery leaves it.
    ScopedKernelHandle held(CreateFileA((world.queue + "FXG000000014.LCK").c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);

    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    HWND pane = client.WaitForPane();
    ASSERT_NE(nullptr, pane);
    ASSERT_TRUE(SendCommand(pane, kSendQueued));

    const std::vector<std::string> expected = {"FXG000000001.MSG", "FXG000000002.MSG", "FXG000000003.MSG"};
    EXPECT_EQ(expected, FileNames(world.pickup, "FXG*"));
    EXPECT_TRUE(FileNames(world.pickup, "*.LCK").empty());
    std::map<std::string, int> contents;
    for (const std::string& name : FileNames(world.pickup, "FXG*"))
        ++contents[ReadFileBytes(world.pickup + name)];
    EXPECT_EQ((std::map<std::string, int>{{"one", 1}, {"three", 1}, {"two", 1}}), contents);
    EXPECT_EQ((std::vector<std::string>{"FXG000000014.LCK", "FXG000000014.MSG"}), FileNames(world.queue, "FXG*"));
    held.Reset();

    // The reboot semaphore is taken away by the housekeeping tick (and the icon made again).
    const std::string semaphore = world.program + "REBOOTKV.SEM";
    WriteFileBytes(semaphore, "");
    EXPECT_TRUE(WaitUntil([&] { return !Exists(semaphore); }, 30000));
    EXPECT_TRUE(client.Running());
}

TEST(PickupFlush, AFailedMoveShowsTheNoticeAndNothingIsSentUntilResend) {
    TempDir root;
    ClientWorld world(root.Path());
    const std::string blocker = root.File("blocker");
    WriteFileBytes(blocker, "a file where the pickup's parent should be");
    const std::string pickup = blocker + "\\pickup\\";
    world.WriteIni(pickup);
    const std::string first = world.QueueMessage("FXG000000001.MSG", "first");

    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    HWND pane = client.WaitForPane();
    ASSERT_NE(nullptr, pane);
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    auto notices = DialogsOf(client.Pid());
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(first, NoticeQueuedFile(notices[0].first));
    EXPECT_TRUE(Exists(first));

    // The way is free now, and a second fax waits; the notice still holds every flush.
    DeleteFileA(blocker.c_str());
    CreateDirectoryA(blocker.c_str(), nullptr);
    world.QueueMessage("FXG000000002.MSG", "second");
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    EXPECT_TRUE(FileNames(pickup, "FXG*").empty());

    // Resend closes the notice; the next flush delivers both.
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(notices[0].first, WM_COMMAND, IDOK, 0, SMTO_NORMAL, 30000, &answer);
    EXPECT_TRUE(WaitUntil([&] { return DialogsOf(client.Pid()).empty(); }));
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    EXPECT_EQ((std::vector<std::string>{"FXG000000001.MSG", "FXG000000002.MSG"}), FileNames(pickup, "FXG*"));
    EXPECT_TRUE(FileNames(world.queue, "*.MSG").empty());
}

// The notice's text wraps: every character of a reason longer than the box is inside the box,
// none beyond its right edge where only sideways scrolling would show it.
TEST(PickupFlush, TheNoticeShowsAReasonLongerThanItsWidthWholeWithinTheBox) {
    TempDir root;
    ClientWorld world(root.Path());
    const std::string blocker = root.File("a-file-standing-where-the-fax-servers-pickup-folder-should-be-made");
    WriteFileBytes(blocker, "blocker");
    world.WriteIni(blocker + "\\pickup\\");
    world.QueueMessage("FXG000000001.MSG", "first");
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    HWND pane = client.WaitForPane();
    ASSERT_NE(nullptr, pane);
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    const auto notices = DialogsOf(client.Pid());
    ASSERT_EQ(1u, notices.size());
    HWND text = GetDlgItem(notices[0].first, 1280);
    RECT client_area{};
    ASSERT_TRUE(GetClientRect(text, &client_area));
    DWORD_PTR length = 0;
    SendMessageTimeoutA(text, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 30000, &length);
    ASSERT_GT(length, 100u);
    int outside = 0;
    for (DWORD_PTR i = 0; i < length; ++i) {
        DWORD_PTR position = 0;
        SendMessageTimeoutA(text, EM_POSFROMCHAR, i, 0, SMTO_NORMAL, 30000, &position);
        if (position != static_cast<DWORD_PTR>(-1) && static_cast<short>(LOWORD(position)) >= client_area.right)
            ++outside;
    }
    EXPECT_EQ(0, outside) << "characters beyond the right edge of " << client_area.right << " pixels";
}

TEST(PickupFlush, TwoClientsFlushingOneQueueDeliverEachFaxExactlyOnce) {
    TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni(world.pickup);
    constexpr int kFaxes = 40;
    for (int i = 1; i <= kFaxes; ++i) {
        char name[32];
        wsprintfA(name, "FXG%09d.MSG", i);
        world.QueueMessage(name, "fax " + std::to_string(i));
    }
    // Auto starts both run as clients of their own (no hand-over).
    ClientProcess a, b;
    ASSERT_TRUE(a.Start(world, "/a"));
    ASSERT_NE(nullptr, a.WaitForPane());
    ASSERT_TRUE(b.Start(world, "/a"));
    ASSERT_NE(nullptr, b.WaitForPane());
    for (int round = 0; round < 20 && !FileNames(world.queue, "*.MSG").empty(); ++round) {
        std::thread one([&] { SendCommand(a.Pane(), kSendQueued); });
        std::thread two([&] { SendCommand(b.Pane(), kSendQueued); });
        one.join();
        two.join();
    }
    std::map<std::string, int> delivered;
    for (const std::string& name : FileNames(world.pickup, "FXG*"))
        ++delivered[ReadFileBytes(world.pickup + name)];
    EXPECT_EQ(static_cast<size_t>(kFaxes), delivered.size());
    for (const auto& [text, count] : delivered)
        EXPECT_EQ(1, count) << text;
    EXPECT_TRUE(FileNames(world.pickup, "*.LCK").empty());
    EXPECT_TRUE(FileNames(world.queue, "FXG*").empty());
}

TEST(PickupFlush, AStaleLockOfAKilledClientIsRecoveredAtTheNextStart) {
    TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni(world.pickup);
    world.QueueMessage("FXG000000005.MSG", "orphan");
    world.QueueMessage("FXG000000005.LCK", "");  // nobody holds it open any more
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    HWND pane = client.WaitForPane();
    ASSERT_NE(nullptr, pane);
    EXPECT_TRUE(WaitUntil([&] {
        SendCommand(pane, kSendQueued);
        return FileNames(world.pickup, "FXG*").size() == 1;
    }));
    EXPECT_EQ("orphan", ReadFileBytes(world.pickup + "FXG000000001.MSG"));
    EXPECT_TRUE(FileNames(world.queue, "FXG*").empty());
}

// The dial-up before the flush, with the rasapi32 double: a connected dial lets the faxes go; a
// dial that fails on every attempt leaves them queued and tells the user with the failure notice
// (the last attempt's status line, the entry in the caption) as a failed delivery does.
TEST(DialUpFlush, TheFlushDialsFirstAndSendsOnlyOverAConnection) {
    NativeLibraryForClient native("rasapi32");
    struct DialCase {
        const char* name;
        const char* script;
        size_t delivered;
        const char* notice;  // the notice's text, or null for none
    };
    static const DialCase cases[] = {
        {"connects", "dial=connect", 1, nullptr},
        {"fails twice", "dial=fail:678", 0, "RAS: No answer"},
        {"drops", "dial=drop", 0, "RAS: Disconnect or failed connection attempt"},
    };
    // "Office へ接続中" in code page 932.
    const std::string caption = "Office " + testenv::Cp932("\xE3\x81\xB8\xE6\x8E\xA5\xE7\xB6\x9A\xE4\xB8\xAD");
    for (const DialCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        ClientWorld world(root.Path());
        world.WriteIni(world.pickup);
        world.Set("RAS", "ConnectFirst", "Yes");
        world.Set("RAS", "HostProfile", "Office");
        world.Set("RAS", "RedialAttempts", "2");
        world.Set("RAS", "WaitForConnect", "10");
        world.QueueMessage("FXG000000001.MSG", "dialled");
        ClientProcess client;
        ASSERT_TRUE(client.Start(world, "", {std::string("TOLVANE_FAKE_RAS=") + c.script}));
        HWND pane = client.WaitForPane();
        ASSERT_NE(nullptr, pane);
        ASSERT_TRUE(SendCommand(pane, kSendQueued));
        EXPECT_EQ(c.delivered, FileNames(world.pickup, "FXG*.MSG").size());
        EXPECT_EQ(1 - c.delivered, FileNames(world.queue, "FXG*.MSG").size());
        const auto dialogs = DialogsOf(client.Pid());
        if (!c.notice) {
            EXPECT_TRUE(dialogs.empty());
            continue;
        }
        ASSERT_EQ(1u, dialogs.size()) << "the failure notice";
        EXPECT_EQ(caption, dialogs[0].second);
        EXPECT_EQ(c.notice, testenv::ItemText(dialogs[0].first, 1280));
        EXPECT_EQ(world.queue + "FXG000000001.MSG", NoticeQueuedFile(dialogs[0].first));
        // The notice holds the queue: no further dial until the user answers.
        ASSERT_TRUE(SendCommand(pane, kSendQueued));
        EXPECT_EQ(1u, DialogsOf(client.Pid()).size());
    }
}

// The listener library of the fax printer driver, placed for one test in the system folder (where
// a driver package may install it) and taken away after; every client run holds the run lock.
class ListenerInSystemFolder {
public:
    ListenerInSystemFolder() {
        char folder[MAX_PATH] = "";
        GetSystemDirectoryA(folder, sizeof folder);
        path = std::string(folder) + "\\SundrelU.dll";
        placed = CopyFileA(Built().c_str(), path.c_str(), FALSE) != FALSE;
    }
    ~ListenerInSystemFolder() { DeleteFileA(path.c_str()); }
    static std::string Built() { return testenv::BinaryDir() + "\\tests\\fakes\\SundrelU.dll"; }
    std::string path;
    bool placed = false;
};

// The listener is loaded by full path from the program folder, or else from the system folder, and
// started once with the working window.
TEST(Listener, TheDriversListenerIsTakenFromTheProgramFolderElseTheSystemFolder) {
    ListenerInSystemFolder system;
    ASSERT_TRUE(system.placed);
    for (const bool besideProgram : {false, true}) {
        SCOPED_TRACE(besideProgram ? "beside the program too" : "in the system folder only");
        TempDir root;
        ClientWorld world(root.Path());
        world.WriteIni("");
        const std::string own = world.program + "SundrelU.dll";
        if (besideProgram) {
            ASSERT_TRUE(CopyFileA(ListenerInSystemFolder::Built().c_str(), own.c_str(), FALSE));
        }
        const std::string record = root.File("listener.txt");
        {
            ClientProcess client;
            ASSERT_TRUE(client.Start(world, "", {"TOLVANE_LISTENER_RECORD=" + record}));
            HWND pane = client.WaitForPane();
            ASSERT_NE(nullptr, pane);
            char window[32];
            std::snprintf(window, sizeof window, "%p", static_cast<void*>(pane));
            const std::string expected = "module=" + (besideProgram ? own : system.path) + "\nmode=2\nwindow=" +
                                         window + "\nflags=0\nbuffer=given\n";
            EXPECT_TRUE(WaitUntil([&] { return lstrcmpiA(ReadFileBytes(record).c_str(), expected.c_str()) == 0; }))
                << ReadFileBytes(record) << "\nwanted (without regard to case)\n" << expected;
            client.Stop();
        }
    }
}

TEST(HandOver, ASecondStartHandsItsFilesToTheRunningClientAndEnds) {
    TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni("");
    const std::string doc1 = root.File("one.txt");
    const std::string doc2 = root.File("two.txt");
    WriteFileBytes(doc1, "1");
    WriteFileBytes(doc2, "2");
    ClientProcess running;
    ASSERT_TRUE(running.Start(world));
    ASSERT_NE(nullptr, running.WaitForPane());

    ClientProcess second;
    ASSERT_TRUE(second.Start(world, "\"" + doc1 + "\" \"" + doc2 + "\""));
    DWORD code = 99;
    ASSERT_TRUE(second.WaitExit(30000, &code));
    EXPECT_EQ(0u, code);
    EXPECT_EQ(nullptr, FrameOf(second.Pid()));
    EXPECT_TRUE(running.Running());

    // The running client took both files in argument order before the command that followed
    // them, which opened its composer with them attached.
    EditorWindow composer;
    ASSERT_TRUE(composer.Find(running.Pid()));
    ASSERT_TRUE(composer.ShowPage(5, IDC_ATTACHMENT_PATH));
    EXPECT_TRUE(WaitUntil([&] { return composer.ListEntries(IDC_ATTACHMENT_LIST) == std::vector<std::string>{doc1, doc2}; }));
    EXPECT_EQ(1u, DialogsOf(running.Pid()).size()) << "one composer";
}

// The spelling of a path through Wine's Z: drive, which maps the whole file system.
std::string UnixDriveSpelling(const std::string& path) {
    using UnixName = char*(CDECL*)(const wchar_t*);
    auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    wchar_t wide[MAX_PATH * 2] = L"";
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH * 2);
    char* name = unixName ? unixName(wide) : nullptr;
    if (!name)
        return {};
    std::string spelled = std::string("Z:") + name;
    HeapFree(GetProcessHeap(), 0, name);
    for (char& c : spelled)
        if (c == '/')
            c = '\\';
    return spelled;
}

std::string ShortSpelling(const std::string& path) {
    char shortPath[MAX_PATH * 2] = "";
    const DWORD n = GetShortPathNameA(path.c_str(), shortPath, sizeof shortPath);
    return n && n < sizeof shortPath ? std::string(shortPath) : std::string();
}

// The same program file reached through another spelling of its path is the running client's own
// program: each second start hands over and ends.
TEST(HandOver, ASecondStartThroughAnotherSpellingOfTheProgramHandsOverToo) {
    TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni("");
    const std::string doc = root.File("doc.txt");
    WriteFileBytes(doc, "d");
    ClientProcess running;
    ASSERT_TRUE(running.Start(world));
    ASSERT_NE(nullptr, running.WaitForPane());

    const struct {
        const char* name;
        std::string exe;
    } spellings[] = {
        {"8.3 form of the program folder", ShortSpelling(world.exe)},
        {"the same file through the Z: drive", UnixDriveSpelling(world.exe)},
    };
    for (const auto& s : spellings) {
        SCOPED_TRACE(s.name);
        ASSERT_FALSE(s.exe.empty());
        ASSERT_NE(0, lstrcmpiA(s.exe.c_str(), world.exe.c_str())) << "another spelling";
        ClientProcess second;
        ASSERT_TRUE(second.Start(s.exe, world.appdata, "\"" + doc + "\""));
        DWORD code = 99;
        EXPECT_TRUE(second.WaitExit(30000, &code)) << "it ran on as a second client";
        EXPECT_EQ(0u, code);
        EXPECT_EQ(nullptr, FrameOf(second.Pid()));
        EXPECT_TRUE(running.Running());
    }
    running.Stop();
}

// The tray's update request queues the client-update request and confirms it in a box.
TEST(TrayCommands, TheUpdateRequestIsQueuedAndConfirmed) {
    TempDir root;
    ClientWorld world(root.Path());
    CreateDirectoryA(world.pickup.c_str(), nullptr);
    world.WriteIni(world.pickup);
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    HWND pane = client.WaitForPane();
    ASSERT_NE(nullptr, pane);
    PostMessageA(pane, WM_COMMAND, kRequestUpdate, 0);
    HWND box = WaitForMessageBox(client.Pid());
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(std::string(LoadResString(8035)), BoxText(box));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return DialogsOf(client.Pid()).empty(); }));
    // The next flush delivers the request into the pickup folder.
    ASSERT_TRUE(WaitUntil([&] { return FileNames(world.pickup, "FXG*.MSG").size() == 1; }, 60000));
    client.Stop();
    const std::string request = ReadFileBytes(world.pickup + FileNames(world.pickup, "FXG*.MSG")[0]);
    EXPECT_NE(std::string::npos, request.find("\r\nSubject: Client update request <7.2.2>\r\n")) << request;
    EXPECT_NE(std::string::npos, request.find("\r\nX-Pellinor-Deliver-To: Pellinor\r\n")) << request;
}

TEST(HandOver, AWindowWithTheRightTitlesInAnotherProgramIsNotTrusted) {
    TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni("");
    const std::string doc = root.File("doc.txt");
    WriteFileBytes(doc, "d");
    // The running client's event and windows, faked by this test program.
    ScopedKernelHandle active(CreateEventA(nullptr, TRUE, TRUE, "Tolvane Active"));
    ASSERT_TRUE(OWL::RegisterWindowClass());
    HWND frame = CreateWindowExA(0, "OWL_Window", "Pellinor Client Frame", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    HWND pane = CreateWindowExA(0, "OWL_Window", "Pellinor Client Window", WS_CHILD, 0, 0, 10, 10, frame, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, pane);

    ClientProcess client;
    ASSERT_TRUE(client.Start(world, "\"" + doc + "\""));
    HWND own = nullptr;
    EXPECT_TRUE(WaitUntil([&] {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        own = client.WaitForPane(50);
        return own != nullptr || !client.Running();
    }));
    EXPECT_NE(nullptr, own) << "it runs as a client of its own";
    EXPECT_TRUE(client.Running());
    client.Stop();
    DestroyWindow(frame);
}

TEST(ClientExit, AnExitInsideAModalRunWaitsUntilTheRunHasReturned) {
    TempDir root;
    ClientWorld world(root.Path());
    const std::string blocker = root.File("blocker");
    WriteFileBytes(blocker, "x");
    world.WriteIni(blocker + "\\pickup\\");
    const std::string fax = world.QueueMessage("FXG000000001.MSG", "kept");
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    HWND pane = client.WaitForPane();
    ASSERT_NE(nullptr, pane);
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    auto dialogs = DialogsOf(client.Pid());
    ASSERT_EQ(1u, dialogs.size());
    HWND notice = dialogs[0].first;

    // Cancel fax asks first: its question box runs a modal loop over the notice.
    PostMessageA(notice, WM_COMMAND, 1282, 0);
    HWND question = WaitForOtherDialog(client.Pid(), {notice});
    ASSERT_NE(nullptr, question);
    ASSERT_TRUE(SendCommand(pane, kExitClient));
    EXPECT_TRUE(client.Running());
    EXPECT_TRUE(IsWindow(notice)) << "the notice under the question box stays";

    // Answering No ends the box; then the client leaves, the fax still queued.
    PostMessageA(question, WM_COMMAND, IDNO, 0);
    DWORD code = 99;
    EXPECT_TRUE(client.WaitExit(30000, &code));
    EXPECT_EQ(0u, code);
    EXPECT_EQ("kept", ReadFileBytes(fax));
}

}  // namespace
