// A window of the client brought to the front while the user works in another program: by a
// double click on the tray icon, by a second start (with a file to hand over, or none: a new fax),
// or by the Properties command given again. A box the window has open (a prompt, a file dialog, a
// folder picker, a message box, a box opened from a box, the scan's options and page prompt) is
// the window's: it comes in front of it with the keyboard where the box had it, so typing goes on
// there and Esc closes that box alone; a window with no box keeps the keyboard where the user left
// it. A box closed gives the keyboard back to the button that opened it. Real clicks and keys (X
// events).
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "KVClient/res/ids_broadcast.h"
#include "KVClient/res/ids_compose.h"
#include "KVClient/res/ids_settings.h"
#include "app/EditorWindow.h"
#include "broadcast/WizardDriver.h"
#include "scan/ScanTestSupport.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "support/TestWindow.h"

using namespace clienttest;
using testenv::TempDir;

namespace {

constexpr int kEmailText = 3501;  // the e-mail prompt's address field
constexpr int kRecipientsNode = 1, kScanningNode = 4, kAttachmentsNode = 5, kServerNode = 2;

enum class Window { Composer, Wizard, Settings };

// What the user has open in the window, and where the keyboard is.
enum class Open {
    Field,            // no box: the keyboard in a field of the window
    EmailPrompt,      // the composer's e-mail prompt, the address half typed
    EmailRefusal,     // the prompt's box about an empty address (a box opened from a box)
    AttachmentFiles,  // the composer's file dialog (the attachments page's browse button)
    SourceFiles,      // the wizard's file dialog (the source page's browse button)
    ServerRefusal,    // the settings editor's box about an empty mail server
    PickupFolder,     // the settings editor's folder picker (the pickup folder's browse button)
    ScanOptions,      // the composer's scan options (the scanning page's acquire button, no quick scan)
    PagePrompt,       // the scan's prompt for the page, after OK in its options
};

// How the window is brought to the front.
enum class Front { TrayDoubleClick, SecondStartWithFile, SecondStart, PropertiesAgain };

// How the user ends the box: Esc, or Enter on what was typed into it.
enum class End { Escape, Enter };

struct Case {
    const char* name;
    Window window;
    Open open;
    Front front;
    End end = End::Escape;
};

// The root window under the middle of the window: the one the user sees there.
HWND SeenAt(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return GetAncestor(WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}), GA_ROOT);
}

std::string Describe(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return std::string(name) + " " + std::to_string(GetDlgCtrlID(window));
}

std::string TextOf(HWND control) { return testenv::ItemText(GetParent(control), GetDlgCtrlID(control)); }

void BringForward(const ClientWorld& world, const ClientProcess& client, Front front) {
    if (front == Front::TrayDoubleClick) {
        ASSERT_TRUE(DoubleClickTrayIcon());
    } else if (front == Front::PropertiesAgain) {
        client.Command(kProperties);
    } else {
        const std::string document = world.root + "\\letter.txt";
        ASSERT_TRUE(testenv::WriteFileBytes(document, "Dear reader"));
        ClientProcess second;
        ASSERT_TRUE(second.Start(world, front == Front::SecondStartWithFile ? "\"" + document + "\"" : ""));
        ASSERT_TRUE(second.WaitExit(30000)) << "the second start hands over and ends";
    }
}

// The run of one case, from the window's opening to the end of its box.
class FrontRun {
public:
    explicit FrontRun(const Case& c) : c_(c), world_(root_.Path()) {}

