// Client-side printing for a test's client: the auto-print library double beside the client (as
// "Harrowel.dll") and the printing program it starts, which notes what it saw in a record file
// and hands its produced document back by starting the client as the fax printer driver does.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "app/ClientProcess.h"

namespace wizardtest {

// WIN.INI's default device while the fax printer driver prints (written out here, not taken from
// the client's sources).
constexpr const char* kFaxPrinterDevice = "Pellinor Printer Driver,Pellinor Print Driver,Wenrox";

struct PrintingDoubles {
    explicit PrintingDoubles(const clienttest::ClientWorld& world);
    // The client's environment for the doubles; with fail the library refuses to print.
    std::vector<std::string> Environment(bool fail) const;
    // What the printing program noted (empty when none ran).
    std::string Record() const;
    // Waits until the printing program has ended (its last line is "closed=1" or "ended=1").
    bool WaitForEnd() const;
    std::string client;  // the client program the driver starts
    std::string record;  // the printing program's record file
    bool placed = false;
};

// WIN.INI's [windows] device as the shared prefix holds it.
std::string DefaultDevice();

// The client's print dialog (the dialog holding its status text 1280) once it shows; null when
// none did within the wait.
HWND WaitForPrintDialog(DWORD pid, DWORD waitMs = 60000);
constexpr int kPrintStatus = 1280;

// Presses a sheet button without waiting for the page's check (which may run a modal dialog).
void PostPress(HWND sheet, int button);

}  // namespace wizardtest
