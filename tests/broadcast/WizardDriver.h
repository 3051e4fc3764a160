// Drives the broadcast wizard of a running client from outside, as a user would: texts set into
// the pages' controls, list entries chosen, the sheet's buttons pressed; and a client run with its
// wizard open.
#pragma once
#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <string>
#include <vector>

#include "app/ClientProcess.h"
#include "support/TestEnv.h"

namespace wizardtest {

// Control ids of the wizard's pages.
constexpr int kPath = 10151;
constexpr int kSample = 10163;
constexpr int kOdbc = 10164;
constexpr int kContacts = 10167;
constexpr int kCoverOnly = 10155;
constexpr int kConvert = 1429;
constexpr int kCoverList = 10156;
constexpr int kNoCover = 10154;
constexpr int kSubject = 10165;
constexpr int kComments = 10157;
constexpr int kSenderName = 10159;
constexpr int kSenderEmail = 10160;
constexpr int kPriority = 10161;
constexpr int kBillingCode = 10162;
constexpr UINT kBroadcastWizard = 933;
constexpr UINT kContactsAddressBook = 2080;
constexpr UINT kContactsViewer = 2081;

class WizardDriver {
public:
    // Waits for the client's wizard (the sheet whose page holds the source path edit).
    bool Find(DWORD pid, DWORD waitMs = 30000);
    HWND Sheet() const { return sheet_; }
    HWND Page() const;
    // Waits until the current page holds the control; the page, or null.
    HWND WaitForPageWith(int controlId, DWORD waitMs = 30000) const;
    void SetText(int controlId, const std::string& text) const;
    std::string Text(int controlId) const;
    void SetCheck(int controlId, bool on) const;
    void Select(int listId, int index) const;
    // Sends a command to the current page (a button or a menu item of the page).
    void Command(int id) const;
    void Press(int button) const;  // PSBTN_*

private:
    HWND sheet_ = nullptr;
};

// A client with the given doubles beside it (built test programs), its wizard open on the source
// page; the wizard is cancelled and the client stopped at the end.
struct WizardRun {
    explicit WizardRun(const std::vector<std::string>& doubles, const std::vector<std::string>& environment = {},
                       const std::string& iniExtra = "");
    ~WizardRun();
    testenv::TempDir root;
    clienttest::ClientWorld world;
    clienttest::ClientProcess client;
    WizardDriver wizard;
    bool started = false;
};

}  // namespace wizardtest