    void Run() {
        world_.WriteIni(world_.pickup);
        std::vector<std::string> environment;
        if (c_.open == Open::ScanOptions || c_.open == Open::PagePrompt) {
            // The tests' TWAIN source, through the image library beside the program.
            ASSERT_TRUE(world_.InstallBuilt(imagelib::kFileName));
            world_.Set("FaxParms", "QuickScan", "No");
            world_.Set("FaxParms", "UseADF", "No");
            source_ = std::make_unique<scantest::SourceSetup>(
                sourceDir_.Path(), std::vector<std::string>{"Pages=1", "Image1=" + scantest::Fixture("page_bw.bmp")});
            environment.push_back(source_->Environment());
        }
        ASSERT_TRUE(client_.Start(world_, "", environment));
        ASSERT_NE(nullptr, client_.WaitForPane());
        Settle(client_.Pane());
        OpenWindow();
        if (testing::Test::HasFatalFailure())
            return;
        OpenBox();
        if (testing::Test::HasFatalFailure())
            return;
        const HWND focus = testenv::FocusOfThreadOf(front_);
        ASSERT_NE(nullptr, focus);
        const std::string typed = focusTakesText_ ? TextOf(focus) : "";
        {
            OtherProgramWindow other;
            ASSERT_TRUE(other.Click()) << "the user turns to another program";
            BringForward(world_, client_, c_.front);
            if (testing::Test::HasFatalFailure())
                return;
            ExpectInFrontWithTheKeyboardOn(focus);
        }
        if (focusTakesText_)
            ExpectTypingGoesOnIn(focus, typed);
        if (front_ != host_)
            CloseTheBox();
        client_.Stop();
    }

private:
    void OpenWindow() {
        if (c_.window == Window::Wizard) {
            client_.Command(wizardtest::kBroadcastWizard);
            ASSERT_TRUE(wizard_.Find(client_.Pid()));
            host_ = wizard_.Sheet();
            ASSERT_NE(nullptr, wizard_.WaitForPageWith(wizardtest::kOdbc));
        } else {
            client_.Command(c_.window == Window::Composer ? kNewFax : kProperties);
            ASSERT_TRUE(editor_.Find(client_.Pid()));
            host_ = editor_.Host();
        }
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == host_; }, 10000));
        if (c_.window == Window::Composer) {
            // A listed recipient: what the fax would lose with the composer.
            ASSERT_TRUE(WaitUntil([&] { return editor_.Control(IDC_FAX_NUMBER) != nullptr; }, 10000));
            ASSERT_TRUE(testenv::ClickWindow(editor_.Control(IDC_FAX_NUMBER)));
            ASSERT_TRUE(testenv::TypeText("5550100"));
            ASSERT_TRUE(testenv::ClickWindow(editor_.Control(IDC_ADD_RECIPIENT)));
            ASSERT_TRUE(WaitUntil([&] { return editor_.ListEntries(IDC_RECIPIENT_LIST).size() == 1; }, 10000));
        }
    }

    // Opens the case's box with a click, or clicks the window's field; front_ is where the keys go.
    void OpenBox() {
        focusTakesText_ = true;
        switch (c_.open) {
        case Open::Field: {
            HWND field = c_.window == Window::Composer ? editor_.Control(IDC_FAX_SUBJECT)
                         : c_.window == Window::Settings ? editor_.Control(IDC_PER_REAL_NAME)
                                                         : GetDlgItem(wizard_.Page(), wizardtest::kPath);
            ASSERT_NE(nullptr, field);
            ASSERT_TRUE(testenv::ClickWindow(field));
            ASSERT_TRUE(WaitUntil([&] { return testenv::FocusOfThreadOf(host_) == field; }, 5000));
            ASSERT_TRUE(testenv::TypeText("Plan"));
            ASSERT_TRUE(WaitUntil([&] { return TextOf(field).ends_with("Plan"); }, 5000));
            front_ = host_;
            return;
        }
        case Open::EmailPrompt:
        case Open::EmailRefusal:
            opener_ = editor_.Control(IDC_EMAIL_RECIPIENT);
            ASSERT_TRUE(testenv::ClickWindow(opener_));
            prompt_ = WaitForOtherDialog(client_.Pid(), {host_});
            ASSERT_NE(nullptr, prompt_);
            ASSERT_TRUE(WaitUntil([&] { return testenv::FocusOfThreadOf(prompt_) == GetDlgItem(prompt_, kEmailText); }));
            if (c_.open == Open::EmailPrompt) {
                front_ = prompt_;
                break;
            }
            ASSERT_TRUE(testenv::ClickWindow(GetDlgItem(prompt_, IDOK)));
            front_ = WaitForMessageBox(client_.Pid());
            focusTakesText_ = false;
            break;
        case Open::AttachmentFiles:
            ASSERT_TRUE(editor_.ShowPage(kAttachmentsNode, IDC_ATTACHMENT_BROWSE));
            opener_ = editor_.Control(IDC_ATTACHMENT_BROWSE);
            ASSERT_TRUE(testenv::ClickWindow(opener_));
            front_ = WaitForOtherDialog(client_.Pid(), {host_});
            break;
        case Open::SourceFiles:
            opener_ = GetDlgItem(wizard_.Page(), IDC_BC_BROWSE);
            ASSERT_TRUE(testenv::ClickWindow(opener_));
            front_ = WaitForOtherDialog(client_.Pid(), {host_});
            break;
        case Open::ServerRefusal:
            ASSERT_TRUE(editor_.ShowPage(kServerNode, IDC_SRV_SERVER));
            editor_.SetText(IDC_SRV_SERVER, "");
            ASSERT_TRUE(testenv::ClickWindow(editor_.Control(IDOK)));
            front_ = WaitForMessageBox(client_.Pid());
            focusTakesText_ = false;
            break;
        case Open::PickupFolder:
            ASSERT_TRUE(editor_.ShowPage(kServerNode, IDC_SRV_BROWSE));
            opener_ = editor_.Control(IDC_SRV_BROWSE);
            ASSERT_TRUE(testenv::ClickWindow(opener_));
            front_ = WaitForOtherDialog(client_.Pid(), {host_});
            focusTakesText_ = false;  // the keyboard is in its folder tree
            break;
        case Open::ScanOptions:
        case Open::PagePrompt: {
            ASSERT_TRUE(editor_.ShowPage(kScanningNode, IDC_SCAN_ACQUIRE));
            opener_ = editor_.Control(IDC_SCAN_ACQUIRE);
            ASSERT_TRUE(testenv::ClickWindow(opener_));
            HWND options = WaitForDialog(client_.Pid(), testenv::Cp932(scantest::kOptionsCaption), 30000);
            ASSERT_NE(nullptr, options) << "the scan options open";
            front_ = options;
            if (c_.open == Open::PagePrompt) {
                ASSERT_TRUE(WaitUntil([&] { return testenv::ActiveOfThreadOf(options) == options; }));
                ASSERT_TRUE(testenv::PressKeysOver(options, "Return"));
                front_ = WaitForDialog(client_.Pid(), testenv::Cp932(scantest::kPromptCaption), 30000);
                ASSERT_NE(nullptr, front_) << "the page prompt opens";
            }
            // The box is the composer's: it keeps the composer from the keyboard while it is open.
            EXPECT_EQ(host_, GetWindow(front_, GW_OWNER)) << "owned by the composer";
            EXPECT_FALSE(IsWindowEnabled(host_)) << "the composer waits for the box";
            focusTakesText_ = false;  // a list, a button
            break;
        }
        }
        ASSERT_NE(nullptr, front_) << "the box opens";
        ASSERT_TRUE(WaitUntil([&] { return testenv::ActiveOfThreadOf(front_) == front_; })) << "in front";
        Settle(front_);
        if (focusTakesText_) {
            HWND field = testenv::FocusOfThreadOf(front_);
            ASSERT_TRUE(testenv::TypeText("ann"));
            ASSERT_TRUE(WaitUntil([&] { return TextOf(field) == "ann"; }, 5000))
                << "the box's field (" << Describe(field) << ") takes text: \"" << TextOf(field) << "\"";
        }
    }

    void ExpectInFrontWithTheKeyboardOn(HWND focus) {
        EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == front_; }, 10000))
            << "in front: " << Describe(GetForegroundWindow());
        Settle(front_);
        EXPECT_EQ(front_, SeenAt(front_)) << "over its window: " << Describe(SeenAt(front_));
        EXPECT_EQ(front_, testenv::ActiveOfThreadOf(front_)) << Describe(testenv::ActiveOfThreadOf(front_));
        EXPECT_EQ(focus, testenv::FocusOfThreadOf(front_))
            << "the keyboard where it was (" << Describe(focus) << "), not on "
            << Describe(testenv::FocusOfThreadOf(front_));
    }

    void ExpectTypingGoesOnIn(HWND field, const std::string& typed) {
        // The edit of a combo box (a file dialog's file name) selects its text when it takes the
        // keyboard back, as the platform's combo box does: typing replaces the text.
        char parentClass[32] = "";
        GetClassNameA(GetParent(field), parentClass, sizeof parentClass);
        const bool replaces = lstrcmpiA(parentClass, "ComboBox") == 0;
        ASSERT_TRUE(testenv::TypeText("xyz"));
        EXPECT_TRUE(WaitUntil([&] { return TextOf(field) == (replaces ? "" : typed) + "xyz"; }, 5000))
            << "typing goes on there: \"" << TextOf(field) << "\"";
    }

    // Esc (or Enter) closes the box alone: the window (and the prompt under a box opened from it)
    // stays, with what the user had put into it, and the keyboard is back on the button that
    // opened the box.
    void CloseTheBox() {
        HWND box = front_;
        ASSERT_TRUE(testenv::PressKeys(c_.end == End::Escape ? "Escape" : "Return"));
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 10000)) << "the key closes the box";
        Settle(host_);
        Sleep(500);
        Settle(host_);
        EXPECT_TRUE(IsWindow(host_) && IsWindowVisible(host_)) << "the window stays";
        if (c_.open == Open::EmailRefusal) {
            ASSERT_TRUE(IsWindow(prompt_)) << "the prompt under the box stays";
            ASSERT_TRUE(WaitUntil([&] { return testenv::ActiveOfThreadOf(prompt_) == prompt_; }, 10000));
            ASSERT_TRUE(testenv::PressKeys("Escape"));
            EXPECT_TRUE(WaitUntil([&] { return !IsWindow(prompt_); }, 10000)) << "a second Esc closes the prompt";
            Settle(host_);
            Sleep(500);
            Settle(host_);
            EXPECT_TRUE(IsWindow(host_) && IsWindowVisible(host_)) << "and the composer stays";
        }
        if (opener_) {
            EXPECT_EQ(host_, testenv::ActiveOfThreadOf(host_)) << "the window is active again";
            EXPECT_EQ(opener_, testenv::FocusOfThreadOf(host_))
                << "the keyboard is back on the button that opened the box (" << Describe(opener_) << "), not on "
                << Describe(testenv::FocusOfThreadOf(host_));
        }
        if (c_.window == Window::Composer) {
            // Enter in the e-mail prompt lists its address beside the recipient typed first.
            const size_t listed = c_.open == Open::EmailPrompt && c_.end == End::Enter ? 2 : 1;
            ASSERT_TRUE(editor_.ShowPage(kRecipientsNode, IDC_RECIPIENT_LIST));
            EXPECT_EQ(listed, editor_.ListEntries(IDC_RECIPIENT_LIST).size()) << "the listed recipient is kept";
            EXPECT_TRUE(FileNames(world_.queue, "*.MSG").empty());
            EXPECT_TRUE(FileNames(world_.pickup, "*.MSG").empty());
        }
    }

    const Case& c_;
    TempDir root_;
    ClientWorld world_;
    ClientProcess client_;
    EditorWindow editor_;
    wizardtest::WizardDriver wizard_;
    TempDir sourceDir_;
    std::unique_ptr<scantest::SourceSetup> source_;
    HWND host_ = nullptr, prompt_ = nullptr, front_ = nullptr;
    HWND opener_ = nullptr;  // the button whose click opened the box
    bool focusTakesText_ = true;
};

