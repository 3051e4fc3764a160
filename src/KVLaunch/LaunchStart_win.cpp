/*
 * Starts the engine through the service manager, or a program through CreateProcessA. A false
 * result from the service path lets StartServer fall back to the engine program.
 */
#include "KVLaunch/LaunchStart_win.h"

#include <windows.h>
#include <string>

#include "KVClient/foundation/ScopedHandle.h"

bool StartEngineService(const char* serviceName) {
    ScopedServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager)
        return false;
    ScopedServiceHandle service(OpenServiceA(manager.Get(), serviceName, SERVICE_START));
    if (!service)
        return false;
    if (StartServiceA(service.Get(), 0, nullptr))
        return true;
    // An engine already starting or running must not get a second one beside it.
    return GetLastError() == ERROR_SERVICE_ALREADY_RUNNING;
}

void StartProgram(const char* path) {
    // The quotes keep a path with spaces together as the program's first argument; CreateProcessA
    // takes this text through a non-const pointer, hence the local string.
    std::string commandLine = std::string("\"") + path + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(path, commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                       nullptr, &startup, &process)) {
        // Closing these handles does not end the new process.
        const ScopedKernelHandle thread(process.hThread), started(process.hProcess);  // not waited for
    }
}
