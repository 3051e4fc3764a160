// printjob DOCUMENT: the program the auto-print library double starts, playing the printing
// application and the fax printer driver together. Its instructions come from the environment
// that the test process passes on:
//   TOLVANE_TEST_PRINT_RECORD   a file to which it appends what it saw (device=, event=, printed=,
//                               closed=)
//   TOLVANE_TEST_PRINT_OUTPUT   when set, the document is printed on the default printer into this
//                               file (a black square an inch from the top left, and the name)
//   TOLVANE_TEST_PRINT_TARGET   the window (decimal) that receives the produced document as a
//                               printed-file record
//   TOLVANE_TEST_PRINT_DRIVER   without a target: the client program, started on the produced
//                               document as the fax printer driver starts it (a page-list file
//                               naming the document), so the single-instance hand-over brings it
//                               to the running client
// With neither, no document is produced; one that is notes produced=PATH (and handed=CODE, the
// started client's exit code).
// It then waits for WM_CLOSE posted to its thread and notes it; it ends by itself once the event
// "Tolvane Printing" is gone (the client stopped printing) or after 60 s.
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr ULONG_PTR kPrintedFile = 0x87654321;

std::string Environment(const char* name) {
    char value[MAX_PATH] = "";
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

void Note(const std::string& line) {
    const std::string record = Environment("TOLVANE_TEST_PRINT_RECORD");
    if (record.empty())
        return;
    if (FILE* file = fopen(record.c_str(), "ab")) {
        fprintf(file, "%s\n", line.c_str());
        fclose(file);
    }
}

bool Print(const std::string& document, const std::string& output) {
    char printer[256] = "";
    DWORD size = sizeof printer;
    if (!GetDefaultPrinterA(printer, &size))
        return false;
    HDC dc = CreateDCA("WINSPOOL", printer, nullptr, nullptr);
    if (!dc)
        return false;
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "printjob";
    info.lpszOutput = output.c_str();
    bool ok = StartDocA(dc, &info) > 0 && StartPage(dc) > 0;
    if (ok) {
        const int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
        const int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
        RECT square{dpiX, dpiY, dpiX * 2, dpiY * 2};
        FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        TextOutA(dc, dpiX, dpiY * 3, document.c_str(), static_cast<int>(document.size()));
        ok = EndPage(dc) > 0 && EndDoc(dc) > 0;
    }
    DeleteDC(dc);
    return ok;
}

// A document as the fax printer driver leaves it: a .TIF in the temporary folder.
std::string WriteProducedDocument() {
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    char produced[MAX_PATH] = "";
    GetTempFileNameA(temp, "prn", 0, produced);
    DeleteFileA(produced);
    std::string path = produced;
    path += ".TIF";
    if (FILE* file = fopen(path.c_str(), "wb")) {
        fputs("II*", file);
        fclose(file);
    }
    return path;
}

void SendToWindow(const std::string& target, const std::string& path) {
    COPYDATASTRUCT record{kPrintedFile, static_cast<DWORD>(path.size() + 1), const_cast<char*>(path.c_str())};
    HWND window = reinterpret_cast<HWND>(static_cast<intptr_t>(strtol(target.c_str(), nullptr, 10)));
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record), SMTO_NORMAL, 60000, &ignored);
}

// Starts the client as the driver does: six arguments, the second the page-list file, the third
// the mode word, the fourth the page. The started client's exit code (3 when it had to be ended).
DWORD StartAsDriver(const std::string& program, const std::string& document) {
    const std::string pages = document + ".ini";
    WritePrivateProfileStringA("Page 1", "FileName", document.c_str(), pages.c_str());
    std::string line = "\"" + program + "\" driver \"" + pages + "\" Print 1 x y";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    DWORD code = 1;
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
        // A client that did not hand over would keep running: it is not this test's.
        if (WaitForSingleObject(started.hProcess, 60000) != WAIT_OBJECT_0)
            TerminateProcess(started.hProcess, 3);
        GetExitCodeProcess(started.hProcess, &code);
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }
    DeleteFileA(pages.c_str());
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, for WM_CLOSE
    if (argc < 2)
        return 1;
    const std::string document = argv[1];
    char device[256] = "";
    GetProfileStringA("windows", "device", "", device, sizeof device);
    Note(std::string("device=") + device);
    HANDLE printing = OpenEventA(SYNCHRONIZE, FALSE, "Tolvane Printing");
    Note(printing ? "event=1" : "event=0");
    if (printing)
        CloseHandle(printing);

    const std::string output = Environment("TOLVANE_TEST_PRINT_OUTPUT");
    if (!output.empty())
        Note(Print(document, output) ? "printed=1" : "printed=0");

    const std::string target = Environment("TOLVANE_TEST_PRINT_TARGET");
    const std::string driver = Environment("TOLVANE_TEST_PRINT_DRIVER");
    if (!target.empty() || !driver.empty()) {
        const std::string path = WriteProducedDocument();
        Note("produced=" + path);
        if (!target.empty())
            SendToWindow(target, path);
        else
            Note("handed=" + std::to_string(StartAsDriver(driver, path)));
    }

    for (int step = 0; step < 1200; ++step) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_CLOSE && msg.hwnd == nullptr) {
                Note("closed=1");
                return 0;
            }
            DispatchMessageA(&msg);
        }
        HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, "Tolvane Printing");
        if (!event) {
            Note("ended=1");
            return 0;
        }
        CloseHandle(event);
    }
    return 3;
}
