// Runs of the real KVLaunch.exe under Wine, beside test doubles of the engine, the administration
// program and a service that record how they were started (started.txt beside them). The
// launcher and everything it starts run in a job, so a run is over when the job is empty.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KVClient/foundation/ScopedHandle.h"
#include "support/TestEnv.h"

namespace {

// ---- helpers -------------------------------------------------------------------------------

std::wstring Wide(const std::string& text) {
    std::wstring wide(text.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                    static_cast<int>(wide.size())));
    return wide;
}

// Long paths go through the wide functions with the \\?\ prefix.
std::wstring LongPath(const std::string& path) { return L"\\\\?\\" + Wide(path); }

bool CopyInto(const std::string& from, const std::string& to) {
    return CopyFileW(LongPath(from).c_str(), LongPath(to).c_str(), FALSE) != FALSE;
}

// Reads a whole file whatever the length of its path; empty when there is none.
std::string ReadAnyFile(const std::string& path) {
    HANDLE file = CreateFileW(LongPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string content;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        content.append(buffer, got);
    CloseHandle(file);
    return content;
}

// A folder of plain files whatever the length of its path, emptied and removed at the end (the
// temporary folder's own clean-up takes only short paths).
struct LongFolder {
    std::string path;
    bool made = CreateDirectoryW(LongPath(path).c_str(), nullptr) != FALSE;
    ~LongFolder() {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((LongPath(path) + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    DeleteFileW((LongPath(path) + L"\\" + found.cFileName).c_str());
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(LongPath(path).c_str());
    }
};

// Runs `exe` with `arguments` in `folder` and waits until it and every program it started ended.
// `whileRunning` is called once the launcher runs. Returns the launcher's exit code.
template <typename F>
DWORD RunToTheEnd(const std::string& exe, const std::string& arguments, const std::string& folder, F whileRunning) {
    const ScopedKernelHandle job(CreateJobObjectW(nullptr, nullptr));
    const ScopedKernelHandle port(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1));
    JOBOBJECT_ASSOCIATE_COMPLETION_PORT link{};
    link.CompletionKey = job.Get();
    link.CompletionPort = port.Get();
    EXPECT_TRUE(SetInformationJobObject(job.Get(), JobObjectAssociateCompletionPortInformation, &link, sizeof link));

    std::wstring commandLine = L"\"" + Wide(exe) + L"\"" + (arguments.empty() ? L"" : L" " + Wide(arguments));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(Wide(exe).c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                        nullptr, Wide(folder).c_str(), &startup, &process)) {
        ADD_FAILURE() << "cannot start " << exe << ": " << GetLastError();
        return ~0u;
    }
    const ScopedKernelHandle processHandle(process.hProcess);
    const ScopedKernelHandle threadHandle(process.hThread);
    EXPECT_TRUE(AssignProcessToJobObject(job.Get(), process.hProcess));
    ResumeThread(process.hThread);
    whileRunning();

    for (;;) {
        DWORD message = 0;
        ULONG_PTR key = 0;
        OVERLAPPED* overlapped = nullptr;
        if (!GetQueuedCompletionStatus(port.Get(), &message, &key, &overlapped, 60000)) {
            ADD_FAILURE() << "the launcher or a program it started did not end";
            TerminateJobObject(job.Get(), 1);
            break;
        }
        if (key == reinterpret_cast<ULONG_PTR>(job.Get()) && message == JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO)
            break;
    }
    DWORD exitCode = ~0u;
    GetExitCodeProcess(process.hProcess, &exitCode);
    return exitCode;
}

// A service of the Wine world registered for one run, with the recording service double as its
// program; stopped and removed afterwards.
class TestService {
public:
    TestService(const std::string& name, const std::string& exe) {
        manager_ = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        if (!manager_)
            return;
        const std::string command = "\"" + exe + "\"";
        for (int attempt = 0; attempt < 2 && !service_; ++attempt) {
            service_ = CreateServiceA(manager_, name.c_str(), name.c_str(), SERVICE_ALL_ACCESS,
                                      SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE,
                                      command.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
            // A service of the fixed default name may be left from an interrupted run.
            if (!service_ && GetLastError() == ERROR_SERVICE_EXISTS) {
                SC_HANDLE leftover = OpenServiceA(manager_, name.c_str(), DELETE);
                if (leftover) {
                    DeleteService(leftover);
                    CloseServiceHandle(leftover);
                }
            }
        }
    }
    ~TestService() {
        if (service_) {
            SERVICE_STATUS_PROCESS status = Status();
            if (status.dwCurrentState != SERVICE_STOPPED) {
                const ScopedKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, status.dwProcessId));
                SERVICE_STATUS stopped{};
                ControlService(service_, SERVICE_CONTROL_STOP, &stopped);
                // Its program holds its file open until it ends; the folder is removed after.
                if (process)
                    WaitForSingleObject(process.Get(), 30000);
            }
            DeleteService(service_);
            CloseServiceHandle(service_);
        }
        if (manager_)
            CloseServiceHandle(manager_);
    }
    TestService(const TestService&) = delete;
    TestService& operator=(const TestService&) = delete;

    bool Registered() const { return service_ != nullptr; }
    bool Start() { return StartServiceA(service_, 0, nullptr) != FALSE; }

    SERVICE_STATUS_PROCESS Status() const {
        SERVICE_STATUS_PROCESS status{};
        DWORD needed = 0;
        QueryServiceStatusEx(service_, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status), sizeof status,
                             &needed);
        return status;
    }

    // Waits while the service is on its way to running (or was never started).
    DWORD SettledState() const {
        for (int i = 0; i < 3000; ++i) {
            const DWORD state = Status().dwCurrentState;
            if (state != SERVICE_START_PENDING)
                return state;
            Sleep(10);
        }
        return SERVICE_START_PENDING;
    }

