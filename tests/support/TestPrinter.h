// Printers the tests make in their Wine prefix: Wine's own PostScript driver with a PPD file.
#pragma once
#include <string>

#include "KVClient/foundation/ScopedHandle.h"

namespace testenv {

// Installs the driver (its PPD copied into the driver folder when copyPpd) and the printer on the
// port "FILE:". False, with the reason on standard error, when either cannot be added.
bool AddPostScriptPrinter(const char* printer, const char* driver, const std::string& ppd, bool copyPpd = true);
// Deletes the printer and its driver (whichever exists).
void RemovePrinter(const char* printer, const char* driver);

}  // namespace testenv
