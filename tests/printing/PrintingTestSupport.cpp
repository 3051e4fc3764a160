/*
 * Plays the parts around the print dialog: a window that receives printed-file records and passes
 * them to ForwardPrintedFile, guards that change the default printer and the environment for a
 * scope, and helpers that watch the dialog and the record file from another thread. Those helpers
 * poll up to 1500 times, 20 ms apart, which makes about 30 seconds. On a timeout they return what
 * they have instead of failing, so the test's own comparison reports it.
 */
#include "PrintingTestSupport.h"

#include "KVClient/printing/ClientSidePrint.h"
#include "support/TestEnv.h"

namespace printingtest {

namespace {

constexpr ULONG_PTR kFile = 0x12345678;
constexpr ULONG_PTR kPrintedFile = 0x87654321;

// Answers TRUE to each WM_COPYDATA, even for a record it ignores or one that printing refuses, so
// the sender learns nothing from the result; a test reads refused instead.
LRESULT CALLBACK IntakeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        auto* self = reinterpret_cast<PrintedFileIntake*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (self && record && record->lpData && record->cbData > 0 &&
            (record->dwData == kFile || record->dwData == kPrintedFile)) {
            const char* text = static_cast<const char*>(record->lpData);
            // strnlen stops at cbData, so a text sent without its terminating null is not read
            // past its end.
            const std::string path(text, strnlen(text, record->cbData));
            if (!ForwardPrintedFile(path.c_str()))
                ++self->refused;
        }
        return TRUE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

PrintedFileIntake::PrintedFileIntake() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = IntakeProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PrintingTestIntake";
    // The class stays registered, so for a later instance this call fails and CreateWindowA uses
    // the existing class.
    RegisterClassA(&wc);
    window_ = CreateWindowA(wc.lpszClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    // Messages sent during creation arrive before this pointer is set, which is why IntakeProc
    // checks self for null.
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Window handles carry only 32 significant bits on 64-bit Windows too, so the cut to a long
    // loses nothing.
    SetEnvironmentVariableA("TOLVANE_TEST_PRINT_TARGET", std::to_string(HandleToLong(window_)).c_str());
}

PrintedFileIntake::~PrintedFileIntake() {
    SetEnvironmentVariableA("TOLVANE_TEST_PRINT_TARGET", nullptr);
    DestroyWindow(window_);
}

std::string CurrentDevice() {
    char device[256] = "";
    GetProfileStringA("windows", "device", "", device, sizeof device);
    return device;
}

// The old device is read in the initializer list, before the body overwrites it.
DeviceGuard::DeviceGuard() : saved_(CurrentDevice()) {
    WriteProfileStringA("windows", "device", kBefore);
    // Three nulls flush the cached WIN.INI, so that other readers get the new value.
    WriteProfileStringA(nullptr, nullptr, nullptr);
}

DeviceGuard::~DeviceGuard() {
    WriteProfileStringA("windows", "device", saved_.c_str());
    WriteProfileStringA(nullptr, nullptr, nullptr);
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    SetEnvironmentVariableA(name, value.c_str());
}

// Removes the variable instead of bringing back an earlier value, so nested scopes for one name
// leave it unset as soon as the inner one ends.
ScopedEnvironment::~ScopedEnvironment() { SetEnvironmentVariableA(name_.c_str(), nullptr); }

bool PrintingEventExists() {
    HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, kPrintingEventName);
    if (!event)
        return false;
    // A named event lives as long as some handle to it is open, so keeping this one would make
    // later checks find it.
    CloseHandle(event);
    return true;
}

HWND WaitForDialog(DWORD threadId, HWND owner) {
    struct Search {
        HWND owner;
        HWND found;
    } search{owner, nullptr};
    for (int i = 0; i < 1500 && !search.found; ++i) {
        EnumThreadWindows(
            threadId,
            [](HWND window, LPARAM data) -> BOOL {
                auto* s = reinterpret_cast<Search*>(data);
                char name[16] = "";
                GetClassNameA(window, name, sizeof name);
                // #32770 is the window class of system dialogs. With a null owner only a dialog
                // without an owner matches, which tells the print dialog from a box that it owns.
                if (strcmp(name, "#32770") != 0 || !IsWindowVisible(window) || GetWindow(window, GW_OWNER) != s->owner)
                    return TRUE;
                s->found = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (!search.found)
            Sleep(20);
    }
    return search.found;
}

std::string ItemText(HWND dialog, int id) {
    char text[4096] = "";
    // The send waits for the dialog's thread to answer, so that thread must be handling messages.
    // Text beyond 4095 characters is cut.
    SendMessageA(GetDlgItem(dialog, id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

std::string WaitForStatus(HWND dialog, const std::string& prefix) {
    std::string text;
    for (int i = 0; i < 1500; ++i) {
        text = ItemText(dialog, ClientSidePrintDialog::kStatusId);
        if (text.compare(0, prefix.size(), prefix) == 0)
            break;
        Sleep(20);
    }
    return text;
}

std::string WaitForLine(const std::string& path, const std::string& line) {
    std::string text;
    for (int i = 0; i < 1500; ++i) {
        text = testenv::ReadFileBytes(path);
        // Including the line break keeps a half-written line from matching: "event=1" at the end
        // of the file does not count until its line break is there.
        if (text.find(line + "\n") != std::string::npos)
            break;
        Sleep(20);
    }
    return text;
}

}  // namespace printingtest