private:
    SC_HANDLE manager_ = nullptr;
    SC_HANDLE service_ = nullptr;
};

// The launcher's events, held by the test for a run so that a set survives the launcher's close.
struct HeldEvent {
    int id;
    const char* name;
    ScopedKernelHandle handle;
};

// ---- the runs ------------------------------------------------------------------------------

enum class EngineActive { Absent, NotSignalled, Signalled };
// Registered: under a unique name given in the INI file; AsDefault: under the default name, which
// the INI file leaves out.
enum class Service { None, Registered, AsDefault, Running, Missing };

struct LaunchCase {
    const char* name;
    const char* arguments;
    const char* runAsService;  // the "RunAsService" value, null for no INI file
    EngineActive engine;
    Service service;
    const char* started;  // what the doubles recorded, one word each, in order
    const char* eventsSet;  // of Admin Shutdown (5), Engine Shutdown (2), Engine ReInitialize (3)
};

const LaunchCase cases[] = {
    {"no argument, engine down", "", nullptr, EngineActive::Absent, Service::None, "engine", ""},
    {"engine event exists but not signalled", "", "No", EngineActive::NotSignalled, Service::None, "engine", ""},
    {"engine running", "", nullptr, EngineActive::Signalled, Service::None, "admin", ""},
    {"engine running, RunAsService yes", "", "Yes", EngineActive::Signalled, Service::Registered, "admin", ""},
    {"service starts", "", "Yes", EngineActive::Absent, Service::Registered, "service", ""},
    {"service starts, truth by first character", "", "true", EngineActive::Absent, Service::Registered, "service",
     ""},
    {"service of the default name starts", "", "Y", EngineActive::Absent, Service::AsDefault, "service", ""},
    {"missing service", "", "Yes", EngineActive::Absent, Service::Missing, "engine", ""},
    {"service already running", "", "1", EngineActive::Absent, Service::Running, "service", ""},
    {"service named but RunAsService no", "", "No", EngineActive::Absent, Service::Registered, "engine", ""},
    {"stop", "stop", "Yes", EngineActive::Signalled, Service::Registered, "", "5 2"},
    {"refresh", "refresh", "Yes", EngineActive::Absent, Service::Registered, "", "3"},
    {"mixed case stop", "/StOp", nullptr, EngineActive::Absent, Service::None, "", "5 2"},
    {"mixed case refresh", "xREFRESHx", nullptr, EngineActive::Absent, Service::None, "", "3"},
    {"both words", "refresh-stop", nullptr, EngineActive::Absent, Service::None, "", "3"},
    {"quoted first argument", "\"please stop\" now", nullptr, EngineActive::Absent, Service::None, "", "5 2"},
    {"a later argument does not count", "start stop", nullptr, EngineActive::Absent, Service::None, "engine", ""},
    {"a later refresh does not count", "x REFRESH", nullptr, EngineActive::Signalled, Service::None, "admin", ""},
};

