/*
 * Builds a private folder tree for one test's client, runs the program there as a real process,
 * and watches and drives it from outside through window handles, messages and screen pixels.
 * ClientWorld lays out the folders and edits the INI file; its exe and appdata go to
 * ClientProcess::Start, which keeps the process handle and id. The free functions then use that id
 * to find windows, most of them by polling through WaitUntil, since the client shows its windows
 * in its own time. WaitForPane must have found the working window before Command has a target.
 * Stop and Kill both end by clearing the handle, id and pane, so the object can start another
 * client.
 */
#include "ClientProcess.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "owl/GdiHandles.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "support/TestWindow.h"

namespace clienttest {


// Needs rootPath to exist, because CreateDirectoryA makes one level only. The exe path is built
// from program, which is declared earlier in the struct and so is already set. The queue and
// pickup folders are only named here: the queue folder is made by WriteIni, QueueMessage or
// UseScriptedServer.
ClientWorld::ClientWorld(const std::string& rootPath)
    : root(rootPath), program(rootPath + "\\prog\\"), appdata(rootPath + "\\appdata"),
      queue(rootPath + "\\appdata\\Pellinor\\"), pickup(rootPath + "\\pickup\\"), exe(program + "Tolvane.exe") {
    CreateDirectoryA(program.c_str(), nullptr);
    CreateDirectoryA(appdata.c_str(), nullptr);
    InstallBuilt("Tolvane.exe");
    // The TIFF writer the client binds at load time ships beside it.
    InstallBuilt("Tiff32.dll");
}

void ClientWorld::WriteIni(const std::string& pickupPath) const {
    // Fails harmlessly when the folder is already there, so the callers may come in any order.
    CreateDirectoryA(queue.c_str(), nullptr);
    testenv::WriteFileBytes(Ini(), "[Domain]\r\nPellinorPath=" + pickupPath + "\r\n");
}

std::string ClientWorld::QueueMessage(const std::string& name, const std::string& text) const {
    CreateDirectoryA(queue.c_str(), nullptr);
    testenv::WriteFileBytes(queue + name, text);
    return queue + name;
}

// The profile call makes a missing file but not a missing folder, so the queue folder has to exist
// first.
void ClientWorld::Set(const char* section, const char* key, const char* value) const {
    WritePrivateProfileStringA(section, key, value, Ini().c_str());
}

std::string ClientWorld::Get(const char* section, const char* key) const {
    char value[2048] = "";
    // The default text lets a test tell an absent key from one that is present but empty. A value
    // longer than 2047 characters comes back cut.
    GetPrivateProfileStringA(section, key, "<missing>", value, sizeof value, Ini().c_str());
    return value;
}

// Leaves PellinorPath and RequireAUTH as they are and does not make the queue folder;
// UseScriptedServer takes care of all three.
void ClientWorld::UseMailServer(const std::string& server, const std::string& port, bool startTls) const {
    Set("MailServer", "Server", server);
    Set("MailServer", "SSLSendWithSTARTTLS", startTls ? "Yes" : "No");
    Set("Ports", "SmtpOut", port);
    Set("Domain", "HeloDomainName", "client.test");
    Set("FaxParms", "VerifyTransfer", "No");
    Set("Timeouts", "Connect", "10");
    Set("Timeouts", "Protocol", "10");
}

void ClientWorld::UseScriptedServer(int port) const {
    CreateDirectoryA(queue.c_str(), nullptr);
    UseMailServer("localhost", std::to_string(port), false);
    Set("Domain", "PellinorPath", "");
    Set("FaxParms", "RequireAUTH", "No");
}

bool ClientWorld::InstallBuilt(const std::string& name) const {
    const std::string built = testenv::BinaryDir() + "\\src\\KVClient\\" + name;
    // FALSE lets the copy replace a file that is already there. The constructor does not look at
    // the result, so a failed copy shows first as the message on stderr.
    if (CopyFileA(built.c_str(), (program + name).c_str(), FALSE))
        return true;
    std::fprintf(stderr, "cannot copy %s: error %lu\n", built.c_str(), GetLastError());
    return false;
}

namespace {

// Carries the wanted process and title into the EnumWindows callback and the match back out; found
// stays null when nothing matched.
struct Search {
    DWORD pid;
    const char* title;
    HWND found;
};

// Both the owner and the exact title must match, so a same-named window of another process is
// passed over. Returning FALSE ends the enumeration at the first match. The buffer holds 63
// characters, so a longer title could not be matched.
BOOL CALLBACK FindOwnWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char title[64] = "";
    GetWindowTextA(window, title, sizeof title);
    if (pid == search->pid && std::strcmp(title, search->title) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// This process's environment block with the settings given replacing those of the same name.
std::vector<char> EnvironmentWith(std::vector<std::string> settings) {
    std::vector<char> block;
    char* strings = GetEnvironmentStringsA();
    for (const char* entry = strings; *entry; entry += std::strlen(entry) + 1) {
        bool replaced = false;
        for (const std::string& own : settings) {
            // The length takes in the '=', so "APPDATA=C:\x" compares 8 characters and does not
            // also replace a variable whose name merely begins with APPDATA. Each setting
            // therefore has to contain an '='. Case is ignored, as Windows does for variable
            // names.
            const size_t nameLength = own.find('=') + 1;
            replaced = replaced || _strnicmp(entry, own.c_str(), nameLength) == 0;
        }
        if (!replaced)
            block.insert(block.end(), entry, entry + std::strlen(entry) + 1);
    }
    FreeEnvironmentStringsA(strings);
    for (const std::string& own : settings)
        block.insert(block.end(), own.c_str(), own.c_str() + own.size() + 1);
    // Every entry already ends with its own zero; this extra one marks the end of the whole block
    // for CreateProcessA.
    block.push_back('\0');
    return block;
}

}  // namespace

HWND FindDialog(DWORD pid, const std::string& caption) {
    for (const auto& [window, text] : DialogsOf(pid))
        if (text == caption)
            return window;
    return nullptr;
}

HWND WaitForDialog(DWORD pid, const std::string& caption, DWORD waitMs) {
    HWND found = nullptr;
    // The lambda stores each poll's result, so found is null after a timeout and the handle itself
    // after a success.
    WaitUntil([&] { return (found = FindDialog(pid, caption)) != nullptr; }, waitMs);
    return found;
}

// With an empty known list any dialog of the process will do. A test that expects a second dialog
// passes the handles it has already seen.
HWND WaitForOtherDialog(DWORD pid, const std::vector<HWND>& known, DWORD waitMs) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (const auto& [window, text] : DialogsOf(pid))
                if (std::find(known.begin(), known.end(), window) == known.end()) {
                    found = window;
                    return true;
                }
            return false;
        },
        waitMs);
    return found;
}