void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontRun(c).Run();
        if (testing::Test::HasFatalFailure())
            return;
    }
}

TEST(BringingToFront, TheComposersBoxComesInFrontWithItsKeyboard) {
    RunCases({
        {"the e-mail prompt, a double click on the tray icon", Window::Composer, Open::EmailPrompt, Front::TrayDoubleClick},
        {"the e-mail prompt, a second start with a file", Window::Composer, Open::EmailPrompt, Front::SecondStartWithFile},
        {"the e-mail prompt, a second start: a new fax", Window::Composer, Open::EmailPrompt, Front::SecondStart},
        {"the prompt's own box, a double click on the tray icon", Window::Composer, Open::EmailRefusal,
         Front::TrayDoubleClick},
        {"the attachments' file dialog, a double click on the tray icon", Window::Composer, Open::AttachmentFiles,
         Front::TrayDoubleClick},
    });
}

// The scan's boxes are the composer's: it waits while they are open, and they come in front of it.
TEST(BringingToFront, TheComposersScanBoxesAreItsOwnAndComeInFrontWithIt) {
    RunCases({
        {"the scan options, a double click on the tray icon", Window::Composer, Open::ScanOptions,
         Front::TrayDoubleClick},
        {"the scan options, a second start with a file", Window::Composer, Open::ScanOptions,
         Front::SecondStartWithFile},
        {"the scan's page prompt, a double click on the tray icon", Window::Composer, Open::PagePrompt,
         Front::TrayDoubleClick},
    });
}

