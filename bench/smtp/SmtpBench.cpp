// Sends message files through the SMTP session dialog (hidden) to a server over STARTTLS and
// prints the seconds the run took (and its peak working set on stderr). Usage: smtp_bench PORT CA.DER FILE...
// The files are copied into a fresh queue first (the session deletes what it delivered); the
// exit code is 1 when a file was not delivered.
// With --client first, the real client (Tolvane.exe of the build) flushes the files from its queue
// with STARTTLS and AUTH CRAM-MD5 as USER PASSWORD; the seconds from its "send queued" command to
// the end of the flush are printed. The files are the *.msg of a folder (a thousand paths do not
// fit a command line). Usage: smtp_bench --client PORT CA.DER USER PASSWORD FOLDER
#include <winsock2.h>
#include <windows.h>
#include <wincrypt.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/TimeManager.h"
#include "KVClient/res/resource.h"
#include "KVClient/transport/MainPaneLink.h"
#include "KVClient/transport/SecurityProvider_win.h"
#include "KVClient/transport/SmtpWnd.h"
#include "app/ClientProcess.h"

namespace {

// The working window's part: timers, the tray tip (counted, not kept) and the queue.
class Pane : public MainPaneLink {
public:
    Pane() : timers(nullptr, IDD_TIMEMANAGER) {
        timers.Create();
        SetMainPaneLink(this);
    }
    ~Pane() override { SetMainPaneLink(nullptr); }
    void SetTrayTip(const char*) override { ++tips; }
    bool ExitAfterSend() const override { return false; }
    TimeManager* Timers() const override { return const_cast<TimeManager*>(&timers); }
    std::deque<std::string>& QueuedFiles() override { return queue; }
    void OpenDeliveryNotice(const char* file, const char* text, const char*) override {
        std::fprintf(stderr, "not delivered: %s\n%s\n", file, text);
        ++failures;
    }
    bool FaxJustComposed() const override { return false; }
    void ClearFaxJustComposed() override {}
    void ConfirmTransfer() override {}
    TimeManager timers;
    long tips = 0;
    std::deque<std::string> queue;
    int failures = 0;
};

bool Trust(const char* derPath) {
    std::ifstream in(derPath, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string der = bytes.str();
    HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, "ROOT");
    if (!root || der.empty())
        return false;
    const bool ok = CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                                                     static_cast<DWORD>(der.size()), CERT_STORE_ADD_USE_EXISTING, nullptr);
    CertCloseStore(root, 0);
    return ok;
}

// A queued fax lies on the disk long before it is sent: the bench's fresh copy is written out
// before the timed part, where exim's own flush would otherwise wait for it.
bool WriteOut(const std::string& path) {
    const ScopedKernelHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && FlushFileBuffers(file.Get());
}

double Seconds(const LARGE_INTEGER& start, const LARGE_INTEGER& end) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

int FlushByClient(int argc, char** argv) {
    if (argc < 7 || !Trust(argv[3])) {
        std::fprintf(stderr, "usage: smtp_bench --client PORT CA.DER USER PASSWORD FOLDER\n");
        return 2;
    }
    testenv::TempDir root;
    clienttest::ClientWorld world(root.Path());
    CreateDirectoryA(world.queue.c_str(), nullptr);
    {
        SettingsStore store(world.Ini().c_str());
        world.UseMailServer("localhost", argv[2], true);
        world.Set("Domain", "PellinorPath", "");
        world.Set("FaxParms", "RequireAUTH", "Yes");
        world.Set("Personal", "Email", "bench@client.test");
        store.SetAuthLogon(argv[4]);
        store.SetAuthPassword(argv[5]);
    }
    const std::string folder = std::string(argv[6]) + "\\";
    std::vector<std::string> files = testenv::FileNames(folder, "*.msg");
    std::sort(files.begin(), files.end());
    for (size_t i = 0; i < files.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "FXG%09zu.MSG", i + 1);
        if (!CopyFileA((folder + files[i]).c_str(), (world.queue + name).c_str(), FALSE)) {
            std::fprintf(stderr, "cannot copy %s\n", files[i].c_str());
            return 2;
        }
    }
    clienttest::ClientProcess client;
    if (!client.Start(world)) {
        std::fprintf(stderr, "the client did not start\n");
        return 2;
    }
    const HWND pane = client.WaitForPane();
    if (!pane) {
        std::fprintf(stderr, "no working window\n");
        return 2;
    }
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    DWORD_PTR answer = 0;
    // The command returns when the flush has ended.
    const bool ran = SendMessageTimeoutA(pane, WM_COMMAND, clienttest::kSendQueued, 0, SMTO_NORMAL, 3600000, &answer) != 0;
    QueryPerformanceCounter(&end);
    const size_t left = clienttest::FileNames(world.queue, "FXG*").size();
    const size_t notices = clienttest::DialogsOf(client.Pid()).size();
    client.Stop();
    std::printf("%.3f\n", Seconds(start, end));
    if (!ran || left || notices) {
        std::fprintf(stderr, "flush %s, %zu files left, %zu notices\n", ran ? "ended" : "did not end", left, notices);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--client")
        return FlushByClient(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: smtp_bench PORT CA.DER FILE...\n");
        return 2;
    }
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    if (!InitSecurityProvider() || !IsTlsAvailable() || !Trust(argv[2])) {
        std::fprintf(stderr, "no TLS\n");
        return 2;
    }
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string root = std::string(temp) + "tolvane-smtp-bench";
    const std::string queue = root + "\\queue\\";
    CreateDirectoryA(root.c_str(), nullptr);
    CreateDirectoryA(queue.c_str(), nullptr);
    const std::string ini = root + "\\Tolvane.ini";
    DeleteFileA(ini.c_str());
    const auto put = [&](const char* section, const char* key, const char* value) {
        WritePrivateProfileStringA(section, key, value, ini.c_str());
    };
    put("MailServer", "Server", "localhost");
    put("Ports", "SmtpOut", argv[1]);
    put("FaxParms", "RequireAUTH", "No");
    put("FaxParms", "VerifyTransfer", "No");
    put("Personal", "Email", "bench@client.test");
    put("Domain", "HeloDomainName", "client.test");
    SettingsStore store(ini.c_str());
    SettingsStore::SetInstance(&store);

    Pane pane;
    for (int i = 3; i < argc; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "FXG%09d.MSG", i - 2);
        const std::string path = queue + name;
        if (!CopyFileA(argv[i], path.c_str(), FALSE) || !WriteOut(path)) {
            std::fprintf(stderr, "cannot copy %s\n", argv[i]);
            return 2;
        }
        pane.queue.push_back(path);
    }
    const std::deque<std::string> sent = pane.queue;
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    {
        SmtpWnd session(nullptr, IDD_TCP_HIDDEN);
        session.Execute();
    }
    QueryPerformanceCounter(&end);
    int left = 0;
    for (const std::string& path : sent)
        if (FileExists(path.c_str())) {
            ++left;
            DeleteFileA(path.c_str());
        }
    SettingsStore::SetInstance(nullptr);
    std::printf("%.3f\n", Seconds(start, end));
    PROCESS_MEMORY_COUNTERS memory{};
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    std::fprintf(stderr, "peak working set: %.1f MB\n", static_cast<double>(memory.PeakWorkingSetSize) / (1024.0 * 1024.0));
    std::fprintf(stderr, "progress updates of the tray tip: %ld\n", pane.tips);
    return left == 0 && pane.failures == 0 ? 0 : 1;
}