// Recognises a message box by its text control and not by its caption, so a dialog without a
// control of that id is passed over.
HWND WaitForMessageBox(DWORD pid, DWORD waitMs) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (const auto& [window, text] : DialogsOf(pid))
                if (GetDlgItem(window, testenv::kBoxTextControl)) {
                    found = window;
                    return true;
                }
            return false;
        },
        waitMs);
    return found;
}

HWND FrameOf(DWORD pid) {
    Search search{pid, "Pellinor Client Frame", nullptr};
    EnumWindows(FindOwnWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool WineTrayShown() {
    HWND tray = FindWindowA(nullptr, "Wine System Tray");
    return tray && IsWindowVisible(tray);
}

bool DoubleClickTrayIcon() {
    // Each icon is a window of the tray, in a row in the order they came. A client that was killed
    // leaves its icon until the tray fails to tell it of the pointer, and the clients that click
    // here run one at a time: the running client's icon is the last one. A tray that has just
    // shown is clicked once it has drawn it.
    HWND tray = nullptr, icon = nullptr;
    const bool shown = WaitUntil(
        [&] {
            tray = FindWindowA(nullptr, "Wine System Tray");
            // Cleared on each poll, so that a handle found in an earlier round is not kept after
            // its icon has gone.
            icon = nullptr;
            if (!tray || !IsWindowVisible(tray))
                return false;
            RECT last{};
            // The child windows come in z-order, which need not be their order on screen, so the
            // left edges are compared: icons at 0, 32 and 16 give the one at 32.
            for (HWND child = GetWindow(tray, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                RECT r{};
                if (IsWindowVisible(child) && GetWindowRect(child, &r) && (!icon || r.left > last.left)) {
                    icon = child;
                    last = r;
                }
            }
            return icon != nullptr;
        },
        10000);
    if (!shown)
        return false;
    // The rectangle is read only after the tray has worked through its pending messages, so the
    // click goes where the icon is by then.
    Settle(tray);
    RECT r{};
    GetWindowRect(icon, &r);
    return testenv::DoubleClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

ClientProcess::~ClientProcess() { Stop(); }

bool ClientProcess::Start(const std::string& exe, const std::string& appdata, const std::string& arguments,
                          const std::vector<std::string>& settings) {
    // The quotes keep a program path with spaces together as the first argument.
    std::string commandLine = "\"" + exe + "\"" + (arguments.empty() ? "" : " " + arguments);
    std::vector<std::string> all = settings;
    all.push_back("APPDATA=" + appdata);
    std::vector<char> environment = EnvironmentWith(all);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, environment.data(), nullptr,
                       &startup, &info)) {
        ScopedKernelHandle thread(info.hThread);  // not needed
        // While this handle is open Windows does not give the process id to another process, so
        // pid_ cannot come to mean a stranger even after the client has ended.
        process_.Reset(info.hProcess);
        pid_ = info.dwProcessId;
        return true;
    }
    std::fprintf(stderr, "cannot start %s: error %lu\n", exe.c_str(), GetLastError());
    return false;
}

// Looks for the frame first and then for the pane inside it, and keeps polling while only the
// frame exists. With no frame, a client that has ended stops the wait at once instead of using up
// waitMs. The result is kept in pane_ for Command and Stop.
HWND ClientProcess::WaitForPane(DWORD waitMs) {
    WaitUntil(
        [&] {
            if (HWND frame = FrameOf(pid_)) {
                pane_ = FindWindowExA(frame, nullptr, "OWL_Window", "Pellinor Client Window");
                return pane_ != nullptr;
            }
            return !Running();
        },
        waitMs);
    return pane_;
}

// Only posts, so it returns before the client has acted; SendCommand is the waiting form. Call it
// after WaitForPane has given a window, because PostMessageA with a null window posts to the
// calling thread's own queue.
void ClientProcess::Command(UINT id) const { PostMessageA(pane_, WM_COMMAND, id, 0); }

bool ClientProcess::Running() const {
    // A zero wait only asks for the state: a process handle becomes signalled when the process
    // ends, so a timeout means it still runs.
    return process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT;
}

// Leaves exitCode untouched when it returns false. The handle stays open, so it can be called
// again and the code can still be read.
bool ClientProcess::WaitExit(DWORD waitMs, DWORD* exitCode) {
    if (!process_ || WaitForSingleObject(process_.Get(), waitMs) != WAIT_OBJECT_0)
        return false;
    if (exitCode)
        GetExitCodeProcess(process_.Get(), exitCode);
    return true;
}

// Does nothing without a process, so the destructor may follow an explicit Stop. A client whose
// pane was never looked up gets 5 s to show it, since the exit command needs that window. After 10
// s without an exit it is terminated.
void ClientProcess::Stop() {
    if (!process_)
        return;
    if (Running()) {
        if (!pane_)
            WaitForPane(5000);
        if (pane_)
            PostMessageA(pane_, WM_COMMAND, kExitClient, 0);
        if (!WaitExit(10000)) {
            TerminateProcess(process_.Get(), 1);
            // TerminateProcess only starts the ending; waiting on the handle makes sure the
            // process is gone before the state is cleared.
            WaitForSingleObject(process_.Get(), 10000);
        }
    }
    process_.Reset();
    pid_ = 0;
    pane_ = nullptr;
}

void ClientProcess::Kill() {
    if (process_ && Running()) {
        TerminateProcess(process_.Get(), 9);
        WaitForSingleObject(process_.Get(), 10000);
    }
    // The process has normally ended by now, so Stop sends no exit command and just clears the
    // handle, id and pane.
    Stop();
}

// The empty line ends the headers. The subject is repeated in the body, so subject "A" gives the
// body line "body of A".
std::string MailMessage(const std::string& address, const std::string& subject) {
    return "From: \"Sender\" <sender@client.test>\r\nX-Pellinor-Deliver-To: " + address + "\r\nSubject: " + subject +
           "\r\n\r\nbody of " + subject + "\r\n";
}

bool SendCommand(HWND pane, UINT id) {
    DWORD_PTR answer = 0;
    // Zero means that the send failed or 120 s ran out. The handler's own answer is not passed on.
    return SendMessageTimeoutA(pane, WM_COMMAND, id, 0, SMTO_NORMAL, 120000, &answer) != 0;
}

std::string NoticeQueuedFile(HWND notice) {
    constexpr int kNoticeFileControl = 1283;
    return testenv::ItemText(notice, kNoticeFileControl);
}

void Settle(HWND window) {
    DWORD_PTR result = 0;
    // WM_NULL has no effect of its own; only its return matters. The 30 s limit keeps a hung
    // window from blocking the test, and the caller is not told whether it was reached.
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result);
}

std::string WaitingText(size_t others) {
    // The bytes are spelled as escapes so that the text does not depend on the encoding of the
    // source. "Fax" stands in a literal of its own because a hex escape takes in every hex digit
    // that follows: joined to \xcc, the F and the a would become part of the number.
    return "\r\n\x82\xd9\x82\xa9\x82\xc9" + std::to_string(others) +
           "\x8c\x8f\x82\xcc" "Fax"
           "\x82\xaa\x91\x97\x90\x4d\x82\xf0\x91\xd2\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81\x42"
           "\x82\xb1\x82\xcc\x92\xca\x92\x6d\x82\xf0\x95\xc2\x82\xb6\x82\xe9\x82\xc6\x91\x97\x90\x4d"
           "\x82\xb3\x82\xea\x82\xdc\x82\xb7\x81\x42"
           "\r\n\r\n--Partial Session Transcript--\r\n";
}

std::vector<std::pair<HWND, std::string>> DialogsOf(DWORD pid) { return VisibleWindowsOf(pid, "#32770"); }

// Returns TRUE for each window so that the enumeration goes through them all. The class must match
// exactly and fit in 31 characters; captions are cut at 255.
std::vector<std::pair<HWND, std::string>> VisibleWindowsOf(DWORD pid, const char* wanted) {
    struct Collect {
        DWORD pid;
        const char* className;
        std::vector<std::pair<HWND, std::string>> found;
    } collect{pid, wanted, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* c = reinterpret_cast<Collect*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            char className[32] = "";
            GetClassNameA(window, className, sizeof className);
            if (owner == c->pid && std::strcmp(className, c->className) == 0 && IsWindowVisible(window)) {
                char caption[256] = "";
                GetWindowTextA(window, caption, sizeof caption);
                c->found.emplace_back(window, caption);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&collect));
    return collect.found;
}

OtherProgramWindow::OtherProgramWindow() {
    ScopedKernelHandle ready(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    // A window's messages go to the thread that created it, and only that thread may destroy it,
    // so creation, message loop and DestroyWindow all stay in this lambda.
    thread_ = std::thread([this, event = ready.Get()] {
        threadId_ = GetCurrentThreadId();
        // Not sizable: a sizable window is made no larger than the screen this process sees, and
        // Wine, while programs of the prefix start and end, can leave a process seeing a screen of
        // 0 x 0 for a while (seen: the window came up at its smallest size, 112 x 27, with no
        // point to click).
        window_ = CreateWindowExA(0, "STATIC", "another program", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                                  200, 150, 500, 350, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        // Signalled only after threadId_ and window_ are set, so the constructor returns with both
        // ready to read. By then the thread also has a message queue, which the destructor's
        // WM_QUIT needs.
        SetEvent(event);
        MSG msg;
        // Ends on WM_QUIT, which gives 0, and also on an error, which gives -1.
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        DestroyWindow(window_);
    });
    WaitForSingleObject(ready.Get(), INFINITE);
}

OtherProgramWindow::~OtherProgramWindow() {
    // Posted to the thread and not to the window, which ends the loop; the join then waits until
    // the window has been destroyed.
    PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
    thread_.join();
}

void OtherProgramWindow::ToFront() const {
    SetForegroundWindow(window_);
    BringWindowToTop(window_);
}

bool OtherProgramWindow::Click() const {
    RECT r{};
    GetWindowRect(window_, &r);
    // Inside its client area (Wine draws the frame), at the first point of a coarse grid where
    // the window itself is the one under the pointer.
    for (int y = r.top + 40; y < r.bottom - 10; y += 20)
        for (int x = r.left + 10; x < r.right - 10; x += 20) {
            // A window at 200,150 of 500 x 350 is tried first at 210,190, then every 20 pixels to
            // the right and row by row down to 670,470. Covered points are skipped, since a click
            // there would activate the other window.
            if (WindowFromPoint(POINT{x, y}) != window_)
                continue;
            // Only the first free point is clicked. The activation happens on the window's own
            // thread, hence the wait for the foreground.
            return testenv::ClickAt(x, y) && WaitUntil([&] { return GetForegroundWindow() == window_; }, 10000);
        }
    ADD_FAILURE() << "no point of the other program's window to click: " << r.left << "," << r.top << " to "
                  << r.right << "," << r.bottom << (IsIconic(window_) ? ", minimised" : "");
    return false;
}

// Walks down the z-order from the window, so the answer is false when both handles are the same.
bool Above(HWND window, HWND other) {
    for (HWND below = GetWindow(window, GW_HWNDNEXT); below; below = GetWindow(below, GW_HWNDNEXT))
        if (below == other)
            return true;
    return false;
}

namespace {
constexpr const char* kOverridesKey = "Software\\Wine\\AppDefaults\\Tolvane.exe\\DllOverrides";
}  // namespace

// Create it before the client starts, because the choice between libraries is made when one is
// loaded. "native,builtin" tries the installed file first and falls back to Wine's own.
NativeLibraryForClient::NativeLibraryForClient(const char* library) : library_(library) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kOverridesKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != 0)
        return;
    ScopedRegistryKey owned(key);
    static const char kNative[] = "native,builtin";
    // The size counts the terminating zero, as a REG_SZ value requires.
    RegSetValueExA(owned.Get(), library, 0, REG_SZ, reinterpret_cast<const BYTE*>(kNative), sizeof kNative);
}

NativeLibraryForClient::~NativeLibraryForClient() {
    // Removes only this library's value and leaves the key. With two objects for one library, the
    // first to go ends the setting for both.
    RegDeleteKeyValueA(HKEY_CURRENT_USER, kOverridesKey, library_.c_str());
}

HWND PopupMenuOf(DWORD pid) {
    const auto menus = VisibleWindowsOf(pid, "#32768");
    return menus.empty() ? nullptr : menus.front().first;
}

// The screen's pixels under the window, row by row, as COLORREF values.
static std::vector<std::vector<COLORREF>> ScreenPixels(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    std::vector<std::vector<COLORREF>> rows;
    if (w <= 0 || h <= 0)
        return rows;
    // The source is the whole screen and not the window, so anything lying over the window is
    // captured too.
    const OWL::WindowDC screen(nullptr);
    const OWL::MemoryDC memory(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const OWL::GdiObject<HBITMAP> bitmap(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits)
        return rows;
    {
        const OWL::SelectGuard selected(memory, bitmap.Get());
        BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    }
    const auto* p = static_cast<const DWORD*>(bits);
    rows.assign(h, std::vector<COLORREF>(w));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A 32-bit DIB pixel reads as 0x00RRGGBB while a COLORREF is 0x00BBGGRR: 0x00112233
            // becomes 0x00332211. Rows of 32-bit pixels have no padding, so y * w + x finds the
            // pixel.
            const DWORD bgr = p[y * w + x];
            rows[y][x] = RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
        }
    return rows;
}


// Goes down the rows and joins neighbouring inked rows into one item; a blank row or a separator
// closes it. With the menu's top at 100, inked rows 10 to 20 give top 110 and bottom 120, both
// inclusive. Colours are compared exactly with this process's system colours.
std::vector<DrawnMenuItem> DrawnMenuItems(HWND menu) {
    RECT r{};
    GetWindowRect(menu, &r);
    const auto rows = ScreenPixels(menu);
    const COLORREF background = GetSysColor(COLOR_MENU), text = GetSysColor(COLOR_MENUTEXT);
    std::vector<DrawnMenuItem> items;
    bool inBand = false;
    DrawnMenuItem item{};
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        const auto& row = rows[y];
        // Leaves out 4 pixels on each side, so that the frame's vertical edges do not make every
        // row count as inked.
        const int left = 4, right = static_cast<int>(row.size()) - 4;
        int ink = 0;
        bool textColour = false;
        for (int x = left; x < right; ++x)
            if (row[x] != background) {
                ++ink;
                textColour = textColour || row[x] == text;
            }
        // In a menu 208 pixels wide 200 columns are examined, so a row with 161 or more inked
        // pixels counts as a separator. A row filled with a highlight colour counts the same way.
        const bool separator = ink > (right - left) * 8 / 10;
        if (ink > 0 && !separator) {
            if (!inBand)
                item = {r.top + y, r.top + y, false};
            inBand = true;
            item.bottom = r.top + y;
            // One pixel in the exact text colour anywhere in the band is enough, since rows with
            // only blended edge pixels may come before it.
            item.enabled = item.enabled || textColour;
        } else if (inBand) {
            items.push_back(item);
            inBand = false;
        }
    }
    return items;
}

}  // namespace clienttest
