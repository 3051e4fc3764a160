// The dial-up page in process against the rasapi32.dll double: the listed phone-book entries and
// the stored profile's selection, the controls that ConnectFirst switches, the corrections shown
// and saved, and the hang-up button ending the connection.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "KVClient/res/resource.h"
#include "KVClient/transport/RasState.h"
#include "dialogs/DialogTestSupport.h"
#include "ras/RasFake.h"
#include "settings/SettingsEditorWorld.h"

namespace {

using dlgtest::ScriptedHost;

class DialUpPageTest : public SettingsEditorWorld {
protected:
    void TearDown() override {
        // RasConnection is a global that outlives the test, and one test stores a made-up handle
        // in it. It is cleared before the base class tears down, so nothing later takes that
        // handle for a live connection.
        RasConnection = nullptr;
        SettingsEditorWorld::TearDown();
    }
    static HWND Page() { return PageWindow(kDialUp); }
    static void Show() { SettingsEditorWorld::Show(kDialUp); }
    static std::vector<std::string> Listed() {
        std::vector<std::string> entries;
        const int count = static_cast<int>(SendDlgItemMessageA(Page(), IDC_DUP_PROFILES, CB_GETCOUNT, 0, 0));
        // CB_GETCOUNT answers with a negative CB_ERR on failure; the signed count then skips the
        // loop and the list comes back empty.
        for (int i = 0; i < count; ++i) {
            // CB_GETLBTEXT is given no buffer size, so this array has to be longer than any entry
            // the double lists.
            char text[300] = "";
            SendDlgItemMessageA(Page(), IDC_DUP_PROFILES, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            entries.emplace_back(text);
        }
        return entries;
    }
    // With nothing selected the combo box answers CB_ERR, which is -1, the value the cases below
    // use for "no match".
    static int Selected() { return static_cast<int>(SendDlgItemMessageA(Page(), IDC_DUP_PROFILES, CB_GETCURSEL, 0, 0)); }
};

TEST_F(DialUpPageTest, EntriesAreListedInOrderAndTheStoredProfileSelectsTheFirstItBegins) {
    const struct {
        const char* stored;
        // The stored text is matched as a prefix, ignoring case, and the first hit wins: "Office"
        // selects "office line" at 0 although an exact "Office" stands at 1. "home" selects 2, and
        // "Elsewhere" begins no entry, giving -1.
        int selected;
    } cases[] = {{"Office", 0}, {"OFFICE L", 0}, {"home", 2}, {"", -1}, {"Elsewhere", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        rasfake::Start("entries=office line,Office,Home");
        Put("RAS", "HostProfile", c.stored);
        std::vector<std::string> listed;
        // -2 is neither an index nor CB_ERR, so a step that never ran cannot pass for an empty
        // selection.
        int selected = -2;
        Run({[](ScriptedHost&) { Show(); },
             [&](ScriptedHost&) {
                 listed = Listed();
                 selected = Selected();
                 SendMessageA(GetDlgItem(Page(), 2), BM_CLICK, 0, 0);  // Cancel
             }});
        // The expected order is the double's own; an alphabetical list would put "Home" first.
        EXPECT_EQ(listed, (std::vector<std::string>{"office line", "Office", "Home"}));
        EXPECT_EQ(selected, c.selected);
    }
}

TEST_F(DialUpPageTest, ConnectFirstSwitchesEveryDialUpControl) {
    rasfake::Start("entries=Office");
    Put("RAS", "ConnectFirst", "No");
    const int controls[] = {IDC_DUP_ATTEMPTS,      IDC_DUP_WAIT,         IDC_DUP_PROFILES,    IDC_DUP_LOGON_NAME,
                            IDC_DUP_LOGON_PASSWORD, IDC_DUP_KEEP_ALIVE,  IDC_DUP_TIMED_SESSION, IDC_DUP_MINUTES,
                            IDC_DUP_NEW_PROFILE,   IDC_DUP_EDIT_PROFILE, IDC_DUP_HANG_UP,     IDC_DUP_MINUTES_NOTE};
    std::vector<int> enabledAtOpening, disabledAfterClick;
    Run({[](ScriptedHost&) { Show(); },
         [&](ScriptedHost&) {
             for (int id : controls)
                 if (IsWindowEnabled(GetDlgItem(Page(), id)))
                     enabledAtOpening.push_back(id);
             // BM_CLICK toggles the box and notifies the page as a user's click does, whereas
             // setting the check state alone would send no notification. The page has reacted by
             // the time the call returns.
             SendDlgItemMessageA(Page(), IDC_DUP_CONNECT_FIRST, BM_CLICK, 0, 0);
             // The hang-up button is expected to be enabled here although no connection was set
             // up: the click switches all the controls alike, while opening the page with
             // ConnectFirst already on also looks at the connection.
             for (int id : controls)
                 if (!IsWindowEnabled(GetDlgItem(Page(), id)))
                     disabledAfterClick.push_back(id);
             SendMessageA(GetDlgItem(Page(), 2), BM_CLICK, 0, 0);
         }});
    EXPECT_TRUE(enabledAtOpening.empty());
    EXPECT_TRUE(disabledAfterClick.empty()) << "the hang-up button included";
}

TEST_F(DialUpPageTest, CorrectionsAreShownAndSavedWithTheChosenEntry) {
    rasfake::Start("entries=Home,Office");
    Put("RAS", "ConnectFirst", "Yes");
    Put("RAS", "HostProfile", "Home");
    std::string attemptsShown;
    const int result = Run({[](ScriptedHost&) { Show(); },
                            [&](ScriptedHost&) {
                                // Each number is out of range, and the saved values show the
                                // correction: 0 attempts become 1, a wait of -1 becomes 120 and -5
                                // minutes become 0.
                                SetDlgItemTextA(Page(), IDC_DUP_ATTEMPTS, "0");
                                SetDlgItemTextA(Page(), IDC_DUP_WAIT, "-1");
                                SetDlgItemTextA(Page(), IDC_DUP_MINUTES, "-5");
                                SetDlgItemTextA(Page(), IDC_DUP_LOGON_NAME, "dialer");
                                SetDlgItemTextA(Page(), IDC_DUP_LOGON_PASSWORD, "line-secret");
                                // Index 1 is "Office". CB_SETCURSEL sends the page no selection
                                // notice, so the new entry is saved only if the page asks the
                                // combo box for its selection.
                                SendDlgItemMessageA(Page(), IDC_DUP_PROFILES, CB_SETCURSEL, 1, 0);
                                SendDlgItemMessageA(Page(), IDC_DUP_TIMED_SESSION, BM_CLICK, 0, 0);
                                SendMessageA(GetDlgItem(Page(), IDOK), BM_CLICK, 0, 0);
                            },
                            [](ScriptedHost&) {}});
    EXPECT_EQ(result, IDOK);
    ExpectIni({
        {"RAS", "RedialAttempts", "1"},
        {"RAS", "WaitForConnect", "120"},
        {"RAS", "MinutesActive", "0"},
        {"RAS", "TimedSession", "Yes"},
        {"RAS", "KeepAlive", "No"},
        {"RAS", "HostProfile", "Office"},
    });
    // The logon name and password are not expected as plain text in the INI file, so they are
    // checked with StoredProtected instead of being listed above.
    EXPECT_TRUE(StoredProtected(Ini("RAS", "LogonPassword"), "line-secret"));
    EXPECT_TRUE(StoredProtected(Ini("RAS", "LogonName"), "dialer"));
}

TEST_F(DialUpPageTest, TheHangUpButtonEndsTheConnectionAndDisablesItself) {
    // The double has to report "Office" as active and the stored profile has to name the same
    // entry, since the hang-up finds its connection by that name.
    rasfake::Start("entries=Office;active=Office");
    Put("RAS", "ConnectFirst", "Yes");
    Put("RAS", "HostProfile", "Office");
    RasAvailable = true;
    RasConnection = reinterpret_cast<HRASCONN>(0x1000);  // any: the hang-up goes by the entry name
    bool enabledAtOpening = false, enabledAfterClick = true;
    Run({[](ScriptedHost&) { Show(); },
         [&](ScriptedHost&) {
             enabledAtOpening = IsWindowEnabled(GetDlgItem(Page(), IDC_DUP_HANG_UP));
             SendDlgItemMessageA(Page(), IDC_DUP_HANG_UP, BM_CLICK, 0, 0);
             // The click was sent, not posted, so the hang-up has already run when the state is
             // read. The flag starts as true, so a skipped step fails the test.
             enabledAfterClick = IsWindowEnabled(GetDlgItem(Page(), IDC_DUP_HANG_UP));
             SendMessageA(GetDlgItem(Page(), 2), BM_CLICK, 0, 0);
         }});
    EXPECT_TRUE(enabledAtOpening);
    EXPECT_FALSE(enabledAfterClick);
    EXPECT_NE(rasfake::Log().find("hangup Office"), std::string::npos) << rasfake::Log();
    // This is checked before TearDown clears the handle, so the null value comes from the page's
    // own work.
    EXPECT_EQ(RasConnection, nullptr);
}

TEST_F(DialUpPageTest, WithoutAConnectionTheHangUpButtonStartsDisabled) {
    rasfake::Start("entries=Office");
    // ConnectFirst is on, which leaves the absent connection as the reason for the disabled
    // button.
    Put("RAS", "ConnectFirst", "Yes");
    bool enabled = true;
    Run({[](ScriptedHost&) { Show(); },
         [&](ScriptedHost&) {
             enabled = IsWindowEnabled(GetDlgItem(Page(), IDC_DUP_HANG_UP));
             SendMessageA(GetDlgItem(Page(), 2), BM_CLICK, 0, 0);
         }});
    EXPECT_FALSE(enabled);
}

}  // namespace
