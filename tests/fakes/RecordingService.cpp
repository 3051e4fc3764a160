// Stands in for a service: when its service starts it appends one line
// "service|<service name>|<argument count>" to started.txt beside itself, reports running, and
// stops when told to.
#include <windows.h>
#include <string>

namespace {

SERVICE_STATUS_HANDLE statusHandle = nullptr;
HANDLE stopRequested = nullptr;

void Report(DWORD state) {
    SERVICE_STATUS status{};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
    SetServiceStatus(statusHandle, &status);
}

DWORD WINAPI Control(DWORD control, DWORD, void*, void*) {
    if (control == SERVICE_CONTROL_STOP) {
        Report(SERVICE_STOP_PENDING);
        SetEvent(stopRequested);
    }
    return NO_ERROR;
}

void Record(const std::string& line) {
    char path[MAX_PATH * 4];
    std::string self(path, GetModuleFileNameA(nullptr, path, sizeof path));
    HANDLE log = CreateFileA((self.substr(0, self.rfind('\\')) + "\\started.txt").c_str(), FILE_APPEND_DATA,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
    if (log == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(log);
}

void WINAPI ServiceMain(DWORD argc, char** argv) {
    statusHandle = RegisterServiceCtrlHandlerExA(argv[0], Control, nullptr);
    if (!statusHandle)
        return;
    stopRequested = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Recorded before running is reported, so a test that sees the service running finds the line.
    Record("service|" + std::string(argv[0]) + "|" + std::to_string(argc - 1) + "\r\n");
    Report(SERVICE_RUNNING);
    WaitForSingleObject(stopRequested, INFINITE);
    Report(SERVICE_STOPPED);
}

}  // namespace

int main() {
    char empty[] = "";
    SERVICE_TABLE_ENTRYA table[] = {{empty, ServiceMain}, {nullptr, nullptr}};
    return StartServiceCtrlDispatcherA(table) ? 0 : 1;
}
