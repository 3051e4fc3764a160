// Stands in for a program that another program starts (built as KVEngine.exe and KVAdmin.exe):
// records "<own file name>|<command line>|<current folder>" and ends.
#include <windows.h>
#include <string>

#include "StartRecord.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const std::string self = OwnPath();
    char current[MAX_PATH * 4];
    const DWORD currentLength = GetCurrentDirectoryA(sizeof current, current);
    AppendStartRecord(self.substr(self.rfind('\\') + 1) + "|" + GetCommandLineA() + "|" +
                      std::string(current, currentLength));
    return 0;
}
