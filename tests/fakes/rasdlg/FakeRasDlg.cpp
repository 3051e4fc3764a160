// A stand-in for rasdlg.dll's entry dialog, loaded instead of the system's where Wine is told to
// prefer the native library. It shows nothing: what the dialog does is read from the variable
// TOLVANE_FAKE_RASDLG of the calling process:
//   cancel      the user cancelled: false, dwError 0 (also when the variable names nothing)
//   fail:N      the dialog failed: false, dwError N
//   create      an entry was made: true
#include <windows.h>
#include <ras.h>
#include <rasdlg.h>

#include <cstdlib>
#include <cstring>

extern "C" __declspec(dllexport) BOOL WINAPI RasEntryDlgW(LPWSTR, LPWSTR, LPRASENTRYDLGW info) {
    char mode[64] = "";
    GetEnvironmentVariableA("TOLVANE_FAKE_RASDLG", mode, sizeof mode);
    if (std::strcmp(mode, "create") == 0)
        return TRUE;
    if (info)
        info->dwError = std::strncmp(mode, "fail:", 5) == 0 ? static_cast<DWORD>(std::atoi(mode + 5)) : 0;
    return FALSE;
}
