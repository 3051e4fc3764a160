// Doubles of the outside contact programs, written from their calling interfaces only. Each
// records its command line into "<name>-args.txt" beside itself and takes its script from files
// there too, so a test prepares a folder and looks at it afterwards.
//
// Qeb.exe (address-book tool): "/output=PATH" ('?' stands for a blank) and "/hwnd=N". When
//   "Qeb-export.txt" exists beside it, its bytes become the export file and WM_COMMAND 17549 is
//   sent to N; otherwise it reports nothing.
// wab.exe (Windows Address Book): when "wab-exchange.txt" exists beside it, its bytes are written
//   into each of the client's exchange files that exists in the temporary folder.
// Orneby.exe (fax viewer): first argument the window N; sends each line of "Orneby-records.txt"
//   (the two characters \r and \n in a line stand for CR and LF) to N as a WM_COPYDATA record of
//   kind 11111 with the text and its NUL.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr UINT kContactsExported = 17549;
constexpr ULONG_PTR kContactRecord = 11111;
constexpr UINT kSendTimeoutMs = 60000;

std::string OwnDirectory() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string text = path;
    return text.substr(0, text.find_last_of('\\') + 1);
}

bool ReadAll(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

HWND WindowOf(const char* text) {
    return reinterpret_cast<HWND>(static_cast<intptr_t>(strtol(text, nullptr, 10)));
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

int RunTool(int argc, char** argv, const std::string& here) {
    std::string output;
    HWND window = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (strncmp(argv[i], "/output=", 8) == 0) {
            output = argv[i] + 8;
            for (char& c : output)
                if (c == '?')
                    c = ' ';
        } else if (strncmp(argv[i], "/hwnd=", 6) == 0) {
            window = WindowOf(argv[i] + 6);
        }
    }
    std::string exported;
    if (output.empty() || !ReadAll(here + "Qeb-export.txt", exported))
        return 0;
    WriteAll(output, exported);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(window, WM_COMMAND, kContactsExported, 0, SMTO_NORMAL, kSendTimeoutMs, &ignored);
    return 0;
}

int RunAddressBook(const std::string& here) {
    std::string content;
    if (!ReadAll(here + "wab-exchange.txt", content))
        return 0;
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    for (const char* name : {"kvqeb_.tmp", "kvbqeb_.tmp", "kvemqeb_.tmp"}) {
        const std::string path = std::string(temp) + name;
        if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            WriteAll(path, content);
    }
    return 0;
}

int RunViewer(int argc, char** argv, const std::string& here) {
    std::string records;
    if (argc < 2 || !ReadAll(here + "Orneby-records.txt", records))
        return 0;
    HWND window = WindowOf(argv[1]);
    std::istringstream lines(records);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string text = Unescaped(line);
        COPYDATASTRUCT record{kContactRecord, static_cast<DWORD>(text.size() + 1), text.data()};
        DWORD_PTR ignored = 0;
        SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record), SMTO_NORMAL, kSendTimeoutMs,
                            &ignored);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string here = OwnDirectory();
    WriteAll(here + CONTACT_PROGRAM "-args.txt", GetCommandLineA());
    const std::string name = CONTACT_PROGRAM;
    if (name == "Qeb")
        return RunTool(argc, argv, here);
    if (name == "wab")
        return RunAddressBook(here);
    return RunViewer(argc, argv, here);
}
