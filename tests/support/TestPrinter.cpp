/*
 * Adds and removes a printer through the spooler. The driver goes in first, because the printer
 * refers to it by name, and comes out last, because a driver still used by a printer cannot be
 * deleted.
 */
#include "support/TestPrinter.h"

#include <windows.h>
#include <winspool.h>

#include <cstdio>

namespace testenv {

bool AddPostScriptPrinter(const char* printer, const char* driver, const std::string& ppd, bool copyPpd) {
    std::string driverPath = "wineps.drv";  // Wine's own, found by name
    std::string dataFile = ppd;
    DRIVER_INFO_3A info{};
    info.cVersion = 3;
    info.pName = const_cast<char*>(driver);
    info.pDriverPath = driverPath.data();
    info.pDataFile = dataFile.data();
    info.pConfigFile = driverPath.data();
    if (!AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE*>(&info), copyPpd ? APD_COPY_FROM_DIRECTORY : 0)) {
        std::fprintf(stderr, "AddPrinterDriverExA failed: %lu\n", GetLastError());
        return false;
    }
    PRINTER_INFO_2A added{};
    added.pPrinterName = const_cast<char*>(printer);
    added.pPortName = const_cast<char*>("FILE:");
    added.pDriverName = const_cast<char*>(driver);
    added.pPrintProcessor = const_cast<char*>("WinPrint");
    added.pDatatype = const_cast<char*>("RAW");
    // The handle serves only to tell success; the printer stays installed until RemovePrinter
    // deletes it.
    const ScopedPrinter handle(AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&added)));
    if (!handle) {
        std::fprintf(stderr, "AddPrinterA failed: %lu\n", GetLastError());
        return false;
    }
    return true;
}

void RemovePrinter(const char* printer, const char* driver) {
    HANDLE raw = nullptr;
    // DeletePrinter needs administrative access to the printer, which has to be asked for when
    // opening it.
    PRINTER_DEFAULTSA access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (OpenPrinterA(const_cast<char*>(printer), &raw, &access)) {
        const ScopedPrinter owned(raw);
        DeletePrinter(raw);
    }
    // Runs even when no printer was opened, which also clears up after an installation that added
    // the driver but not the printer.
    DeletePrinterDriverA(nullptr, nullptr, const_cast<char*>(driver));
}

}  // namespace testenv
