// Opens one settings page, or the About sheet, and keeps it open until the program is ended: for
// looking at the windows (scripts/screenshot.sh). Its INI file lives in the temporary folder.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "KVClient/app/settings/About.h"
#include "KVClient/app/settings/AboutGraphic.h"
#include "KVClient/app/settings/SettingsEditor.h"
#include "KVClient/dialogs/MyPropertySheet.h"
#include "KVClient/foundation/ClientPaths.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/res/resource.h"
#include "KVClient/transport/RasState.h"
#include "owl/Application.h"
#include "owl/OwlMain.h"

// Sets up the client's surroundings in the order the windows need them: directories, an INI file,
// the one registered settings store, the RAS library. The first argument then picks the window:
// "about" and "graphic" open the same two-page sheet at page 0 or 1, and other text is read as a
// settings page number, 1 by default. Execute blocks until the window closes, and teardown
// follows.
int OwlMain(int argc, char* argv[]) {
    const std::string what = argc > 1 ? argv[1] : "1";
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    const std::string folder = std::string(temp) + "settings_shot\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    SetClientDirectories(folder.c_str(), (folder + "queue\\").c_str());
    WritePrivateProfileStringA("Directories", "CoverPages", (folder + "covers").c_str(), (folder + "Tolvane.ini").c_str());
    SettingsStore store((folder + "Tolvane.ini").c_str());
    SettingsStore::SetInstance(&store);
    LoadRasLibrary();
    OWL::TApplication app;
    if (what == "about" || what == "graphic") {
        MyPropertySheet sheet(nullptr, "Pellinor", what == "graphic" ? 1 : 0, false, PSH_NOAPPLYNOW, 0);
        About about(&sheet);
        AboutGraphic graphic(&sheet);
        sheet.Execute();
    } else {
        // Page numbers count from 1 over consecutive string ids: "1" gives IDS_SETTINGS_PERSONAL
        // itself, "3" the id two above it.
        PendingEditorPage = LoadResString(IDS_SETTINGS_PERSONAL + std::atoi(what.c_str()) - 1);
        BuildSettingsEditor();
        {
            // The inner block destroys the dialog before DeleteSettingsEditor runs.
            UIEditorDlg host(nullptr, SettingsEditor, IDD_UIEDITOR);
            host.SetCaption("Pellinor SMTP Client v7.2.2");
            host.Execute();
        }
        DeleteSettingsEditor();
    }
    // The store is a local, so it is unregistered before it goes out of scope.
    SettingsStore::SetInstance(nullptr);
    return 0;
}