std::string UniqueServiceName() {
    static unsigned counter = 0;
    return "TolvaneTestEngine" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetTickCount()) + "_" +
           std::to_string(++counter);
}

// The doubles' records as words ("engine", "admin", "service"), each checked for how it was started.
std::string StartedWords(const std::string& records, const std::string& dir, const std::string& folder,
                         const std::string& serviceName) {
    std::istringstream lines(records);
    std::string line, words;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '|');)
            fields.push_back(field);
        std::string word = "?" + line;
        if (fields.size() == 3 && fields[0] == "service") {
            word = fields[1] == serviceName && fields[2] == "0" ? "service" : "service[" + line + "]";
        } else if (fields.size() == 3) {
            // The program's full path in quotes, no arguments, in the launcher's current folder.
            const bool asLaunched = fields[1] == "\"" + dir + "\\" + fields[0] + "\"" && fields[2] == folder;
            word = fields[0] == "KVEngine.exe" ? "engine" : fields[0] == "KVAdmin.exe" ? "admin" : fields[0];
            if (!asLaunched)
                word += "[" + line + "]";
        }
        if (!words.empty())
            words += ' ';
        words += word;
    }
    return words;
}

class KVLaunchRun : public ::testing::Test {
protected:
    std::string Built(const std::string& relative) const { return testenv::BinaryDir() + "\\" + relative; }
    std::string Launcher() const { return Built("src\\KVLaunch\\KVLaunch.exe"); }
    std::string Engine() const { return Built("tests\\fakes\\KVEngine.exe"); }
    std::string Admin() const { return Built("tests\\fakes\\KVAdmin.exe"); }
    std::string ServiceDouble() const { return Built("tests\\fakes\\RecordingService.exe"); }
};

