// Runs with the auto-print library double beside the program (as "Harrowel.dll"): it starts the
// printing program double, which hands the produced document back through the intake stand-in.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "KVClient/foundation/MessageText.h"
#include "KVClient/printing/ClientSidePrint.h"
#include "PrintingTestSupport.h"
#include "support/TestEnv.h"

namespace {

// Gives each test a temporary folder with a document that has to be printed and a cover that is
// fax-ready already, plus a record file whose path reaches the printing program through the
// environment. Members are built in declaration order, so dir_ must come before the paths made
// from it and record_ before recordEnv_. Destruction runs the other way, so the folder object goes
// last.
class PrintingWithLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testenv::WriteFileBytes(letter_, "Dear reader"));
        ASSERT_TRUE(testenv::WriteFileBytes(cover_, "II*"));
    }
    void TearDown() override {
        // Printed results land in the system's temp folder, outside dir_, so they need their own
        // cleanup. The pattern takes whatever matches prn*.TIF there, not just this test's files.
        for (const auto& name : testenv::FileNames(Temp(), "prn*.TIF"))
            DeleteFileA((Temp() + name).c_str());
    }
    static std::string Temp() {
        char temp[MAX_PATH] = "";
        GetTempPathA(sizeof temp, temp);
        return temp;
    }
    std::string Record() { return testenv::ReadFileBytes(record_); }

    testenv::TempDir dir_;
    std::string letter_ = dir_.File("letter.doc");
    std::string cover_ = dir_.File("cover.TIF");
    std::string record_ = dir_.File("record.txt");
    printingtest::ScopedEnvironment recordEnv_{"TOLVANE_TEST_PRINT_RECORD", record_};
    printingtest::DeviceGuard device_;
};

// Mixes a fax-ready cover with two entries that need printing, one with another ending and one
// with none. Entries are replaced in place, so index 0 must keep its path while 1 and 2 become new
// files.
TEST_F(PrintingWithLibrary, OnlyUnsupportedEntriesArePrintedAndReplaced) {
    const std::string bare = dir_.File("README");
    ASSERT_TRUE(testenv::WriteFileBytes(bare, "no extension"));
    // Has to exist before the call, since its constructor publishes the window handle that the
    // printing program reports to.
    printingtest::PrintedFileIntake intake;
    std::vector<std::string> files{cover_, letter_, bare};
    EXPECT_EQ(PrintUnsupportedAttachments(files, nullptr), 0);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], cover_);
    for (size_t i : {1u, 2u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(files[i].substr(0, Temp().size() + 3), Temp() + "prn");
        EXPECT_EQ(files[i].substr(files[i].size() - 4), ".TIF");
        EXPECT_EQ(testenv::ReadFileBytes(files[i]), "II*");
    }
    EXPECT_NE(files[1], files[2]);
    // Each printing program saw the fax printer as the default and the event, and was closed.
    const std::string seen = printingtest::WaitForLine(record_, "closed=1");
    const std::string once = std::string("device=") + kFaxPrinterDevice + "\nevent=1\n";
    EXPECT_EQ(seen.find(once), 0u) << seen;
    // Searching on from behind the first block means that a match can only come from a second
    // printing program.
    EXPECT_NE(seen.find(once, once.size()), std::string::npos) << seen;
    EXPECT_EQ(printingtest::CurrentDevice(), printingtest::DeviceGuard::kBefore);
    EXPECT_FALSE(printingtest::PrintingEventExists());
    EXPECT_FALSE(ClientSidePrinting.printing);
    EXPECT_EQ(intake.refused, 0);
}

