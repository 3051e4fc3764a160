/*
 * Runs the outside contact programs and turns their results into recipient entries. A pick clears
 * old exchange files, prepares a file path, starts the program and, except for the tool's e-mail
 * pick, pumps messages until it ends. For a fax pick RunFaxPick chooses the provider and passes
 * the path to ReadContactsEntries, which parses the file and deletes it. The fax viewer uses no
 * file: its records arrive as messages while the wait pumps them.
 */
#include "KVClient/app/contacts/ContactPicks.h"

#include <cstdint>
#include <fstream>
#include <utility>

#include "KVClient/app/contacts/RecipientEntry.h"
#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/HeaderField.h"
#include "KVClient/foundation/Process.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/foundation/WorkingWindow.h"
#include "owl/Application.h"
#include "owl/GdiHandles.h"

namespace {

using ScopedChangeWatch = OWL::Scoped<HANDLE, FindCloseChangeNotification>;

// The longest single sleep of the wait. Without a file change, messages are handled about 20 times
// a second.
constexpr DWORD kWatchStepMs = 50;
constexpr uint32_t kFilledSize = 6;  // an exchange file larger than this has been filled
constexpr size_t kExportLineSize = 511;  // 510 characters kept of an export line
constexpr int kVistaCode = 7;

// A missing file counts as ready, so a wait makes sense only after the file has been created. The
// size must exceed the limit: 6 bytes is not ready, 7 is.
bool ExchangeReady(const std::string& path) {
    return !FileExists(path.c_str()) || GetFileSizeOf(path.c_str()) > kFilledSize;
}

// Keeps the trailing backslash: "C:\Temp\a.tmp" gives "C:\Temp\". A bare name gives the current
// folder.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('\\');  // the temporary folder's own name: ASCII
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

}  // namespace

void ShowContactsMenu(HWND owner) {
    DeleteContactTempFiles();
    OWL::ScopedMenu menu(LoadMenuA(OWL::ResourceModule(), MAKEINTRESOURCEA(kContactsMenuId)));
    if (!menu)
        return;
    // The popup belongs to the loaded menu and is destroyed with it, so it needs no release of its
    // own.
    HMENU popup = GetSubMenu(menu.Get(), 0);
    if (!popup)
        return;
    // Each item starts an outside program: greyed while that program is missing, as the
    // cover-page editor's button is, where it would do nothing.
    const auto enableFor = [popup](UINT command, const std::string& program) {
        EnableMenuItem(popup, command, MF_BYCOMMAND | (FileExists(program.c_str()) ? MF_ENABLED : MF_GRAYED));
    };
    enableFor(CM_CONTACTS_ADDRESS_BOOK, ContactsProviderProgramPath(GetContactsProvider()));
    enableFor(CM_CONTACTS_VIEWER, FaxViewerPath());
    // Without a foreground owner, Windows would not close the menu when the user clicks elsewhere.
    SetForegroundWindow(owner);
    SetMenuDefaultItem(popup, CM_CONTACTS_ADDRESS_BOOK, FALSE);
    POINT cursor{};
    GetCursorPos(&cursor);
    // TPM_RETURNCMD makes the call return the chosen command instead of posting it; 0 means that
    // the menu was dismissed or could not be shown.
    const UINT command = static_cast<UINT>(
        TrackPopupMenu(popup, TPM_RIGHTALIGN | TPM_RETURNCMD, cursor.x, cursor.y, 0, owner, nullptr));
    if (command != 0)
        SendMessageA(owner, WM_COMMAND, command, 0);
}

bool RunAddressBookToolPick(ContactPick pick, HWND window, std::string& exportPath) {
    exportPath.clear();
    DeleteContactTempFiles();
    const std::string tool = AddressBookToolPath();
    if (!FileExists(tool.c_str()))
        return false;
    const std::string temp = ContactsTempDirectory();
    char name[MAX_PATH] = "";
    // With 0 as its number GetTempFileNameA finds an unused name and also creates an empty file
    // under it.
    if (temp.empty() || GetTempFileNameA(temp.c_str(), "qeb", 0, name) == 0)
        return false;
    exportPath = name;
    const std::string line = AddressBookToolCommandLine(tool, exportPath, window, pick);
    // Removes that empty file, so that a file under this name later means that the tool has
    // written its export.
    DeleteFileA(exportPath.c_str());
    long exitCode = 0;
    // exportPath stays set even when the start fails; the exit code is not passed on.
    return RunProcess(line.c_str(), exitCode, pick == ContactPick::FaxRecipients ? kRunPumpMessages : kRunNoWait);
}

// Alternates between looking at the file and sleeping until a change or the end of a step. The
// file is looked at before the clock, so one filled at the last moment is still Ready, and a limit
// of 0 gives exactly one look.
ExchangeWait WaitForExchangeFile(const std::string& path, DWORD limitMs) {
    ScopedChangeWatch watch(FindFirstChangeNotificationA(FolderOf(path).c_str(), FALSE,
                                                         FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE));
    if (!watch)
        return ExchangeWait::NoWatch;
    const ULONGLONG deadline = GetTickCount64() + limitMs;
    // Looked at before the first wait too: a program that filled the file before the watch began
    // sends no change.
    while (!ExchangeReady(path)) {
        if (GetTickCount64() >= deadline)
            return ExchangeWait::TimedOut;
        // This wait does not wake for window messages, which is why it is cut into short steps.
        const DWORD woke = WaitForSingleObject(watch.Get(), kWatchStepMs);
        if (woke == WAIT_OBJECT_0) {
            // The watch must be armed again before the next wait. If that fails, one last look at
            // the file decides the result.
            if (!FindNextChangeNotification(watch.Get()))
                return ExchangeReady(path) ? ExchangeWait::Ready : ExchangeWait::NoWatch;
        } else if (woke == WAIT_TIMEOUT) {
            OWL::TApplication* app = OWL::TApplication::Current();
            if (app && !app->PumpWaitingMessages())
                return ExchangeWait::Quit;
        } else {
            return ExchangeWait::NoWatch;
        }
    }
    return ExchangeWait::Ready;
}

