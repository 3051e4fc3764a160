// The client's own entry, called by the toolkit's program entry with the split command line.
#include <windows.h>

#include <cstring>
#include <memory>

#include "KVClient/app/Pellinor.h"
#include "KVClient/app/ProcessState.h"
#include "KVClient/app/Startup.h"
#include "KVClient/foundation/ClientPaths.h"
#include "KVClient/foundation/Registry.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/transport/SecurityProvider_win.h"
#include "owl/OwlMain.h"

namespace {

// The fax viewer started as a contact picker ends with the client.
void CloseContactViewer() {
    // The named event serves only as a sign that the viewer is running; the temporary handle is
    // closed again at the end of the condition.
    if (!ScopedKernelHandle(OpenEventA(EVENT_ALL_ACCESS, FALSE, "OrnebyApp")))
        return;
    HWND found = nullptr;
    // The callback cannot capture, so the address of the result travels in the LPARAM. Returning
    // FALSE stops the enumeration at the first match.
    EnumWindows(
        [](HWND window, LPARAM found) -> BOOL {
            // A title of 64 characters or more arrives cut, which cannot produce a false match
            // with the much shorter caption.
            char title[64] = "";
            GetWindowTextA(window, title, sizeof title);
            if (std::strcmp(title, "Treskel Address Book") != 0)
                return TRUE;
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    // Posted, not sent, so the client's exit does not wait for the viewer. WM_QUIT ends the
    // message loop of the window's thread.
    if (found)
        PostMessageA(found, WM_QUIT, 0, 0);
}

}  // namespace

int OwlMain(int argc, char* argv[]) {
    const std::string programDir = ModuleDirectory();
    SetCurrentDirectoryA(programDir.c_str());
    ScanImagePath[0] = '\0';
    StartFiles.clear();

    // Parsed before the registry or any settings are touched: a redirector start returns here and
    // leaves both as they were.
    const StartOptions options = ParseCommandLine(argc, argv, RealFileSystem());
    if (options.redirector)
        return 0;
    StartFiles = options.startFiles;
    CopyCut(ScanImagePath, kClientPathSize, options.scanImagePath.c_str());
    AutoMode = options.autoMode;
    OpenComposerAtStart = options.openComposerAtStart;
    ScannerStart = options.scannerStart;

    WriteHklmString("", "AppPath", programDir.c_str(), kClientKey);
    WriteHklmString("", "AppPath", programDir.c_str(), kClientKeyNested);
    const std::string userIni = ReadHklmString("", "UserIniPath", kDefaultUserIniPath, kClientKey);
    // The path goes from UserIniPath through ResolveIniPath into ClientIniPath, and is then
    // written back as IniPath. The steps below read the global, so it has to be filled first.
    const std::string iniPath = ResolveIniPath(userIni, programDir);
    CopyCut(ClientIniPath, kClientPathSize, iniPath.c_str());
    WriteHklmString("", "IniPath", ClientIniPath, kClientKey);

    const std::string queueDir = PrepareQueueDirectory(ClientIniPath);
    SetClientDirectories(programDir.c_str(), queueDir.c_str());
    // Must come before the store is created on the same INI path, so that a first run starts with
    // the copied file in place.
    CopyFirstRunIni(programDir, queueDir, ClientIniPath);

    auto store = std::make_unique<SettingsStore>(ClientIniPath);
    // The instance is a plain pointer; the local unique_ptr stays the owner. It is registered
    // before the application runs because code such as AutoFaxSubmit fetches the store through
    // Instance().
    SettingsStore::SetInstance(store.get());
    SettleModes(*store, options.ocr, options.printDriverStart);
    InitSecurityProvider();  // without it the sessions run in plain text

    int result = 0;
    // A true result skips the application, yet the closing steps below still run and the exit code
    // is 0.
    if (!CheckSingleInstance(options.printDriverStart)) {
        // Listed before the application runs, so the printed document is removed at the end unless
        // KeepSessionFiles takes it off the list.
        if (options.printDriverStart)
            SessionTempFiles.push_back(options.printedFile);
        {
            // The block destroys the application before the session's files are deleted.
            Pellinor app;
            result = app.Run();
        }
        DeleteSessionFiles();
    }
    ActiveEventHandle.Reset();
    CloseContactViewer();
    // Unregistered before the store is destroyed, so Instance() is never left with a dangling
    // pointer.
    SettingsStore::SetInstance(nullptr);
    store.reset();
    StartFiles.clear();
    return result;
}
