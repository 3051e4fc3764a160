/*
 * Builds the quoted command line that opens the chosen contacts manager for editing.
 */
#include "KVClient/app/settings/ContactSettings.h"

#include "KVClient/foundation/Process.h"

std::string EditContactsCommandLine(const std::string& programPath, bool useWindowsAddressBook) {
    return QuotedCommandLine(programPath, useWindowsAddressBook ? "" : "/edit");
}
