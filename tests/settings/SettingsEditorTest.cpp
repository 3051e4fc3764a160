// The settings editor in process, driven as a user would: pages chosen in the tree, texts set into
// the controls, boxes clicked, OK and Cancel pressed; what it leaves in the INI file (its bytes,
// or its keys read with the profile functions) and in the registry.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "KVClient/dialogs/PageMessages.h"
#include "KVClient/res/resource.h"
#include "dialogs/DialogTestSupport.h"
#include "settings/SettingsEditorWorld.h"
#include "support/TestWindow.h"

namespace {

using dlgtest::ScriptedHost;

// The "name the mail server" message (code page 932 under the Japanese locale).
const std::string kNoServerText = testenv::Cp932("\xe3\x83\x81\xe3\x82\xa7\xe3\x83\x83\xe3\x82\xaf\xe3\x81\x99\xe3\x82\x8b" "Pellinor\xe3\x81\xae\xe3\x83\xa1\xe3\x83\xbc\xe3\x83\xab\xe3\x82\xb5\xe3\x83\xbc\xe3\x83\x90\xe3\x82\x92\xe6\x8c\x87\xe5\xae\x9a\xe3\x81\x97\xe3\x81\xa6\xe3\x81\x8f\xe3\x81\xa0\xe3\x81\x95\xe3\x81\x84\xe3\x80\x82");
// The caption of information boxes, "program information".
const std::string kInformationCaption = testenv::Cp932("\xe3\x83\x97\xe3\x83\xad\xe3\x82\xb0\xe3\x83\xa9\xe3\x83\xa0\xe6\x83\x85\xe5\xa0\xb1");

// Each test seeds the INI file with Put, gives Run a list of steps and afterwards checks the file,
// the registry or the message boxes. Run builds the editor, executes the steps and deletes the
// editor, so controls can be read only inside the steps, and what a test needs later is carried
// out in captured locals. A page chosen with Show is used from the next step on, once the messages
// of that choice have been handled.
class SettingsEditorTest : public SettingsEditorWorld {
protected:
    // The button is looked up in the page's own window, so the slot must be of a page already
    // shown: before that PageWindow is null and the click reaches nothing.
    static void Ok(int slot) { Click(slot, IDOK); }
};

TEST_F(SettingsEditorTest, OnlyThePersonalPageShownSavesOnlyItsKeys) {
    Put("Personal", "Email", "ann@example.test");
    Put("Personal", "RealName", "Ann");
    Store();
    // Values the server and client pages would correct or rewrite, were they saved.
    Put("Ports", "SmtpOut", "0");
    Put("Domain", "PellinorAddress", "");
    Put("FaxParms", "AutoExtractKey", "");
    // Taken after the last Put, so a difference found later comes from the run.
    const std::string before = Bytes();
    const int result = Run({
        [](ScriptedHost&) {
            // The editor opens on the personal page by itself, so this step can type without a
            // Show.
            EXPECT_EQ(SettingsEditor->GetCurrentPage(), SettingsEditor->Pages()[kPersonal].page);
            // An emptied address is not refused; it is saved as FaxMaster.
            Type(kPersonal, IDC_PER_EMAIL, "");
            Ok(kPersonal);
        },
        [](ScriptedHost&) {},
    });
    EXPECT_EQ(result, IDOK);
    // The page writes every key of its record; nothing else changes.
    std::string expected = before;
    const std::string personal = "[Personal]\r\nEmail=ann@example.test\r\nRealName=Ann\r\n";
    // Without a match, the replace below would throw on npos.
    ASSERT_NE(expected.find(personal), std::string::npos);
    // Keys already present keep their place and the missing ones follow in the order the page
    // writes them, so a new writing order in the page changes this text.
    expected.replace(expected.find(personal), personal.size(),
                     "[Personal]\r\nEmail=FaxMaster\r\nRealName=Ann\r\nStreet1=\r\nStreet2=\r\nCity=\r\nState=\r\n"
                     "ZIP=\r\nCompany=\r\nHomePhone=\r\nHomeFax=\r\nBusinessPhone=\r\nBusinessFax=\r\n"
                     "BillingCode=<Default>\r\nZipCity=No\r\n");
    // A section new to the file goes to its end, and the empty password still gets its key.
    expected += "[Security]\r\nFaxPassword=\r\n";
    // Comparing the bytes also proves that SmtpOut stayed 0 instead of becoming 25, and that the
    // two empty values stayed empty.
    EXPECT_EQ(Bytes(), expected);
    EXPECT_EQ(SettingsEditor, nullptr) << "the editor and its pages are gone after OK";
}

TEST_F(SettingsEditorTest, AnEmptyServerKeepsTheEditorOpenOnItsPageAndSavesNothing) {
    Store();
    const std::string before = Bytes();
    const int result = Run({
        [](ScriptedHost&) {
            // A valid change on a page whose slot comes before the server's: saving page by page
            // would write it before the server page refused.
            Type(kPersonal, IDC_PER_REAL_NAME, "Changed Name");
            Show(kServer);
        },
        [](ScriptedHost&) {
            Show(kClient);
        },
        [](ScriptedHost&) {
            // A page keeps its window while another is shown. OK is then pressed on the client
            // page, so the refusal comes from a page that is not in view.
            Type(kServer, IDC_SRV_SERVER, "");
            Ok(kClient);
        },
        [](ScriptedHost&) {
            EXPECT_EQ(SettingsEditor->GetCurrentPage(), SettingsEditor->Pages()[kServer].page)
                << "the editor shows the refusing page";
            // The refused OK left the editor running, so the script has to close it, and the
            // result checked below is that of Cancel.
            Click(kServer, IDCANCEL);
        },
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(leftOpen);
    ASSERT_EQ(dlgtest::MessageBoxCatcher::Boxes().size(), 1u);
    EXPECT_EQ(dlgtest::MessageBoxCatcher::Boxes()[0].text, kNoServerText);
    EXPECT_EQ(dlgtest::MessageBoxCatcher::Boxes()[0].caption, kInformationCaption);
    EXPECT_EQ(Bytes(), before) << "nothing of any page saved";
}

TEST_F(SettingsEditorTest, TheServerPageSavesWhatWasTypedAndSwitchesAuthFields) {
    Put("FaxParms", "RequireAUTH", "No");
    // Stored without the closing backslash. The page adds it for display, and OK saves it although
    // no step edits the field.
    Put("Domain", "PellinorPath", "Z:\\pickup");
    // Each flag starts at the opposite of the value expected, so a step that never ran fails the
    // test.
    bool logonEnabledAtOpening = true, logonEnabledAfterClick = false, tlsAtOpening = false;
    std::string pickupShown;
    const int result = Run({
        [](ScriptedHost&) { Show(kServer); },
        [&](ScriptedHost&) {
            // One enabled field is enough to fail here, while the check after the click needs
            // both.
            logonEnabledAtOpening = Enabled(kServer, IDC_SRV_AUTH_LOGON) || Enabled(kServer, IDC_SRV_AUTH_PASSWORD);
            tlsAtOpening = Checked(kServer, IDC_SRV_STARTTLS);
            pickupShown = testenv::ItemText(PageWindow(kServer), IDC_SRV_PICKUP);
            // The click is sent, not posted, so the page has handled it by the time the fields are
            // read.
            Click(kServer, IDC_SRV_REQUIRE_AUTH);
            logonEnabledAfterClick = Enabled(kServer, IDC_SRV_AUTH_LOGON) && Enabled(kServer, IDC_SRV_AUTH_PASSWORD);
            Type(kServer, IDC_SRV_SERVER, "mail.example.test");
            Type(kServer, IDC_SRV_PORT, "70000");
            Type(kServer, IDC_SRV_AUTH_LOGON, "faxuser");
            Type(kServer, IDC_SRV_AUTH_PASSWORD, "fax-secret");
            Type(kServer, IDC_SRV_ACCOUNT, "");
            // The box opened checked, so this click clears it and No is saved.
            Click(kServer, IDC_SRV_STARTTLS);
            Ok(kServer);
        },
        [](ScriptedHost&) {},
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(logonEnabledAtOpening) << "logon and password wait for the AUTH box";
    EXPECT_TRUE(logonEnabledAfterClick);
    EXPECT_TRUE(tlsAtOpening) << "STARTTLS is on by default";
    EXPECT_EQ(pickupShown, "Z:\\pickup\\");
    EXPECT_EQ(Ini("MailServer", "Server"), "mail.example.test");
    EXPECT_EQ(Ini("Ports", "SmtpOut"), "25") << "no port above 65535";
    ExpectIni({
        {"Domain", "PellinorAddress", "Pellinor"},
        {"Domain", "PellinorPath", "Z:\\pickup\\"},
        {"FaxParms", "RequireAUTH", "Yes"},
        {"MailServer", "SSLSendWithSTARTTLS", "No"},
    });
    // Both secrets are stored protected, so the text in the file is judged against the plain value
    // by StoredProtected and cannot stand in the table above.
    EXPECT_TRUE(StoredProtected(Ini("FaxParms", "AUTHPassword"), "fax-secret"));
    EXPECT_TRUE(StoredProtected(Ini("FaxParms", "AUTHLogon"), "faxuser"));
}

TEST_F(SettingsEditorTest, TheClientPageLimitsKeywordsAndTiesTheSubjectBoxToSaveSettings) {
    Put("FaxParms", "SaveSettings", "No");
    // Yes under a SaveSettings of No gives a box that is checked and disabled at once, so the two
    // states can be told apart.
    Put("FaxParms", "SaveSubject", "Yes");
    bool subjectEnabledAtOpening = true, subjectEnabledAfterClick = false, subjectCheckedAtOpening = false;
    const int result = Run({
        [](ScriptedHost&) { Show(kClient); },
        [&](ScriptedHost&) {
            subjectEnabledAtOpening = Enabled(kClient, IDC_CLI_SAVE_SUBJECT);
            subjectCheckedAtOpening = Checked(kClient, IDC_CLI_SAVE_SUBJECT);
            Click(kClient, IDC_CLI_SAVE_SETTINGS);
            subjectEnabledAfterClick = Enabled(kClient, IDC_CLI_SAVE_SUBJECT);
            // Forty characters, of which the first 31 are saved. Text set by message is not held
            // back by an edit control's typing limit, so the cut must also work for text that was
            // never typed.
            Type(kClient, IDC_CLI_KEY_FAX, "0123456789012345678901234567890123456789");
            Type(kClient, IDC_CLI_KEY_COMMENTS, "");
            Ok(kClient);
        },
        [](ScriptedHost&) {},
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(subjectEnabledAtOpening);
    EXPECT_TRUE(subjectCheckedAtOpening) << "disabled, but it keeps its stored state";
    EXPECT_TRUE(subjectEnabledAfterClick);
    ExpectIni({
        {"FaxParms", "AutoExtractKey", "0123456789012345678901234567890"},
        {"FaxParms", "AutoExtractFile", ""},
        {"FaxParms", "SaveSettings", "Yes"},
        {"FaxParms", "SaveSubject", "Yes"},
    });
}

TEST_F(SettingsEditorTest, TheScannerPageShowsAndChangesTheRegistration) {
    // Set here so that the outcome does not depend on what the registry held before; the click
    // below then means removal.
    Store().RegisterStillImage(true);
    Put("FaxParms", "UseADF", "No");
    bool shownChecked = false;
    const int result = Run({
        [](ScriptedHost&) { Show(kScanner); },
        [&](ScriptedHost&) {
            shownChecked = Checked(kScanner, IDC_SCN_BUTTON_START);
            Click(kScanner, IDC_SCN_BUTTON_START);
            Click(kScanner, IDC_SCN_USE_ADF);
            Ok(kScanner);
        },
        [](ScriptedHost&) {},
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(shownChecked);
    EXPECT_FALSE(Store().IsStillImageRegistered());
    EXPECT_EQ(Ini("FaxParms", "UseADF"), "Yes");
}

TEST_F(SettingsEditorTest, CancelSavesNothingAndTheNextEditorReadsTheFileAfresh) {
    Store();
    const std::string before = Bytes();
    EXPECT_EQ(Run({[](ScriptedHost&) {
                  Type(kPersonal, IDC_PER_REAL_NAME, "Not Kept");
                  Click(kPersonal, IDCANCEL);
              }}),
              IDCANCEL);
    EXPECT_EQ(Bytes(), before);
    // Changed after the first editor is gone. A record kept from that run would show another name
    // in the second one.
    Put("Personal", "RealName", "From The File");
    std::string shown;
    Run({[&](ScriptedHost&) {
        shown = testenv::ItemText(PageWindow(kPersonal), IDC_PER_REAL_NAME);
        Click(kPersonal, IDCANCEL);
    }});
    EXPECT_EQ(shown, "From The File");
}

}  // namespace
