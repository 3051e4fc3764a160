// Double of the fax printer driver's listener library: records where it was loaded from and the
// call it received into the file named by TOLVANE_LISTENER_RECORD (appended, one block a call).
#include <windows.h>

#include <cstdio>

namespace {
HMODULE self;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        self = instance;
    return TRUE;
}

extern "C" __declspec(dllexport) int WINAPI SundrelStartListen(int mode, HWND window, int flags, char* buffer) {
    char record[MAX_PATH] = "";
    if (!GetEnvironmentVariableA("TOLVANE_LISTENER_RECORD", record, sizeof record))
        return 0;
    char module[MAX_PATH] = "";
    GetModuleFileNameA(self, module, sizeof module);
    if (FILE* f = std::fopen(record, "ab")) {
        std::fprintf(f, "module=%s\nmode=%d\nwindow=%p\nflags=%d\nbuffer=%s\n", module, mode,
                     static_cast<void*>(window), flags, buffer ? "given" : "none");
        std::fclose(f);
    }
    return 1;
}
