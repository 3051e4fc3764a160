// Stands in for a service: when its service starts it appends one line
// "service|<service name>|<argument count>" (see StartRecord.h), reports running, and
// stops when told to.
#include <windows.h>
#include <string>

#include "StartRecord.h"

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

void WINAPI ServiceMain(DWORD argc, char** argv) {
    statusHandle = RegisterServiceCtrlHandlerExA(argv[0], Control, nullptr);
    if (!statusHandle)
        return;
    stopRequested = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Recorded before running is reported, so a test that sees the service running finds the line.
    AppendStartRecord("service|" + std::string(argv[0]) + "|" + std::to_string(argc - 1));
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