TEST(BringingToFront, TheWizardsAndTheSettingsEditorsBoxesComeInFrontWithTheirKeyboard) {
    RunCases({
        {"the wizard's file dialog, a double click on the tray icon", Window::Wizard, Open::SourceFiles,
         Front::TrayDoubleClick},
        {"the wizard's file dialog, a second start: a new fax", Window::Wizard, Open::SourceFiles, Front::SecondStart},
        {"the wizard's file dialog, a second start with a file", Window::Wizard, Open::SourceFiles,
         Front::SecondStartWithFile},
        {"the settings editor's box, Properties again", Window::Settings, Open::ServerRefusal, Front::PropertiesAgain},
        {"the settings editor's folder picker, Properties again", Window::Settings, Open::PickupFolder,
         Front::PropertiesAgain},
    });
}

TEST(BringingToFront, AWindowKeepsTheKeyboardWhereTheUserLeftIt) {
    RunCases({
        {"the composer's subject, a double click on the tray icon", Window::Composer, Open::Field,
         Front::TrayDoubleClick},
        {"the composer's subject, a second start: a new fax", Window::Composer, Open::Field, Front::SecondStart},
        {"the wizard's source path, a double click on the tray icon", Window::Wizard, Open::Field,
         Front::TrayDoubleClick},
        {"the wizard's source path, a second start with a file", Window::Wizard, Open::Field,
         Front::SecondStartWithFile},
        {"the settings editor's name, Properties again", Window::Settings, Open::Field, Front::PropertiesAgain},
    });
}

// A box ended with Enter, after the user went to another program and came back to it, gives the
// keyboard back to the button that opened it (the cases above end theirs with Esc).
TEST(BringingToFront, AClosedBoxGivesTheKeyboardBackToTheButtonThatOpenedIt) {
    RunCases({
        {"the e-mail prompt, Enter on an address", Window::Composer, Open::EmailPrompt, Front::TrayDoubleClick,
         End::Enter},
        {"the attachments' file dialog, Enter on a name", Window::Composer, Open::AttachmentFiles,
         Front::TrayDoubleClick, End::Enter},
        {"the settings editor's folder picker, Enter", Window::Settings, Open::PickupFolder, Front::PropertiesAgain,
         End::Enter},
    });
}

}  // namespace
