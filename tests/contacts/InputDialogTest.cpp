/*
 * Runs InputDialog as a real modal window and checks it from outside. The test thread executes the
 * dialog while a worker thread finds its window, reads it, types and clicks through window
 * messages. The worker stores what it saw in locals captured by reference, and the test compares
 * them once the dialog has closed and the worker is joined. Covered are the returned button and
 * text, OpenEmailPrompt during and after the run, leftover temporary files, and records arriving
 * by WM_COPYDATA.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <thread>

#include "ContactsTestSupport.h"
#include "KVClient/app/contacts/ContactsProvider.h"
#include "KVClient/app/contacts/InputDialog.h"
#include "KVClient/foundation/MessageText.h"
#include "support/TestWindow.h"

namespace {

// Expected texts are loaded by these string resource numbers, so a change of wording needs no
// change here, but a renumbered string does.
constexpr UINT IDS_INPUT_VALUE_REQUIRED = 8024;
constexpr UINT IDS_SCAN_PLACE_PAGE = 8036;
constexpr UINT IDS_SCAN_PLACE_PAGE_CAPTION = 8037;
constexpr UINT IDS_FAX_IMAGE_DESTINATION = 20063;
constexpr UINT IDS_FAX_SEND_CAPTION = 20065;
constexpr UINT IDS_PROGRAM_INFORMATION = 20067;

// Runs the dialog modally on this thread while user does what a user would from another thread
// (it gets the dialog's window); returns the dialog's result.
int RunWithUser(InputDialog& dialog, const std::function<void(HWND)>& user) {
    // Taken before the worker starts: inside the lambda the same call would give the worker's own
    // id, and the dialog belongs to this thread.
    const DWORD thread = GetCurrentThreadId();
    std::thread worker([&] {
        HWND window = testenv::WaitForThreadDialog(thread);
        ASSERT_NE(window, nullptr);
        user(window);
    });
    // Execute has to run here because its message loop answers the worker's sent messages. The
    // join comes before the return, so callers can read what the worker wrote.
    const int result = dialog.Execute();
    worker.join();
    return result;
}

// Sent rather than posted, so the text is in the control before a following Click. WM_SETTEXT
// replaces what was there.
void Type(HWND dialog, const char* text) { SendDlgItemMessageA(dialog, InputDialog::kTextId, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)); }
void Click(HWND dialog, int id) { SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0); }

class InputDialogTest : public ::testing::Test {
protected:
    std::string Caption() { return LoadResString(IDS_FAX_SEND_CAPTION); }
    std::string Prompt() { return LoadResString(IDS_FAX_IMAGE_DESTINATION); }
    // gtest builds a new fixture for each test, so one test's files and state do not reach the
    // next; world_ outlives the dialogs in the test body.
    contactstest::World world_;
};

TEST_F(InputDialogTest, EmailFormShowsCaptionAndPromptAndReturnsTheText) {
    const std::string caption = Caption();
    const std::string prompt = Prompt();
    InputDialog dialog(nullptr, caption.c_str(), prompt.c_str(), InputDialog::kEmailTemplate);
    std::string shownCaption, shownPrompt;
    InputDialog* openWhileRunning = nullptr;
    const int result = RunWithUser(dialog, [&](HWND window) {
        char title[256] = "";
        GetWindowTextA(window, title, sizeof title);
        shownCaption = title;
        shownPrompt = testenv::ItemText(window, InputDialog::kPromptId);
        // Read while the dialog runs: it must point to this dialog now and be null again after
        // Execute.
        openWhileRunning = OpenEmailPrompt;
        Type(window, "someone@example.com");
        Click(window, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_STREQ(dialog.GetText(), "someone@example.com");
    EXPECT_EQ(shownCaption, caption);
    EXPECT_EQ(shownPrompt, prompt);
    EXPECT_EQ(openWhileRunning, &dialog);
    EXPECT_EQ(OpenEmailPrompt, nullptr);
}

TEST_F(InputDialogTest, EmptyEmailIsRefusedWithABoxAndTheDialogStays) {
    InputDialog dialog(nullptr, Caption().c_str(), Prompt().c_str(), InputDialog::kEmailTemplate);
    const std::string expectedText = LoadResString(IDS_INPUT_VALUE_REQUIRED);
    const std::string expectedCaption = LoadResString(IDS_PROGRAM_INFORMATION);
    std::string boxText, boxCaption;
    bool stayed = false;
    const DWORD thread = GetCurrentThreadId();
    const int result = RunWithUser(dialog, [&](HWND window) {
        // Posted, because the handler opens a modal box: a send would return only after the box
        // closed, and closing it is this worker's job.
        PostMessageA(window, WM_COMMAND, IDOK, 0);
        HWND box = testenv::WaitForThreadDialog(thread, window);
        ASSERT_NE(box, nullptr);
        char title[256] = "";
        GetWindowTextA(box, title, sizeof title);
        boxCaption = title;
        boxText = testenv::BoxText(box);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        // The prompt is looked at only once the box is gone; before that, a visible prompt would
        // not show that it survives the refusal.
        ASSERT_TRUE(contactstest::WaitGone(box));
        stayed = IsWindow(window) && IsWindowVisible(window);
        Type(window, "x@y.example");
        Click(window, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(stayed);
    // The box's static may break the text into lines of its own; compare without line ends.
    auto flat = [](std::string text) {
        // Applied to both sides, so "ab\r\ncd" and "abcd" compare equal while a difference in
        // spaces still fails.
        std::string out;
        for (char c : text)
            if (c != '\r' && c != '\n')
                out += c;
        return out;
    };
    EXPECT_EQ(flat(boxText), flat(expectedText));
    EXPECT_EQ(boxCaption, expectedCaption);
    EXPECT_STREQ(dialog.GetText(), "x@y.example");
}

TEST_F(InputDialogTest, PagePromptEndsWithOkOrCancelWithoutAText) {
    char prompt[256] = "";
    FormatResString(prompt, sizeof prompt, IDS_SCAN_PLACE_PAGE, 2);
    const std::string caption = LoadResString(IDS_SCAN_PLACE_PAGE_CAPTION);
    for (int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        InputDialog dialog(nullptr, caption.c_str(), prompt, InputDialog::kPagePromptTemplate);
        EXPECT_TRUE(dialog.IsPagePrompt());
        std::string shownPrompt;
        // This and open start as the opposite of what is expected, so a worker that never reached
        // the dialog fails the checks.
        bool editVisible = true;
        InputDialog* open = &dialog;
        const int result = RunWithUser(dialog, [&](HWND window) {
            shownPrompt = testenv::ItemText(window, InputDialog::kPromptId);
            editVisible = IsWindowVisible(GetDlgItem(window, InputDialog::kTextId));
            open = OpenEmailPrompt;
            Click(window, button);
        });
        EXPECT_EQ(result, button);
        EXPECT_EQ(shownPrompt, prompt);
        EXPECT_FALSE(editVisible);
        EXPECT_EQ(open, nullptr);  // a page prompt takes no viewer picks
    }
}

TEST_F(InputDialogTest, OkAndCancelLeaveNoExchangeFile) {
    for (int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        // Planted anew for each button, since the run before should have removed them. The files
        // exist before the dialog does, so an empty listing afterwards shows a removal.
        for (const char* name : {kRecipientsExchangeFile, kBroadcastExchangeFile, kEmailExchangeFile})
            ASSERT_TRUE(testenv::WriteFileBytes(world_.TempDir() + name, "left"));
        InputDialog dialog(nullptr, "", "", InputDialog::kEmailTemplate);
        RunWithUser(dialog, [&](HWND window) {
            Type(window, "a@b.example");
            Click(window, button);
        });
        EXPECT_EQ(testenv::FileNames(world_.TempDir(), "*.tmp"), std::vector<std::string>{});
    }
}

TEST_F(InputDialogTest, TextFromOtherProcessesIsCutAtLineEndAndBounded) {
    contactstest::WorkingWindowStandIn pane;
    InputDialog dialog(nullptr, "", "", InputDialog::kEmailTemplate);
    static const struct {
        const char* record;
        const char* shown;
    } cases[] = {
        {"Email: a@b.example", "a@b.example"},
        {"Email: x@y.example\r\nRCPT TO:<evil@z>", "x@y.example"},
        {"Email:", ""},
        {"Email: c@d.example\nmore", "c@d.example"},
    };
    std::vector<std::string> shown;
    std::string longShown;
    const std::string longRecord = "Email: " + std::string(200, 'm');
    RunWithUser(dialog, [&](HWND window) {
        for (const auto& c : cases) {
            // The size counts the terminating zero: "Email:" goes out as 7 bytes.
            COPYDATASTRUCT record{11111, static_cast<DWORD>(strlen(c.record) + 1), const_cast<char*>(c.record)};
            // WM_COPYDATA must be sent, as its data is valid only during the call. On return the
            // record has been handled and the edit can be read.
            SendMessageA(pane.Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
            shown.push_back(testenv::ItemText(window, InputDialog::kTextId));
        }
        COPYDATASTRUCT record{11111, static_cast<DWORD>(longRecord.size() + 1), const_cast<char*>(longRecord.c_str())};
        SendMessageA(pane.Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
        longShown = testenv::ItemText(window, InputDialog::kTextId);
        Click(window, IDCANCEL);
    });
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(shown[i], cases[i].shown) << cases[i].record;
    // Of the 200 letters 127 stay; the limit applies to the text after the "Email: " prefix.
    EXPECT_EQ(longShown, std::string(127, 'm'));
    EXPECT_EQ(contactstest::ListText(pane.List()), "");  // the prompt took them all
}

TEST_F(InputDialogTest, ExportedCommandWithoutAPickChangesNothing) {
    InputDialog dialog(nullptr, "", "", InputDialog::kEmailTemplate);
    std::string after;
    RunWithUser(dialog, [&](HWND window) {
        Type(window, "kept@example.com");
        // No pick was made before this command, so the typed text must survive it, both in the
        // edit and in the result after OK.
        SendMessageA(window, WM_COMMAND, CM_CONTACTS_EXPORTED, 0);
        after = testenv::ItemText(window, InputDialog::kTextId);
        Click(window, IDOK);
    });
    EXPECT_EQ(after, "kept@example.com");
    EXPECT_STREQ(dialog.GetText(), "kept@example.com");
}

}  // namespace
