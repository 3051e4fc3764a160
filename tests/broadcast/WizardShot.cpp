// Opens the broadcast wizard on a chosen page (0 to 4) and keeps it open, for looking at it
// (scripts/screenshot.sh). Not a test.
#include <windows.h>

#include <cstdlib>
#include <memory>

#include "KVClient/app/broadcast/Broadcast1.h"
#include "KVClient/app/broadcast/Broadcast2.h"
#include "KVClient/app/broadcast/Broadcast3.h"
#include "KVClient/app/broadcast/Broadcast5.h"
#include "KVClient/app/broadcast/Broadcast6.h"
#include "KVClient/foundation/SettingsStore.h"
#include "owl/Application.h"
#include "owl/PropertySheet.h"
#include "support/TestEnv.h"

int main(int argc, char* argv[]) {
    // Without an argument, or with text that is no number (atoi gives 0), the wizard opens on its
    // first page.
    const unsigned page = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 0;
    testenv::TempDir dir;
    // The INI file lies in a fresh temporary folder, so the user's own settings do not show in the
    // picture.
    SettingsStore store(dir.File("Tolvane.ini").c_str());
    SettingsStore::SetInstance(&store);
    OWL::TApplication app;
    BroadcastRecords records;
    lstrcpynA(records.Source.SourcePath, "C:\\recipients.txt", sizeof records.Source.SourcePath);
    OWL::TPropertySheet sheet(nullptr, "Broadcast Fax Wizard", page, true, PSH_NOAPPLYNOW | PSH_HASHELP);
    // The order of construction gives the page numbers: 0 source, 1 image, 2 cover, 3 sender, 4
    // ready.
    Broadcast1 source(&sheet, records.Source);
    Broadcast2 image(&sheet, records.Image);
    Broadcast3 cover(&sheet, records.Cover);
    Broadcast5 sender(&sheet, records.Sender);
    Broadcast6 ready(&sheet);
    // Blocks until the wizard is closed; that keeps it on screen.
    sheet.Execute();
    SettingsStore::SetInstance(nullptr);
    return 0;
}
