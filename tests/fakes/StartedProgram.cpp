// Stands in for a program that another program starts (built as KVEngine.exe and KVAdmin.exe):
// appends one line "<own file name>|<command line>|<current folder>" to started.txt beside itself
// and ends.
#include <windows.h>
#include <string>

namespace {

std::string ModulePath() {
    char path[MAX_PATH * 4];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, length);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const std::string self = ModulePath();
    const std::string::size_type slash = self.rfind('\\');
    char current[MAX_PATH * 4];
    const DWORD currentLength = GetCurrentDirectoryA(sizeof current, current);
    const std::string line = self.substr(slash + 1) + "|" + GetCommandLineA() + "|" +
                             std::string(current, currentLength) + "\r\n";
    HANDLE log = CreateFileA((self.substr(0, slash) + "\\started.txt").c_str(), FILE_APPEND_DATA,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
    if (log == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(log);
    return 0;
}
