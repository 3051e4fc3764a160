// Double of the fax viewer "Orneby.exe" started as a contact picker: its first argument is the
// working window's handle in decimal. It records its command line beside itself (Orneby-args.txt)
// and sends every line of Orneby-records.txt (beside itself; the two characters \r and \n in a line
// stand for CR and LF) as one contact record, NUL included in the byte count, in order.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr ULONG_PTR kContactRecord = 11111;

std::string OwnFolder() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

std::string Unescaped(const std::string& line) {
    std::string text;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == 'r' || line[i + 1] == 'n')) {
            text += line[i + 1] == 'r' ? '\r' : '\n';
            ++i;
        } else {
            text += line[i];
        }
    }
    return text;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string folder = OwnFolder();
    if (FILE* f = std::fopen((folder + "Orneby-args.txt").c_str(), "wb")) {
        std::fputs(GetCommandLineA(), f);
        std::fclose(f);
    }
    if (argc < 2)
        return 1;
    HWND pane = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(argv[1], nullptr, 10)));
    FILE* records = std::fopen((folder + "Orneby-records.txt").c_str(), "rb");
    if (!records)
        return 0;
    char line[1024];
    while (std::fgets(line, sizeof line, records)) {
        std::string text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        text = Unescaped(text);
        COPYDATASTRUCT record{kContactRecord, static_cast<DWORD>(text.size() + 1), text.data()};
        DWORD_PTR answer = 0;
        SendMessageTimeoutA(pane, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record), SMTO_NORMAL, 60000, &answer);
    }
    std::fclose(records);
    return 0;
}
