/*
 * Sets up the surroundings of the contacts tests and puts them back. World points process-wide
 * state (environment variables, client directories and the settings instance) at a fresh folder,
 * so two of them must not overlap. WorkingWindowStandIn registers a window that passes viewer
 * records to an open e-mail prompt or, failing that, to its list box. The doubles are then copied
 * into World's folders and exchange text files with the tests there.
 */
#include "ContactsTestSupport.h"

#include <gtest/gtest.h>

#include "KVClient/app/contacts/ContactPicks.h"
#include "KVClient/app/contacts/InputDialog.h"
#include "KVClient/foundation/ClientPaths.h"
#include "KVClient/foundation/WorkingWindow.h"
#include "support/TestWindow.h"

namespace contactstest {

namespace {

// An unset variable gives an empty string, and so does one that does not fit: for 260 characters
// the call returns 261, the size it needs, which fails the test below.
std::string Environment(const char* name) {
    char value[MAX_PATH] = "";
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n < sizeof value ? std::string(value, n) : std::string();
}

std::string Fake(const char* name) { return testenv::BinaryDir() + "\\tests\\fakes\\" + name + ".exe"; }

constexpr ULONG_PTR kContactRecord = 11111;

LRESULT CALLBACK StandInProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        auto* self = testenv::OwnerOf<WorkingWindowStandIn>(window);
        const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // The check of cbData protects the subtraction below, which is unsigned and would wrap at
        // 0.
        if (self && record && record->dwData == kContactRecord && record->lpData && record->cbData > 0) {
            // The last byte is taken to be the terminator and dropped: a record of 5 bytes gives 4
            // characters.
            std::string text(static_cast<const char*>(record->lpData), record->cbData - 1);
            if (!OfferContactRecordToEmailPrompt(text.c_str()))
                AddRecipientEntry(self->List(), text.c_str(), self->limit);
        }
        // Answered for records that were ignored as well, so the sender cannot tell from the
        // result whether one was taken.
        return TRUE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// The saved values are read in the initializer list, before the body overwrites the variables.
World::World()
    : programDir_(root_.File("Program Dir\\")),
      tempDir_(root_.File("Temp Dir\\")),
      programFiles_(root_.File("Program Files")),
      ini_(root_.File("Tolvane.ini")),
      savedTmp_(Environment("TMP")),
      savedTemp_(Environment("TEMP")),
      savedProgramFiles_(Environment("ProgramFiles")) {
    CreateDirectoryA(programDir_.c_str(), nullptr);
    CreateDirectoryA(tempDir_.c_str(), nullptr);
    CreateDirectoryA(programFiles_.c_str(), nullptr);
    CreateDirectoryA((programFiles_ + "\\Windows Mail").c_str(), nullptr);
    // The doubles inherit these, so they see the same temporary folder.
    SetEnvironmentVariableA("TMP", tempDir_.c_str());
    SetEnvironmentVariableA("TEMP", tempDir_.c_str());
    SetEnvironmentVariableA("ProgramFiles", programFiles_.c_str());
    SetClientDirectories(programDir_.c_str(), root_.File("queue\\").c_str());
    store_ = std::make_unique<SettingsStore>(ini_.c_str());
    // store_ keeps the ownership; the destructor clears this pointer before the store goes.
    SettingsStore::SetInstance(store_.get());
}

World::~World() {
    SettingsStore::SetInstance(nullptr);
    SetClientDirectories("", "");
    SetEnvironmentVariableA("TMP", savedTmp_.c_str());
    SetEnvironmentVariableA("TEMP", savedTemp_.c_str());
    SetEnvironmentVariableA("ProgramFiles", savedProgramFiles_.c_str());
}

void World::InstallProgram(const char* name) {
    const std::string target = std::string(name) == "wab" ? programFiles_ + "\\Windows Mail\\wab.exe"
                                                          : programDir_ + name + ".exe";
    ASSERT_TRUE(CopyFileA(Fake(name).c_str(), target.c_str(), FALSE)) << target;
}

// Follows the folders of InstallProgram, so "wab" and "args" give "...\Windows Mail\wab-args.txt".
std::string World::ProgramFile(const char* name, const char* what) const {
    const std::string folder = std::string(name) == "wab" ? programFiles_ + "\\Windows Mail\\" : programDir_;
    return folder + name + "-" + what + ".txt";
}

void World::SetProvider(const char* value) { WritePrivateProfileStringA("Personal", "ContactsProvider", value, ini_.c_str()); }

WorkingWindowStandIn::WorkingWindowStandIn() {
    window_ = testenv::CreateOwnedWindow("ContactsTestWorkingWindow", StandInProc, this, 200, 200);
    list_ = CreateWindowA("LISTBOX", "", WS_CHILD | LBS_SORT | LBS_EXTENDEDSEL | LBS_NOTIFY, 0, 0, 180, 180,
                          window_, nullptr, GetModuleHandleA(nullptr), nullptr);
    // Registered last, when the list that receives the records exists.
    SetWorkingWindowHandle(window_);
}

WorkingWindowStandIn::~WorkingWindowStandIn() {
    SetWorkingWindowHandle(nullptr);
    DestroyWindow(window_);
}

std::string ListText(HWND list) {
    std::string text;
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // LB_GETTEXT takes no buffer size, so an item must stay under 1024 bytes.
        char item[1024] = "";
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item));
        text += item;
        text += "\n";
    }
    return text;
}

// Sleeps without pumping messages, so the window must belong to another thread.
bool WaitGone(HWND window) {
    for (int i = 0; i < 1500; ++i) {
        if (!IsWindow(window))
            return true;
        Sleep(20);
    }
    return false;
}

}  // namespace contactstest
