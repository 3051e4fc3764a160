// Shared by the contacts tests: a settings store over a fresh INI file, a folder world for the
// outside contact programs (program folder, temporary folder and Program Files, each with a blank
// in its path), a stand-in working window that routes the fax viewer's records, and a driver that
// finds a dialog of this thread from another thread.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "KVClient/foundation/SettingsStore.h"
#include "owl/Application.h"
#include "support/TestEnv.h"

namespace contactstest {

// Settings store, application object and folders for one test.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    std::string ProgramDir() const { return programDir_; }  // ends with '\'
    std::string TempDir() const { return tempDir_; }        // ends with '\'
    std::string ProgramFiles() const { return programFiles_; }
    std::string IniPath() const { return ini_; }
    // Copies the double (Qeb, wab or Orneby) where the client looks for it.
    void InstallProgram(const char* name);
    // The text a double recorded or reads beside itself ("<name>-<what>.txt").
    std::string ProgramFile(const char* name, const char* what) const;
    void SetProvider(const char* value);

private:
    testenv::TempDir root_;
    std::string programDir_;
    std::string tempDir_;
    std::string programFiles_;
    std::string ini_;
    std::string savedTmp_;
    std::string savedTemp_;
    std::string savedProgramFiles_;
    std::unique_ptr<SettingsStore> store_;
    OWL::TApplication app_;
};

// A window that stands for the working window: a viewer's record goes to the open e-mail prompt,
// else into its recipient list box (the composer's rule). It is the process's working window while
// it lives.
class WorkingWindowStandIn {
public:
    WorkingWindowStandIn();
    ~WorkingWindowStandIn();
    HWND Handle() const { return window_; }
    HWND List() const { return list_; }
    int limit = 0;

private:
    HWND window_ = nullptr;
    HWND list_ = nullptr;
};

// The strings of a list box, in its order.
std::string ListText(HWND list);

// Waits up to 30 s until the window is gone.
bool WaitGone(HWND window);

}  // namespace contactstest
