// Which address book picks recipients, where the outside contact programs live, their command
// lines, and the temporary files of the picks. Plain logic (the *For functions and the command-line
// builders) apart from the reads of the INI file, the environment and the folders.
#pragma once
#include <windows.h>

#include <string>

// [Personal] "ContactsProvider": true when the Windows Address Book picks contacts, false for the
// address-book tool. Read afresh at every call.
bool GetContactsProvider();
// Writes "wab.exe" (true) or "qeb.exe" (false).
void SetContactsProvider(bool useWindowsAddressBook);
// The interpretation of a stored value: "none" (exactly) becomes the Windows Address Book on a
// Japanese user locale (primary language 0x11), else the tool; then only a value that begins with
// "qeb.exe" (any case) means the tool, every other value the Windows Address Book.
bool ContactsProviderIsWab(const char* value, LCID userLocale);

// Fixed names of the Windows Address Book exchange files, one per place that picks.
constexpr const char* kRecipientsExchangeFile = "kvqeb_.tmp";   // the composer's recipient page
constexpr const char* kBroadcastExchangeFile = "kvbqeb_.tmp";   // broadcast wizard page 1
constexpr const char* kEmailExchangeFile = "kvemqeb_.tmp";      // the e-mail prompt

// The user's temporary folder with its trailing backslash ("" when it cannot be read).
std::string ContactsTempDirectory();
// Deletes the three exchange files in the temporary folder; missing ones are no error.
void DeleteContactTempFiles();

// Paths of the outside programs (whether they exist is the caller's test).
std::string WindowsAddressBookPath();  // %ProgramFiles%\Windows Mail\wab.exe (Vista on)
std::string WindowsAddressBookPathFor(const std::string& programFiles, int osVersionCode);
std::string AddressBookToolPath();     // <program directory>Qeb.exe
std::string FaxViewerPath();           // <program directory>Orneby.exe
// The path of the program of the chosen provider (the Windows Address Book or the tool).
std::string ContactsProviderProgramPath(bool useWindowsAddressBook);

enum class ContactPick { FaxRecipients, EmailAddress };

// The address-book tool's command line: the tool's path quoted, the export path with every blank
// replaced by '?' (the tool's form of a path; the real path is used for every file operation),
// the fields of the pick and the window that is to receive CM_CONTACTS_EXPORTED.
std::string AddressBookToolCommandLine(const std::string& toolPath, const std::string& exportPath, HWND window,
                                       ContactPick pick);
// The fax viewer's command line with the window that is to receive its contact records.
std::string FaxViewerCommandLine(const std::string& viewerPath, HWND window, ContactPick pick);
// The export path as the tool's command line carries it.
std::string ToolPathForm(const std::string& path);
