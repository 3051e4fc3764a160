// A run of the real Tolvane.exe: copied into a folder of its own (so the single-instance search of
// one test never trusts another test's client), started with APPDATA pointing into that folder so
// its INI file and queue are its own, and ended through its exit command (killed when it will not).
#pragma once
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "KVClient/foundation/ScopedHandle.h"
#include "support/TestEnv.h"
#include "support/TestWindow.h"

namespace clienttest {

// The runs list queue and pickup folders with the tests' one helper.
using testenv::FileNames;

// The client's tray commands and its file hand-over record, written out as other processes see
// them (the numbers are an interface: a test that spells them catches a renumbering).
constexpr UINT kSendQueued = 2009;
constexpr UINT kExitClient = 902;
constexpr UINT kProperties = 903;
constexpr UINT kNewFax = 926;
constexpr UINT kScanAndFax = 929;
constexpr UINT kScanToFile = 932;
constexpr UINT kFilesReceived = 936;
constexpr UINT kRequestUpdate = 2017;
constexpr UINT kToggleQuickScan = 4200;
constexpr ULONG_PTR kFileRecord = 0x12345678;

// Folders of one test's client: program, APPDATA, queue (the INI file's folder) and pickup.
struct ClientWorld {
    explicit ClientWorld(const std::string& root);
    std::string root, program, appdata, queue, pickup, exe;
    std::string Ini() const { return queue + "Tolvane.ini"; }
    // Writes the user's INI file with [Domain] PellinorPath (empty: by SMTP) before the start.
    void WriteIni(const std::string& pickupPath) const;
    // Puts a message into the queue; returns its path.
    std::string QueueMessage(const std::string& name, const std::string& text) const;
    // A value of the user's INI file ("<missing>" when it has none); Set with a null value
    // deletes the key.
    void Set(const char* section, const char* key, const char* value) const;
    void Set(const char* section, const char* key, const std::string& value) const { Set(section, key, value.c_str()); }
    std::string Get(const char* section, const char* key) const;
    // Delivery by SMTP to server:port as the host "client.test", no transfer check, 10 s timeouts.
    void UseMailServer(const std::string& server, const std::string& port, bool startTls) const;
    // Delivery by plain SMTP without AUTH to a scripted server on localhost (tests/smtp/peer), from
    // the queue folder, which it makes.
    void UseScriptedServer(int port) const;
    // Copies a file of the build's client folder (a library the client binds) beside the program.
    bool InstallBuilt(const std::string& name) const;
};

class ClientProcess {
public:
    ClientProcess() = default;
    ~ClientProcess();
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    // environment: further NAME=VALUE settings of the client's environment.
    bool Start(const std::string& exe, const std::string& appdata, const std::string& arguments = "",
               const std::vector<std::string>& environment = {});
    // The world's program with the world's APPDATA.
    bool Start(const ClientWorld& world, const std::string& arguments = "",
               const std::vector<std::string>& environment = {}) {
        return Start(world.exe, world.appdata, arguments, environment);
    }
    // The working window once the client runs; null when none appeared within the wait.
    HWND WaitForPane(DWORD waitMs = 30000);
    HWND Pane() const { return pane_; }
    DWORD Pid() const { return pid_; }
    void Command(UINT id) const;
    // True when the process ended within the wait; its code in exitCode.
    bool WaitExit(DWORD waitMs, DWORD* exitCode = nullptr);
    bool Running() const;
    // Asks the client to exit, kills it when it does not go.
    void Stop();
    // Kills it at once, as a crash or the task manager does: nothing of its own runs after.
    void Kill();

private:
    ScopedKernelHandle process_;
    DWORD pid_ = 0;
    HWND pane_ = nullptr;
};

// Wine gives a started client the double of a system library it has built in (installed into the
// system folder by a fixture) only when told so: it reads that from the registry per program name,
// not from the environment the client is given. For the life of the object.
class NativeLibraryForClient {
public:
    explicit NativeLibraryForClient(const char* library);
    ~NativeLibraryForClient();
    NativeLibraryForClient(const NativeLibraryForClient&) = delete;
    NativeLibraryForClient& operator=(const NativeLibraryForClient&) = delete;

private:
    std::string library_;
};

// A queued message as the client writes one for delivery by SMTP to the address.
std::string MailMessage(const std::string& address, const std::string& subject);

// Waits until the window's thread has handled what came before (a sent message runs after the
// handler that is running now has returned to its loop).
void Settle(HWND window);
// Runs a command of the working window synchronously: when it returns, the command has been
// handled (a flush by SMTP included, hence the long wait).
bool SendCommand(HWND pane, UINT id);
// The queued file that a delivery-failure notice names.
std::string NoticeQueuedFile(HWND notice);
// What the notice of a run that ended early says of the faxes it leaves queued, on the line under
// its first and before the transcript, in code page 932: that <others> other faxes wait, and that
// they go once the notice is closed.
std::string WaitingText(size_t others);

// The visible top-level windows of a process of that class, with their captions.
std::vector<std::pair<HWND, std::string>> VisibleWindowsOf(DWORD pid, const char* className);
// Those of the dialog class.
std::vector<std::pair<HWND, std::string>> DialogsOf(DWORD pid);
// The popup menu the process shows now, or null.
HWND PopupMenuOf(DWORD pid);
// One text item of a shown popup menu: its rows (screen coordinates) and whether its text has
// pixels in the menu's text colour (enabled) or none (greyed).
struct DrawnMenuItem {
    int top, bottom;
    bool enabled;
};
// The text items of a shown popup menu, top to bottom, read off the screen: Wine answers no menu
// query about another process's menu. A band of inked rows between blank rows is one item; rows
// inked across the width (a separator) and the frame are left out.
std::vector<DrawnMenuItem> DrawnMenuItems(HWND menu);
// The dialog of the process with that caption now, or null.
HWND FindDialog(DWORD pid, const std::string& caption);
// The first dialog of the process with that caption once it shows, or null when none did.
HWND WaitForDialog(DWORD pid, const std::string& caption, DWORD waitMs = 30000);
// The first dialog of the process that is none of the known ones, once it shows, or null.
HWND WaitForOtherDialog(DWORD pid, const std::vector<HWND>& known = {}, DWORD waitMs = 30000);
// The first message box (a dialog with a box's text) of the process once it shows, or null.
HWND WaitForMessageBox(DWORD pid, DWORD waitMs = 30000);
// The text of a message box.
using testenv::BoxText;
// The frame window "Pellinor Client Frame" of the process, or null.
HWND FrameOf(DWORD pid);
// Whether Wine's own tray window shows (no window manager runs here): it takes the X keyboard
// focus when it shows a client's icon, and hides when the last icon goes.
bool WineTrayShown();

// A real double click on the client's icon in Wine's own tray window (no window manager runs here),
// which then tells the client as the shell does. The icon is the tray's last: the tests that click
// it run one client at a time, and a killed client's icon stays before it a while. False when the
// tray does not show.
bool DoubleClickTrayIcon();

// A window of another program that the user works in (the test's own, visible), on a thread of
// its own that handles its messages as a program's thread does, so that a real click activates it.
class OtherProgramWindow {
public:
    OtherProgramWindow();
    ~OtherProgramWindow();
    OtherProgramWindow(const OtherProgramWindow&) = delete;
    OtherProgramWindow& operator=(const OtherProgramWindow&) = delete;
    HWND Get() const { return window_; }
    // Makes it the foreground window, on top of the others of its level.
    void ToFront() const;
    // Clicks it with the real mouse where no other window covers it, as a user turning to that
    // program does; true once it is the foreground window.
    bool Click() const;

private:
    std::thread thread_;
    DWORD threadId_ = 0;
    HWND window_ = nullptr;
};

// True when window lies above other in the z-order of the top-level windows.
bool Above(HWND window, HWND other);

// Waits (polling) until the condition holds; false when the wait ran out.
template <typename F>
bool WaitUntil(F condition, DWORD waitMs = 30000) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (condition())
            return true;
        if (GetTickCount() - start > waitMs)
            return false;
        Sleep(50);
    }
}

}  // namespace clienttest
