/*
 * Copies the printing doubles beside a test's client and reads back what they noted in a record
 * file. The strings from Environment carry the record's path to them, so they must be passed when
 * the client starts. The remaining helpers poll for the end of printing or for the print dialog.
 */
#include "PrintingDoubles.h"

#include <prsht.h>

#include "support/TestEnv.h"

namespace wizardtest {

PrintingDoubles::PrintingDoubles(const clienttest::ClientWorld& world)
    : client(world.exe), record(world.root + "\\print-record.txt") {
    const std::string fakes = testenv::BinaryDir() + "\\tests\\fakes\\";
    placed = CopyFileA((fakes + "HarrowelPrinter.dll").c_str(), (world.program + "Harrowel.dll").c_str(), FALSE) &&
             CopyFileA((fakes + "printjob.exe").c_str(), (world.program + "printjob.exe").c_str(), FALSE);
}

std::vector<std::string> PrintingDoubles::Environment(bool fail) const {
    std::vector<std::string> settings{"TOLVANE_TEST_PRINT_RECORD=" + record, "TOLVANE_TEST_PRINT_DRIVER=" + client};
    // Without fail the variable is left out, not set to 0.
    if (fail)
        settings.push_back("TOLVANE_TEST_PRINT_FAIL=1");
    return settings;
}

std::string PrintingDoubles::Record() const { return testenv::ReadFileBytes(record); }

bool PrintingDoubles::WaitForEnd() const {
    return clienttest::WaitUntil(
        [&] {
            const std::string text = Record();
            // The newline is part of the match, so a half-written last line does not end the wait.
            return text.find("closed=1\n") != std::string::npos || text.find("ended=1\n") != std::string::npos;
        },
        90000);
}

std::string DefaultDevice() {
    char device[256] = "";
    GetProfileStringA("windows", "device", "", device, sizeof device);
    return device;
}

HWND WaitForPrintDialog(DWORD pid, DWORD waitMs) {
    HWND found = nullptr;
    clienttest::WaitUntil(
        [&] {
            // The wizard's sheet is a dialog of the same process, so the status control decides,
            // not the caption.
            for (const auto& [window, caption] : clienttest::DialogsOf(pid))
                if (GetDlgItem(window, kPrintStatus)) {
                    found = window;
                    return true;
                }
            return false;
        },
        waitMs);
    return found;
}

void PostPress(HWND sheet, int button) { PostMessageA(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0); }

}  // namespace wizardtest
