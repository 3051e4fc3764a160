// Opens the client-side printing dialog in its error state (a document kind without a printing
// application) and keeps it open, for a look at it (scripts/screenshot.sh).
#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "KVClient/printing/ClientSidePrint.h"
#include "owl/Application.h"

int main() {
    OWL::TApplication app;
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    const std::string document = std::string(temp) + "quarterly report.xyzzy";
    if (FILE* file = fopen(document.c_str(), "wb")) {
        fputs("data", file);
        fclose(file);
    }
    std::vector<std::string> files{document};
    // Answers the shell's own box so the dialog's error text shows.
    const DWORD thread = GetCurrentThreadId();
    std::thread answer([thread] {
        for (int i = 0; i < 500; ++i) {
            HWND box = nullptr;
            EnumThreadWindows(
                thread,
                [](HWND window, LPARAM found) -> BOOL {
                    if (GetWindow(window, GW_OWNER) && IsWindowVisible(window)) {
                        *reinterpret_cast<HWND*>(found) = window;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&box));
            if (box) {
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                return;
            }
            Sleep(20);
        }
    });
    answer.detach();
    const int result = PrintUnsupportedAttachments(files, nullptr);
    DeleteFileA(document.c_str());
    return result;
}