// No intake window exists here, so nothing forwards a printed file and the dialog waits until the
// helper thread cancels it.
TEST_F(PrintingWithLibrary, CancelWhileWaitingKeepsTheListAndRestoresThePrinter) {
    std::vector<std::string> files{letter_};
    std::string status;
    bool eventDuring = false;
    std::string deviceDuring;
    const std::string invoking = LoadResString(10200);
    // Taken outside the lambda, where the same call would give the helper's own id; the dialog
    // belongs to the thread that prints.
    const DWORD thread = GetCurrentThreadId();
    std::thread user([&] {
        HWND dialog = printingtest::WaitForDialog(thread);
        if (!dialog)
            return;
        status = printingtest::WaitForStatus(dialog, invoking);
        // Waiting for the program's line first makes the two samples below show the state during
        // printing, not before it.
        printingtest::WaitForLine(record_, "event=1");
        eventDuring = printingtest::PrintingEventExists();
        deviceDuring = printingtest::CurrentDevice();
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(PrintUnsupportedAttachments(files, nullptr), 1);
    // The helper writes the captured locals, so they may be read only after the join.
    user.join();
    EXPECT_EQ(status, invoking + "\r\n" + letter_);
    EXPECT_TRUE(eventDuring);
    EXPECT_EQ(deviceDuring, kFaxPrinterDevice);
    EXPECT_EQ(files, std::vector<std::string>{letter_});
    EXPECT_EQ(printingtest::CurrentDevice(), printingtest::DeviceGuard::kBefore);
    EXPECT_FALSE(printingtest::PrintingEventExists());
    EXPECT_FALSE(ClientSidePrinting.printing);
    // The printing program ends once the client no longer prints.
    printingtest::WaitForLine(record_, "ended=1");
}

TEST_F(PrintingWithLibrary, LibraryFailureShowsItsText) {
    printingtest::ScopedEnvironment fail("TOLVANE_TEST_PRINT_FAIL", "1");
    std::vector<std::string> files{letter_};
    std::string status, button;
    const std::string errorHead = LoadResString(10201);
    const DWORD thread = GetCurrentThreadId();
    std::thread user([&] {
        HWND dialog = printingtest::WaitForDialog(thread);
        if (!dialog)
            return;
        status = printingtest::WaitForStatus(dialog, errorHead);
        button = printingtest::ItemText(dialog, IDCANCEL);
        // The caption is read before this click, because the dialog may be gone once the click has
        // been handled.
        SendDlgItemMessageA(dialog, IDCANCEL, BM_CLICK, 0, 0);
    });
    EXPECT_EQ(PrintUnsupportedAttachments(files, nullptr), 1);
    user.join();
    std::string expected = errorHead;
    // The library's own text stands on the line after the path, marked with "> "; the two closing
    // texts follow, each after a blank line.
    expected += "\r\n" + letter_ + "\r\n> printer refused " + letter_ + "\r\n\r\n";
    expected += LoadResString(10214);
    expected += "\r\n\r\n";
    expected += LoadResString(10215);
    EXPECT_EQ(status, expected);
    EXPECT_EQ(button, LoadResString(10216));
    EXPECT_EQ(printingtest::CurrentDevice(), printingtest::DeviceGuard::kBefore);
    EXPECT_FALSE(printingtest::PrintingEventExists());
}

// Printed-file records from other processes are taken only for an existing fax-ready file.
TEST_F(PrintingWithLibrary, OnlyAnExistingFaxReadyFileIsTaken) {
    printingtest::PrintedFileIntake intake;
    // Declared after intake so that it overrides the window handle that intake's constructor put
    // into the same variable.
    printingtest::ScopedEnvironment noResult("TOLVANE_TEST_PRINT_TARGET", "");  // the job hands nothing back
    const std::string folderNamedTif = dir_.File("folder.TIF");
    ASSERT_TRUE(CreateDirectoryA(folderNamedTif.c_str(), nullptr));
    const std::string produced = dir_.File("made.TIF");
    ASSERT_TRUE(testenv::WriteFileBytes(produced, "II*"));
    // Each path breaks a different condition: the first does not exist, the second exists but is
    // not fax-ready, the third has the right ending but is a folder.
    const std::string forged[] = {dir_.File("missing.TIF"), letter_, folderNamedTif};
    std::vector<std::string> files{letter_};
    const DWORD thread = GetCurrentThreadId();
    // Starting at -1 keeps a helper that gave up early from looking like a count of 0.
    int refusedBefore = -1;
    std::thread user([&] {
        HWND dialog = printingtest::WaitForDialog(thread);
        if (!dialog)
            return;
        printingtest::WaitForLine(record_, "event=1");
        auto send = [&](const std::string& path) {
            // The size includes the terminating null. IntakeProc passes on only the two record
            // kinds it knows, and this is one of them.
            COPYDATASTRUCT record{0x87654321, static_cast<DWORD>(path.size() + 1), const_cast<char*>(path.c_str())};
            // SendMessageA returns only after the intake window has handled the record, so refused
            // is current when it is read below, and the record may live on this stack.
            SendMessageA(intake.Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
        };
        for (const auto& path : forged)
            send(path);
        refusedBefore = intake.refused;
        // Printing must still be waiting after the three refusals; this path then completes it
        // with 0 and takes the document's place in the list.
        send(produced);
    });
    EXPECT_EQ(PrintUnsupportedAttachments(files, nullptr), 0);
    user.join();
    EXPECT_EQ(refusedBefore, 3);
    EXPECT_EQ(files, std::vector<std::string>{produced});
    EXPECT_EQ(printingtest::CurrentDevice(), printingtest::DeviceGuard::kBefore);
}

}  // namespace
