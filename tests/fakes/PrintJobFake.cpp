// printjob DOCUMENT: the program the auto-print library double starts, playing the printing
// application and the fax printer driver together. Its instructions come from the environment
// that the test process passes on:
//   TOLVANE_TEST_PRINT_RECORD   a file to which it appends what it saw (device=, event=, printed=,
//                               closed=)
//   TOLVANE_TEST_PRINT_OUTPUT   when set, the document is printed on the default printer into this
//                               file (a black square an inch from the top left, and the name)
//   TOLVANE_TEST_PRINT_TARGET   the window (decimal) that receives the produced document as a
//                               printed-file record; unset: no document is produced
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
    if (!target.empty()) {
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
        COPYDATASTRUCT record{kPrintedFile, static_cast<DWORD>(path.size() + 1), path.data()};
        HWND window = reinterpret_cast<HWND>(static_cast<intptr_t>(strtol(target.c_str(), nullptr, 10)));
        DWORD_PTR ignored = 0;
        SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record), SMTO_NORMAL, 60000, &ignored);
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
