// Double of the ODBC selector "KVODBC.exe": started with the output file as its one argument. It
// records its command line beside itself (KVODBC.args), then acts as FAKE_ODBC_MODE says:
//   write (default)  writes two recipient lines into the output file and ends;
//   none             ends without writing (the user closed it without choosing);
//   hold             hands its window "ODBC Selector Wizard" to a second process of its own and
//                    ends at once; that process keeps the window a while, then writes the file
//                    and closes the window.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "KVClient/foundation/ScopedHandle.h"

namespace {

constexpr const char* kWindowTitle = "ODBC Selector Wizard";
constexpr const char* kLines = "555-0101, \"Odbc One\", \"Db Co\"\r\n555-0102, \"Odbc Two\", \"Db Co\"\r\n";

std::string OwnFolder() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

void WriteText(const std::string& path, const char* text) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fputs(text, f);
        std::fclose(f);
    }
}

struct Hold {
    std::string output;
};

DWORD WINAPI ReleaseLater(void* p) {
    const auto* hold = static_cast<Hold*>(p);
    Sleep(3000);
    WriteText(hold->output, kLines);
    HWND box = FindWindowA("#32770", kWindowTitle);
    if (box)
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    return 0;
}

int HoldWindow(const std::string& output) {
    Hold hold{output};
    ScopedKernelHandle thread(CreateThread(nullptr, 0, ReleaseLater, &hold, 0, nullptr));
    MessageBoxA(nullptr, "Choosing recipients", kWindowTitle, MB_OK);
    if (thread)
        WaitForSingleObject(thread.Get(), INFINITE);
    return 0;
}

int HandOver(const std::string& output) {
    char exe[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    std::string line = std::string("\"") + exe + "\" --hold \"" + output + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(exe, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 2;
    ScopedKernelHandle thread(pi.hThread);
    ScopedKernelHandle process(pi.hProcess);
    // End only once the window stands, as the real selector's hand-over does.
    for (int i = 0; i < 600 && !FindWindowA("#32770", kWindowTitle); ++i)
        Sleep(50);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "--hold") == 0)
        return HoldWindow(argv[2]);
    WriteText(OwnFolder() + "KVODBC.args", GetCommandLineA());
    if (argc != 2)
        return 1;
    const char* mode = std::getenv("FAKE_ODBC_MODE");
    const std::string how = mode ? mode : "write";
    if (how == "none")
        return 0;
    if (how == "hold")
        return HandOver(argv[1]);
    WriteText(argv[1], kLines);
    return 0;
}