// All runs that use the server's fixed event names are in this one test so they never overlap.
TEST_F(KVLaunchRun, TableOfRuns) {
    for (const LaunchCase& run : cases) {
        SCOPED_TRACE(run.name);
        testenv::TempDir temp;
        const std::string dir = temp.File("server");
        const std::string folder = temp.File("work");  // the launcher's current folder
        ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        ASSERT_TRUE(CopyInto(Launcher(), dir + "\\KVLaunch.exe")) << Launcher() << " " << GetLastError();
        ASSERT_TRUE(CopyInto(Engine(), dir + "\\KVEngine.exe"));
        ASSERT_TRUE(CopyInto(Admin(), dir + "\\KVAdmin.exe"));
        ASSERT_TRUE(CopyInto(ServiceDouble(), dir + "\\RecordingService.exe"));

        const bool registered = run.service != Service::None && run.service != Service::Missing;
        const std::string serviceName = run.service == Service::AsDefault ? "Pellinor" : UniqueServiceName();
        std::unique_ptr<TestService> service;
        if (registered) {
            service = std::make_unique<TestService>(serviceName, dir + "\\RecordingService.exe");
            ASSERT_TRUE(service->Registered()) << GetLastError();
            if (run.service == Service::Running) {
                ASSERT_TRUE(service->Start()) << GetLastError();
                ASSERT_EQ(service->SettledState(), static_cast<DWORD>(SERVICE_RUNNING));
            }
        }
        if (run.runAsService) {
            std::string ini = "[Service]\r\nRunAsService=" + std::string(run.runAsService) + "\r\n";
            if (run.service != Service::AsDefault)
                ini += "ServiceName=" + serviceName + "\r\n";
            ASSERT_TRUE(testenv::WriteFileBytes(dir + "\\Pellinor.ini", ini));
        }

        ScopedKernelHandle engineActive;
        if (run.engine != EngineActive::Absent) {
            engineActive.Reset(
                CreateEventA(nullptr, TRUE, run.engine == EngineActive::Signalled, "Global\\KVEvent: Engine Active"));
            ASSERT_NE(engineActive.Get(), nullptr);
        }
        HeldEvent held[] = {
            {5, "Global\\KVEvent: Admin Shutdown", {}},
            {2, "Global\\KVEvent: Engine Shutdown", {}},
            {3, "Global\\KVEvent: Engine ReInitialize", {}},
        };
        HANDLE waitable[3];
        for (int i = 0; i < 3; ++i) {
            held[i].handle.Reset(waitable[i] = CreateEventA(nullptr, TRUE, FALSE, held[i].name));
            ASSERT_NE(waitable[i], nullptr);
        }

        // The first event the launcher sets: a wait on all three, started before the launcher gets
        // far, reports the lowest index signalled when it is satisfied.
        std::string firstSet = "-";
        const DWORD exitCode = RunToTheEnd(dir + "\\KVLaunch.exe", run.arguments, folder, [&] {
            if (*run.eventsSet) {
                const DWORD got = WaitForMultipleObjects(3, waitable, FALSE, 60000);
                if (got < WAIT_OBJECT_0 + 3)
                    firstSet = std::to_string(held[got - WAIT_OBJECT_0].id);
            }
        });
        EXPECT_EQ(exitCode, 0u);

        std::string eventsSet;
        for (const HeldEvent& event : held)
            if (WaitForSingleObject(event.handle.Get(), 0) == WAIT_OBJECT_0) {
                if (!eventsSet.empty())
                    eventsSet += ' ';
                eventsSet += std::to_string(event.id);
            }
        EXPECT_EQ(eventsSet, run.eventsSet);
        if (*run.eventsSet) {
            EXPECT_EQ(firstSet, std::string(run.eventsSet, 1)) << "set first";
        }

        if (service && run.service != Service::Running) {
            const DWORD state = service->SettledState();
            EXPECT_EQ(state == SERVICE_RUNNING, std::string(run.started) == "service") << "service state " << state;
        }
        EXPECT_EQ(StartedWords(testenv::ReadFileBytes(dir + "\\started.txt"), dir, folder, serviceName), run.started);
    }
}

// A launcher in a folder so deep that the paths it joins do not fit MAX_PATH starts nothing, in
// particular not the programs at those paths cut to fit: decoys stand there.
TEST_F(KVLaunchRun, JoinedPathTooLongStartsNothing) {
    testenv::TempDir temp;
    // "dir\K.exe" fits; "dir\KVEngine.exe" cut to 259 characters is "dir\KVEngine", and
    // "dir\KVAdmin.exe" is "dir\KVAdmin.", the same file as "dir\KVAdmin".
    const LongFolder dir{temp.Path() + "\\" + std::string(250 - temp.Path().size() - 1, 'L')};
    ASSERT_TRUE(dir.made) << GetLastError();
    ASSERT_TRUE(CopyInto(Launcher(), dir.path + "\\K.exe")) << GetLastError();
    ASSERT_TRUE(CopyInto(Engine(), dir.path + "\\KVEngine.exe"));
    ASSERT_TRUE(CopyInto(Admin(), dir.path + "\\KVAdmin.exe"));
    ASSERT_TRUE(CopyInto(Engine(), dir.path + "\\KVEngine"));
    ASSERT_TRUE(CopyInto(Admin(), dir.path + "\\KVAdmin"));

    EXPECT_EQ(RunToTheEnd(dir.path + "\\K.exe", "", temp.Path(), [] {}), 0u);
    EXPECT_EQ(ReadAnyFile(dir.path + "\\started.txt"), "");
}

}  // namespace
