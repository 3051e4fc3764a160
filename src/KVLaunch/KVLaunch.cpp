// The server launcher: starts the fax server engine (as a service or a program) or, when the
// engine runs, its administration program; "refresh" and "stop" signal the running server.
// It shows no window, waits for nothing it starts and always ends with 0.
#include <windows.h>
#include <cstdlib>

#include "KVLaunch/LaunchEvents_win.h"
#include "KVLaunch/LaunchIni_win.h"
#include "KVLaunch/LaunchLogic.h"
#include "KVLaunch/LaunchStart_win.h"
#include "KVClient/foundation/ScopedHandle.h"

namespace {

void SetLaunchEvent(int id) {
    ScopedKernelHandle event(CreateLaunchEventById(id, false));
    if (event)
        SetEvent(event.Get());
}

bool EngineRunning() {
    ScopedKernelHandle active(OpenLaunchEventById(EngineActiveEvent));
    return active && WaitForSingleObject(active.Get(), 0) == WAIT_OBJECT_0;
}

// Starts the program `name` beside the launcher; nothing when its path does not fit.
void StartBeside(const char* dir, const char* name) {
    char path[MAX_PATH];
    if (JoinPath(path, sizeof path, dir, name))
        StartProgram(path);
}

void StartServer(const char* dir) {
    if (EngineRunning()) {
        StartBeside(dir, "KVAdmin.exe");
        return;
    }
    // An INI path too long for its buffer reads as a missing file: the defaults.
    char iniPath[MAX_PATH];
    if (JoinPath(iniPath, sizeof iniPath, dir, "Pellinor.ini") &&
        ReadIniBool("Service", "RunAsService", false, iniPath)) {
        char serviceName[256];
        ReadIniString("Service", "ServiceName", "Pellinor", serviceName, sizeof serviceName, iniPath);
        if (StartEngineService(serviceName))
            return;
    }
    StartBeside(dir, "KVEngine.exe");
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char dir[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, dir, sizeof dir);
    const bool haveDir = ModuleDirectory(dir, length, sizeof dir);

    // Only the first argument counts.
    switch (CommandOf(__argc > 1 ? __argv[1] : nullptr)) {
    case LaunchCommand::Refresh:
        SetLaunchEvent(EngineReInitializeEvent);
        break;
    case LaunchCommand::Stop:
        // The administration program closes before the engine is asked to stop.
        SetLaunchEvent(AdminShutdownEvent);
        SetLaunchEvent(EngineShutdownEvent);
        break;
    case LaunchCommand::Start:
        if (haveDir)
            StartServer(dir);
        break;
    }
    return 0;
}
