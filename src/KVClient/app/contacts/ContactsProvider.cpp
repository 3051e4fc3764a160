/*
 * Decides which address book is used and builds the paths and command lines that the picks need.
 * GetContactsProvider reads the stored choice and lets ContactsProviderIsWab interpret it;
 * ContactsProviderProgramPath turns the answer into a program path. The choice is not cached, so a
 * change made by SetContactsProvider takes effect at the next call.
 */
#include "KVClient/app/contacts/ContactsProvider.h"

#include <algorithm>

#include "KVClient/foundation/ClientPaths.h"
#include "KVClient/foundation/Process.h"
#include "KVClient/foundation/SettingsStore.h"

namespace {

constexpr const char* kSection = "Personal";
constexpr const char* kKey = "ContactsProvider";
// Also the default of the INI read, so a missing key and a stored "none" are treated alike.
constexpr const char* kNotChosen = "none";
constexpr const char* kWabValue = "wab.exe";
constexpr const char* kToolValue = "qeb.exe";
// The length of kToolValue without its terminator; the two must change together.
constexpr size_t kToolValueLength = 7;
constexpr size_t kProviderValueSize = 100;
constexpr BYTE kJapaneseLanguage = 0x11;
constexpr int kVistaCode = 7;

// The decimal form of a window handle on a command line. Handles carry 32 significant bits on
// 64-bit Windows, so the peers' "%d" form stays exact.
std::string HandleText(HWND window) { return std::to_string(HandleToLong(window)); }

std::string EnvironmentValue(const char* name) {
    char value[MAX_PATH] = "";
    // On success the length excludes the terminator; for a short buffer it is the size needed. A
    // value that does not fit therefore gives "" like an unset one, not a truncated path.
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

}  // namespace

bool ContactsProviderIsWab(const char* value, LCID userLocale) {
    std::string text = value ? value : "";
    // Compared before lower-casing, so "None" does not count as unchosen. The low byte of the
    // locale id decides: 0x0411 gives 0x11 and the Windows Address Book, 0x0409 gives 0x09 and the
    // tool.
    if (text == kNotChosen)
        text = (userLocale & 0xFF) == kJapaneseLanguage ? kWabValue : kToolValue;
    // Folds A to Z only, so the result does not depend on the C locale.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    // Null, empty and other short values end here and mean the Windows Address Book.
    if (text.size() < kToolValueLength)
        return true;
    // Just the first seven characters count: "QEB.EXE /x" still means the tool.
    return text.compare(0, kToolValueLength, kToolValue) != 0;
}

bool GetContactsProvider() {
    char value[kProviderValueSize] = "";
    GetPrivateProfileStringA(kSection, kKey, kNotChosen, value, sizeof value, SettingsStore::Instance().IniPath());
    return ContactsProviderIsWab(value, GetUserDefaultLCID());
}

void SetContactsProvider(bool useWindowsAddressBook) {
    SettingsStore::Instance().WriteText(kSection, kKey, useWindowsAddressBook ? kWabValue : kToolValue);
}

std::string ContactsTempDirectory() {
    char temp[MAX_PATH + 1] = "";
    const DWORD length = GetTempPathA(sizeof temp, temp);
    // A length at or above the buffer size is the size needed, not a path, so it is treated as a
    // failure.
    if (length == 0 || length >= sizeof temp)
        return {};
    return std::string(temp, length);
}

// Run before a pick so that an earlier result cannot be read as the new one. The tool's export
// file has a fresh name for each pick and is not covered; whoever holds its path deletes it.
void DeleteContactTempFiles() {
    const std::string temp = ContactsTempDirectory();
    if (temp.empty())
        return;
    for (const char* name : {kRecipientsExchangeFile, kBroadcastExchangeFile, kEmailExchangeFile})
        DeleteFileA((temp + name).c_str());
}

// Code 7 and above selects the Windows Mail folder, 6 and below the Outlook Express folder.
std::string WindowsAddressBookPathFor(const std::string& programFiles, int osVersionCode) {
    return programFiles + (osVersionCode >= kVistaCode ? "\\Windows Mail\\wab.exe" : "\\Outlook Express\\wab.exe");
}

std::string WindowsAddressBookPath() {
    return WindowsAddressBookPathFor(EnvironmentValue("ProgramFiles"), GetOsVersionCode());
}

// The name is appended without a separator, so ProgramDirectory() must end in one.
std::string AddressBookToolPath() { return std::string(ProgramDirectory()) + "Qeb.exe"; }

std::string FaxViewerPath() { return std::string(ProgramDirectory()) + "Orneby.exe"; }

std::string ContactsProviderProgramPath(bool useWindowsAddressBook) {
    return useWindowsAddressBook ? WindowsAddressBookPath() : AddressBookToolPath();
}

// '?' cannot occur in a Windows file name, so the replacement is unambiguous: "C:\My Temp\a.tmp"
// becomes "C:\My?Temp\a.tmp". The result is for the command line and does not open the file.
std::string ToolPathForm(const std::string& path) {
    std::string form = path;
    // A blank is never a trail byte of a double-byte character, so bytes can be replaced.
    std::replace(form.begin(), form.end(), ' ', '?');
    return form;
}

std::string AddressBookToolCommandLine(const std::string& toolPath, const std::string& exportPath, HWND window,
                                       ContactPick pick) {
    // Both texts begin with a blank, which separates them from the export path placed before them.
    const std::string fields =
        pick == ContactPick::FaxRecipients
            ? " /only=28 /filter=28 /title=Pellinor+Contacts /okayhint=Click+OK+to+select+fax+recipients "
              "icFIR icLAS icCOM icFAX_B"
            : " /only=29 icEMA1";
    return QuotedCommandLine(toolPath, "/output=" + ToolPathForm(exportPath) + fields + " /hwnd=" + HandleText(window));
}

// The handle comes first in decimal, then the word for an e-mail pick: window 0x1234 gives "4660
// email", or "4660" for a fax pick.
std::string FaxViewerCommandLine(const std::string& viewerPath, HWND window, ContactPick pick) {
    return QuotedCommandLine(viewerPath,
                             HandleText(window) + (pick == ContactPick::EmailAddress ? " email" : ""));
}