bool RunWindowsAddressBookPick(const char* exchangeName, std::string& exchangePath) {
    DeleteContactTempFiles();
    exchangePath.clear();
    const std::string program = WindowsAddressBookPath();
    if (!FileExists(program.c_str()))
        return false;
    const std::string temp = ContactsTempDirectory();
    if (temp.empty())
        return false;
    // The folder ends in a backslash, so the name can be appended directly.
    exchangePath = temp + exchangeName;
    // Deleted first because OPEN_ALWAYS would keep the content of an existing file, and old
    // entries would pass for a new pick.
    DeleteFileA(exchangePath.c_str());
    {
        // The inner block closes the handle before the program starts. The empty file must exist
        // by then, since WaitForExchangeFile takes a missing one as ready.
        ScopedKernelHandle created(CreateFileA(exchangePath.c_str(), FILE_APPEND_DATA,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    long exitCode = 0;
    // After a failed start exchangePath still names the empty file, so the caller can remove it.
    if (!RunProcess(QuotedCommandLine(program, "").c_str(), exitCode, kRunPumpMessages))
        return false;
    // The outcome of the wait is not passed on: after a timeout the result is still true, and the
    // reader finds whatever the file holds.
    if (GetOsVersionCode() >= kVistaCode)
        WaitForExchangeFile(exchangePath);
    return true;
}

bool RunFaxViewerPick(ContactPick pick) {
    const std::string viewer = FaxViewerPath();
    if (!FileExists(viewer.c_str()))
        return false;
    long exitCode = 0;
    // Messages must be pumped here: the viewer's WM_COPYDATA is sent from another process and is
    // delivered only while this thread handles messages.
    return RunProcess(FaxViewerCommandLine(viewer, WorkingWindowHandle(), pick).c_str(), exitCode,
                      kRunPumpMessages);
}

bool AddRecipientEntry(HWND list, const char* entry, int limit) {
    std::string text = CutAtLineEnd(entry);
    // Shortened at a character boundary, so a double-byte character is not split.
    if (text.size() > kMaxRecipientEntry)
        text.resize(CharacterBoundary(text.c_str(), kMaxRecipientEntry));
    if (text.empty() || !list)
        return false;
    // A search by beginning: with "Anna 555" in the list "ann" is refused, but with "Ann" in the
    // list "Anna" is still added. The start index -1 searches the whole list.
    if (SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())) != LB_ERR)
        return false;
    if (limit > 0 && SendMessageA(list, LB_GETCOUNT, 0, 0) >= limit)
        return false;
    // Success is the new item's index, which may be 0, so the result is compared with both error
    // codes.
    const LRESULT added = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return added != LB_ERR && added != LB_ERRSPACE;
}

std::vector<std::string> ReadContactsEntries(const char* path) {
    std::vector<std::string> entries;
    if (!path || !FileExists(path))
        return entries;
    {
        // The inner block closes the stream before the delete below, which Windows would refuse
        // while the file is open here.
        std::ifstream in(path);
        char line[kExportLineSize] = "";
        bool header = true;
        while (in && GetLineBounded(in, line, sizeof line, true)) {
            // The first line is consumed without being parsed, so an empty or one-line file gives
            // no entries. It is deleted all the same.
            if (header) {
                header = false;
                continue;
            }
            if (auto entry = ExportedContactEntry(line))
                entries.push_back(std::move(*entry));
        }
    }
    DeleteFileA(path);
    return entries;
}

// Counts what reached the list, not what the file held: five entries of which two are already
// listed give 3.
int ReadContactsOutput(const char* path, HWND list, int limit) {
    int added = 0;
    for (const auto& entry : ReadContactsEntries(path))
        added += AddRecipientEntry(list, entry.c_str(), limit) ? 1 : 0;
    return added;
}

namespace {

// The fax pick through the chosen provider; the path of its result, empty when nothing ran.
std::string RunFaxPick(HWND page) {
    std::string result;
    const bool picked = GetContactsProvider() ? RunWindowsAddressBookPick(kRecipientsExchangeFile, result)
                                              : RunAddressBookToolPick(ContactPick::FaxRecipients, page, result);
    // A path is returned even after a failed start, so that the reader can delete a file left
    // behind.
    return picked || !result.empty() ? result : std::string();
}

}  // namespace

// An empty path means that no program was started; then the list is not touched.
int PickFaxRecipients(HWND page, HWND list, int limit) {
    const std::string result = RunFaxPick(page);
    return result.empty() ? 0 : ReadContactsOutput(result.c_str(), list, limit);
}

std::vector<std::string> PickFaxRecipientEntries(HWND page) {
    const std::string result = RunFaxPick(page);
    return result.empty() ? std::vector<std::string>() : ReadContactsEntries(result.c_str());
}
