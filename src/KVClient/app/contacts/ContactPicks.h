// The contacts menu and the three ways to pick recipients from an address book: the address-book
// tool (it writes an export file and reports with CM_CONTACTS_EXPORTED), the Windows Address Book
// (the client waits for an exchange file in the temporary folder) and the fax viewer (it sends
// each picked contact to the working window as a WM_COPYDATA record). A missing program makes a
// pick do nothing, without a message. The waits handle the application's messages meanwhile.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "KVClient/app/contacts/ContactsCommands.h"
#include "KVClient/app/contacts/ContactsProvider.h"

// Deletes the exchange files, then shows the contacts menu at the cursor (its right edge there,
// the address-book item as default, each item greyed while its program is missing) and sends the
// chosen command to owner.
void ShowContactsMenu(HWND owner);

// Address-book tool pick: makes a fresh export name in the temporary folder (returned in
// exportPath, the file itself deleted) and starts the tool for owner's window; the fax pick waits
// for the tool to end, the e-mail pick returns at once. False when the tool is missing or could
// not be started.
bool RunAddressBookToolPick(ContactPick pick, HWND window, std::string& exportPath);

// Windows Address Book pick: creates the empty exchange file exchangeName in the temporary folder
// (its path in exchangePath), runs the Windows Address Book to its end and then waits until the
// exchange file is filled or removed. False when the program is missing or did not start.
bool RunWindowsAddressBookPick(const char* exchangeName, std::string& exchangePath);

// How the wait for an exchange file ended.
enum class ExchangeWait {
    Ready,     // the file is gone or holds more than 6 bytes
    TimedOut,  // nobody filled it within the limit
    Quit,      // the client is asked to quit (the quit message is posted again)
    NoWatch,   // the folder cannot be watched: no wait
};
constexpr DWORD kExchangeWaitLimitMs = 120000;
// Watches the file's folder; looks at the file before the first wait and after every change.
ExchangeWait WaitForExchangeFile(const std::string& path, DWORD limitMs = kExchangeWaitLimitMs);

// Fax viewer pick: runs the viewer with the working window's handle and waits for it to end; its
// records reach the working window meanwhile. False when the viewer is missing.
bool RunFaxViewerPick(ContactPick pick);

// Adds an entry (cut at its first CR or LF, at most kMaxRecipientEntry characters) to the
// recipient list box unless the list holds an entry that begins with it (ignoring case) or the
// limit (0: none) is reached. True when it was added.
bool AddRecipientEntry(HWND list, const char* entry, int limit);

// Reads a fax export (or exchange) file: every line after the first gives at most one entry
// (ExportedContactEntry), added by AddRecipientEntry. The file is deleted afterwards. Returns the
// number of entries added.
int ReadContactsOutput(const char* path, HWND list, int limit);

// The entries of a fax export (or exchange) file: one per line after the first that gives one
// (ExportedContactEntry), in file order. The file is deleted afterwards.
std::vector<std::string> ReadContactsEntries(const char* path);

// The recipient page's CM_CONTACTS_ADDRESS_BOOK: the fax pick through the chosen provider (the
// tool with page's handle, or the Windows Address Book with "kvqeb_.tmp"), then its result read
// into list. Returns the number of entries added.
int PickFaxRecipients(HWND page, HWND list, int limit);
// The same pick, its entries returned for a page that adds them by its own rule (none when the
// program is missing or nothing was picked).
std::vector<std::string> PickFaxRecipientEntries(HWND page);
