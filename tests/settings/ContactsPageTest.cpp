// The contacts page in process: the stored provider as the page shows it and saves it, the edit
// button's state decided at opening, and the address-book tool started quoted with "/edit" (the
// tool's double records its command line beside itself).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "KVClient/foundation/ClientPaths.h"
#include "KVClient/res/resource.h"
#include "dialogs/DialogTestSupport.h"
#include "settings/SettingsEditorWorld.h"
#include "support/TestEnv.h"

namespace {

using dlgtest::ScriptedHost;

class ContactsPageTest : public SettingsEditorWorld {
protected:
    void SetUp() override {
        SettingsWorld::SetUp();
        // The space in the folder name is what makes the quoting of the tool's command line
        // matter; the trailing backslash lets file names be appended directly.
        program_ = dir_.File("program files") + "\\";
        CreateDirectoryA(program_.c_str(), nullptr);
        SetClientDirectories(program_.c_str(), dir_.File("queue\\").c_str());
    }
    static HWND Page() { return PageWindow(kContacts); }
    // These wrappers fix the page to kContacts. Their names hide the base class's, so the calls
    // inside need the SettingsEditorWorld qualifier.
    static void Show() { SettingsEditorWorld::Show(kContacts); }
    static bool Checked(int id) { return SettingsEditorWorld::Checked(kContacts, id); }
    static bool Enabled(int id) { return SettingsEditorWorld::Enabled(kContacts, id); }
    static void Click(int id) { SettingsEditorWorld::Click(kContacts, id); }

    std::string program_;
};

TEST_F(ContactsPageTest, AnUnchosenProviderOnAJapaneseLocaleIsTheAddressBookAndIsSavedSo) {
    // The expected provider depends on the user's locale, so the test stops here under another
    // language. PRIMARYLANGID drops the regional part before the comparison.
    ASSERT_EQ(PRIMARYLANGID(LANGIDFROMLCID(GetUserDefaultLCID())), LANG_JAPANESE) << "the tests run Japanese";
    Put("Personal", "ContactsProvider", "none");
    // Both flags start at the opposite of what is expected, so the checks fail if the step that
    // reads the page never runs.
    bool wab = false, tool = true;
    const int result = Run({[](ScriptedHost&) { Show(); },
                            [&](ScriptedHost&) {
                                wab = Checked(IDC_CON_USE_WAB);
                                tool = Checked(IDC_CON_USE_QEB);
                                // OK is clicked without touching either provider choice, so the
                                // "wab.exe" found afterwards comes from the page's own default
                                // replacing "none".
                                Click(IDOK);
                            },
                            [](ScriptedHost&) {}});
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(wab);
    EXPECT_FALSE(tool);
    EXPECT_EQ(Ini("Personal", "ContactsProvider"), "wab.exe");
}

TEST_F(ContactsPageTest, WithoutTheToolTheEditButtonStaysDisabledUntilTheEditorOpensAgain) {
    // The tool is chosen but no Qeb.exe is put into the program folder, which is why the edit
    // button is expected to be disabled.
    Put("Personal", "ContactsProvider", "qeb.exe");
    bool toolChecked = false, enabledAtOpening = true, enabledAfterSwitch = true, wabAfterSwitch = false;
    const int result = Run({[](ScriptedHost&) { Show(); },
                            [&](ScriptedHost&) {
                                toolChecked = Checked(IDC_CON_USE_QEB);
                                enabledAtOpening = Enabled(IDC_CON_EDIT);
                                // Switching providers has to move the check mark from one choice
                                // to the other and must not enable the edit button as a side
                                // effect.
                                Click(IDC_CON_USE_WAB);
                                wabAfterSwitch = Checked(IDC_CON_USE_WAB) && !Checked(IDC_CON_USE_QEB);
                                enabledAfterSwitch = Enabled(IDC_CON_EDIT);
                                Click(IDOK);
                            },
                            [](ScriptedHost&) {}});
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(toolChecked);
    EXPECT_FALSE(enabledAtOpening);
    EXPECT_TRUE(wabAfterSwitch);
    EXPECT_FALSE(enabledAfterSwitch);
    EXPECT_EQ(Ini("Personal", "ContactsProvider"), "wab.exe");
}

TEST_F(ContactsPageTest, TheEditButtonStartsTheToolQuotedWithEdit) {
    const std::string tool = program_ + "Qeb.exe";
    // The copy has to be in place before the page opens, because the button's state is decided
    // then and is not revisited when the file appears.
    ASSERT_TRUE(CopyFileA((testenv::BinaryDir() + "\\tests\\fakes\\Qeb.exe").c_str(), tool.c_str(), FALSE));
    Put("Personal", "ContactsProvider", "qeb.exe");
    bool enabled = false;
    Run({[](ScriptedHost&) { Show(); },
         [&](ScriptedHost&) {
             enabled = Enabled(IDC_CON_EDIT);
             Click(IDC_CON_EDIT);
             Click(IDCANCEL);
         }});
    EXPECT_TRUE(enabled);
    std::string args;
    const DWORD start = GetTickCount();
    // The tool runs as its own process, so its record may appear after the editor has closed. The
    // unsigned subtraction stays right even if the tick count wraps; after 60 seconds args is
    // still empty and the comparison below fails.
    while ((args = testenv::ReadFileBytes(program_ + "Qeb-args.txt")).empty() && GetTickCount() - start < 60000)
        Sleep(50);
    EXPECT_EQ(args, "\"" + tool + "\" /edit");
    EXPECT_EQ(Ini("Personal", "ContactsProvider"), "qeb.exe") << "Cancel saves nothing";
}

}  // namespace
