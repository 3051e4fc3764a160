/*
 * Runs the fax and e-mail picks end to end against doubles of the outside programs, and the wait
 * for an exchange file on its own. A test names the provider in the INI file, copies a double to
 * where the client looks, scripts it through a text file beside it and starts the pick. It then
 * compares the list box or the prompt's text, the command line the double recorded and the files
 * left in the temporary folder. For an e-mail prompt the dialog's loop occupies the test's thread,
 * so a second thread plays the user.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

#include "ContactsTestSupport.h"
#include "KVClient/app/contacts/ContactPicks.h"
#include "KVClient/app/contacts/InputDialog.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "support/TestWindow.h"

namespace {

// Every pick here runs in a world whose program, temporary and Program Files folders have blanks
// in their paths, with the doubles of the outside programs installed where the client looks.
class ContactPicksTest : public ::testing::Test {
protected:
    std::string Read(const char* program, const char* what) {
        return testenv::ReadFileBytes(world_.ProgramFile(program, what));
    }
    // A failed ASSERT_TRUE returns from this helper only, so the test body still goes on after a
    // failed write.
    void Script(const char* program, const char* what, const std::string& bytes) {
        ASSERT_TRUE(testenv::WriteFileBytes(world_.ProgramFile(program, what), bytes));
    }
    // Decimal, as the command lines carry it. Window handles have 32 significant bits, so the
    // narrowing to long loses nothing.
    std::string Handle(HWND window) { return std::to_string(HandleToLong(window)); }
    // Works on its own copy: "C:\My Temp Dir\" becomes "C:\My?Temp?Dir\". A '?' cannot occur in a
    // Windows file name, so it can stand for a blank without ambiguity.
    std::string ToolForm(std::string path) {
        for (char& c : path)
            if (c == ' ')
                c = '?';
        return path;
    }

    // Declared before pane_, so the settings and folders are in place before the window exists and
    // are taken down after it.
    contactstest::World world_;
    contactstest::WorkingWindowStandIn pane_;
};

// Row by row: the header is skipped, John is taken as he is, Jane has no digit in her number and
// is dropped, and the comma in Max's number turns into '%'. Four lines therefore give two entries.
const char kFaxExport[] =
    "First\tLast\tCompany\tFax\r\n"
    "John\tSmith\tAcme\t555-1234\r\n"
    "Jane\tDoe\tNone\tn/a\r\n"
    "Max\tMu\tM\t555,9999\r\n";
// In the list box's sorted order, not the file's: "555%9999" comes before "555-1234".
const char kFaxEntries[] = "555%9999, \"Max Mu\", \"M\"\n555-1234, \"John Smith\", \"Acme\"\n";

TEST_F(ContactPicksTest, ToolFaxPickReadsTheExportAndLeavesNoFile) {
    world_.SetProvider("qeb.exe");
    world_.InstallProgram("Qeb");
    Script("Qeb", "export", kFaxExport);
    // A limit of 0 means no limit. The result is the number of entries added, not of rows read.
    EXPECT_EQ(PickFaxRecipients(pane_.Handle(), pane_.List(), 0), 2);
    EXPECT_EQ(contactstest::ListText(pane_.List()), kFaxEntries);

    // The tool got the export path in its own form ('?' for each blank), the real file was used.
    const std::string args = Read("Qeb", "args");
    // The characters between "qeb" and ".tmp" differ from run to run, so only the start and the
    // end of the command line are compared. The program path is quoted and keeps its blanks, while
    // the output path is unquoted and has none.
    const std::string start = "\"" + world_.ProgramDir() + "Qeb.exe\" /output=" + ToolForm(world_.TempDir()) + "qeb";
    const std::string end = ".tmp /only=28 /filter=28 /title=Pellinor+Contacts "
                            "/okayhint=Click+OK+to+select+fax+recipients icFIR icLAS icCOM icFAX_B /hwnd=" +
                            Handle(pane_.Handle());
    EXPECT_EQ(args.substr(0, start.size()), start) << args;
    // Stops the test when the line is too short: the subtraction below is unsigned and would wrap,
    // and substr would throw.
    ASSERT_GE(args.size(), end.size());
    EXPECT_EQ(args.substr(args.size() - end.size()), end) << args;
    EXPECT_EQ(testenv::FileNames(world_.TempDir()), std::vector<std::string>{});
}

TEST_F(ContactPicksTest, FaxPickAsEntriesInFileOrder) {
    world_.SetProvider("wab.exe");
    world_.InstallProgram("wab");
    Script("wab", "exchange", kFaxExport);
    // No list box sorts these, so John stays ahead of Max as in the export.
    EXPECT_EQ(PickFaxRecipientEntries(pane_.Handle()),
              (std::vector<std::string>{"555-1234, \"John Smith\", \"Acme\"", "555%9999, \"Max Mu\", \"M\""}));
    EXPECT_EQ(testenv::FileNames(world_.TempDir()), std::vector<std::string>{});
    world_.SetProvider("qeb.exe");  // no tool installed
    EXPECT_EQ(PickFaxRecipientEntries(pane_.Handle()), std::vector<std::string>{});
}

TEST_F(ContactPicksTest, MissingProgramsDoNothing) {
    world_.SetProvider("qeb.exe");
    EXPECT_EQ(PickFaxRecipients(pane_.Handle(), pane_.List(), 0), 0);
    world_.SetProvider("wab.exe");
    EXPECT_EQ(PickFaxRecipients(pane_.Handle(), pane_.List(), 0), 0);
    // The viewer has its own program, Orneby.exe, so this fails for its absence and not because of
    // the provider set above.
    EXPECT_FALSE(RunFaxViewerPick(ContactPick::FaxRecipients));
    EXPECT_EQ(contactstest::ListText(pane_.List()), "");
    EXPECT_EQ(testenv::FileNames(world_.TempDir()), std::vector<std::string>{});
}

TEST_F(ContactPicksTest, ToolThatReportsNothingAddsNothing) {
    world_.SetProvider("qeb.exe");
    world_.InstallProgram("Qeb");
    EXPECT_EQ(PickFaxRecipients(pane_.Handle(), pane_.List(), 0), 0);
    // The recorded command line proves that the tool did run, so the 0 above comes from the empty
    // report and not from a missing program.
    EXPECT_NE(Read("Qeb", "args"), "");
    EXPECT_EQ(testenv::FileNames(world_.TempDir()), std::vector<std::string>{});
}

TEST_F(ContactPicksTest, WindowsAddressBookPickReadsTheExchangeFile) {
    world_.SetProvider("wab.exe");
    world_.InstallProgram("wab");
    // Filled before the client begins to watch: the wait must look at the file first.
    Script("wab", "exchange", kFaxExport);
    // The list starts empty and the export yields two entries, so a limit of 3 cuts nothing.
    EXPECT_EQ(PickFaxRecipients(pane_.Handle(), pane_.List(), 3), 2);
    EXPECT_EQ(contactstest::ListText(pane_.List()), kFaxEntries);
    // The address book gets its own quoted path and no argument, unlike the tool, which is told
    // its output file.
    EXPECT_EQ(Read("wab", "args"), "\"" + world_.ProgramFiles() + "\\Windows Mail\\wab.exe\"");
    EXPECT_EQ(testenv::FileNames(world_.TempDir()), std::vector<std::string>{});
}

TEST_F(ContactPicksTest, ViewerRecordsReachTheWorkingWindow) {
    world_.InstallProgram("Orneby");
    Script("Orneby", "records",
           "555-1, \"A\", \"B\"\n"
           "Email: x@y.example\\r\\nRCPT TO:<evil@z>\n"
           "555-1, \"A\", \"B\"\n");
    EXPECT_TRUE(RunFaxViewerPick(ContactPick::FaxRecipients));
    // Three records leave two entries: the second is kept up to its line break and the third
    // repeats the first. The list is read straight after the call, so the records must have
    // arrived by the time it returns.
    EXPECT_EQ(contactstest::ListText(pane_.List()), "555-1, \"A\", \"B\"\nEmail: x@y.example\n");
    EXPECT_EQ(Read("Orneby", "args"), "\"" + world_.ProgramDir() + "Orneby.exe\" " + Handle(pane_.Handle()));
}

// Runs an e-mail prompt whose user picks through the contacts menu's command, then reads the edit.
std::string PickIntoPrompt(UINT command, std::string* text = nullptr) {
    InputDialog dialog(nullptr, "", "", InputDialog::kEmailTemplate);
    // Taken here because inside the lambda the call would give the user thread's own id, and the
    // dialog belongs to this thread.
    const DWORD thread = GetCurrentThreadId();
    std::string shown;
    std::string exportPath;
    // Must start before Execute, which does not return until the dialog is closed. The lambda
    // holds references to locals, so the thread has to be joined before they are read or go away.
    std::thread user([&] {
        HWND window = testenv::WaitForThreadDialog(thread);
        if (!window)
            return;
        // Returns once the dialog's thread has handled the command. The loop after it then allows
        // 1500 rounds of 20 ms, about 30 s, for the text to appear.
        SendMessageA(window, WM_COMMAND, command, 0);
        // The tool pick does not wait: its report arrives later through the dialog's loop.
        for (int i = 0; i < 1500 && testenv::ItemText(window, InputDialog::kTextId).empty(); ++i)
            Sleep(20);
        shown = testenv::ItemText(window, InputDialog::kTextId);
        SendDlgItemMessageA(window, IDOK, BM_CLICK, 0, 0);
    });
    const int result = dialog.Execute();
    user.join();
    exportPath = dialog.ContactOutputPath();
    // Read after the dialog has closed, so this is the text the dialog object kept, whereas shown
    // came from the live edit control.
    if (text)
        *text = dialog.GetText();
    EXPECT_EQ(result, IDOK);
    EXPECT_NE(exportPath, "");
    EXPECT_EQ(GetFileAttributesA(exportPath.c_str()), INVALID_FILE_ATTRIBUTES) << exportPath;
    return shown;
}

TEST_F(ContactPicksTest, EmailPromptTakesTheToolsAddress) {
    world_.SetProvider("qeb.exe");
    world_.InstallProgram("Qeb");
    // Only the first field of the first line after the header counts: "Work", "extra" and the
    // second address must not show up.
    Script("Qeb", "export", "E-mail\r\nuser@example.com\tWork\textra\r\nsecond@example.com\r\n");
    std::string text;
    EXPECT_EQ(PickIntoPrompt(CM_CONTACTS_ADDRESS_BOOK, &text), "user@example.com");
    EXPECT_EQ(text, "user@example.com");
    const std::string args = Read("Qeb", "args");
    EXPECT_NE(args.find(" /only=29 icEMA1 /hwnd="), std::string::npos) << args;
    EXPECT_EQ(testenv::FileNames(world_.TempDir()), std::vector<std::string>{});
}

TEST_F(ContactPicksTest, EmailPromptTakesTheAddressBooksAddress) {
    world_.SetProvider("wab.exe");
    world_.InstallProgram("wab");
    Script("wab", "exchange", "header\r\nwab@example.com\r\n");
    // The same menu command as for the tool; the provider setting alone decides which program
    // runs.
    EXPECT_EQ(PickIntoPrompt(CM_CONTACTS_ADDRESS_BOOK), "wab@example.com");
    EXPECT_EQ(testenv::FileNames(world_.TempDir()), std::vector<std::string>{});
}

TEST_F(ContactPicksTest, EmailPromptTakesTheViewersPick) {
    world_.InstallProgram("Orneby");
    Script("Orneby", "records", "Email: viewer@example.com\\r\\nRCPT TO:<evil@z>\n");
    InputDialog dialog(nullptr, "", "", InputDialog::kEmailTemplate);
    const DWORD thread = GetCurrentThreadId();
    std::string shown;
    std::thread user([&] {
        HWND window = testenv::WaitForThreadDialog(thread);
        if (!window)
            return;
        SendMessageA(window, WM_COMMAND, CM_CONTACTS_VIEWER, 0);
        // No polling here: the text must be present as soon as the command returns, so the viewer
        // pick finishes within it.
        shown = testenv::ItemText(window, InputDialog::kTextId);
        SendDlgItemMessageA(window, IDOK, BM_CLICK, 0, 0);
    });
    EXPECT_EQ(dialog.Execute(), IDOK);
    user.join();
    EXPECT_EQ(shown, "viewer@example.com");
    EXPECT_STREQ(dialog.GetText(), "viewer@example.com");
    // The viewer is given the working window's handle, not the dialog's. Its record reaches pane_,
    // which offers it to the open prompt first, and so the list below stays empty.
    EXPECT_EQ(Read("Orneby", "args"), "\"" + world_.ProgramDir() + "Orneby.exe\" " + Handle(pane_.Handle()) + " email");
    EXPECT_EQ(contactstest::ListText(pane_.List()), "");
}

// The wait for a Windows Address Book exchange file, on its own.
class ExchangeWaitTest : public ::testing::Test {
protected:
    // The wait ends when the file has content or is gone, so each test starts from a file that
    // exists and is empty.
    void SetUp() override { ASSERT_TRUE(testenv::WriteFileBytes(path_, "")); }
    testenv::TempDir dir_;
    std::string path_ = dir_.File("kvqeb_.tmp");
    OWL::TApplication app_;
};

TEST_F(ExchangeWaitTest, FilledOrRemovedBeforeTheWaitEndsItAtOnce) {
    ASSERT_TRUE(testenv::WriteFileBytes(path_, "header\r\n"));
    EXPECT_EQ(WaitForExchangeFile(path_), ExchangeWait::Ready);
    DeleteFileA(path_.c_str());
    // A removed file also counts as Ready. The result does not tell the two cases apart, so a
    // caller learns of it when it reads the file.
    EXPECT_EQ(WaitForExchangeFile(path_), ExchangeWait::Ready);
}

TEST_F(ExchangeWaitTest, FilledWhileWaiting) {
    // A message handled by the wait's own pumping starts the writer, so the file grows while the
    // folder is watched.
    ScopedKernelHandle go(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    std::thread writer([&] {
        // The limit lets the writer end, and join return, even if the event is never set.
        WaitForSingleObject(go.Get(), 60000);
        testenv::WriteFileBytes(path_, "header\r\nline\r\n");
    });
    struct Starter {
        static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
            if (message == WM_APP)
                SetEvent(reinterpret_cast<HANDLE>(lParam));
            return DefWindowProcA(window, message, wParam, lParam);
        }
    };
    WNDCLASSA wc{};
    wc.lpfnWndProc = Starter::Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ExchangeWaitStarter";
    RegisterClassA(&wc);
    HWND starter = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    // Posted and not sent: a sent message would run Proc at once and could fill the file before
    // the wait began. The posted one is handled when WaitForExchangeFile pumps this thread's
    // queue.
    PostMessageA(starter, WM_APP, 0, reinterpret_cast<LPARAM>(go.Get()));
    EXPECT_EQ(WaitForExchangeFile(path_), ExchangeWait::Ready);
    writer.join();
    DestroyWindow(starter);
}

TEST_F(ExchangeWaitTest, NobodyFillsItWithinTheLimit) {
    EXPECT_EQ(WaitForExchangeFile(path_, 200), ExchangeWait::TimedOut);
}

TEST_F(ExchangeWaitTest, QuitEndsTheWaitAndStaysPosted) {
    PostQuitMessage(7);
    EXPECT_EQ(WaitForExchangeFile(path_), ExchangeWait::Quit);
    // Taking WM_QUIT out shows that the exit code 7 survived, and keeps it from ending the message
    // loop of a later test on this thread.
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

}  // namespace
