/*
 * Checks which files need printing, which message belongs to which shell result, and what the
 * dialog shows when the shell cannot print. The earlier tests expect no dialog and run on one
 * thread. The last one blocks the test thread inside PrintUnsupportedAttachments while a helper
 * thread finds the dialog, reads its texts and the printing state, and cancels it; the stored
 * values are compared after the join. Where printing may touch the default printer, a DeviceGuard
 * sets a known one first, so the test can tell that it was put back.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "KVClient/foundation/MessageText.h"
#include "KVClient/printing/ClientSidePrint.h"
#include "PrintingTestSupport.h"
#include "support/TestEnv.h"
#include "support/TestWindow.h"

namespace {

// The ending alone decides, without regard to case, and only the part behind the file name's last
// dot counts: page.TIF.doc is refused, a.doc.TIF accepted. In C:\v1.tif\README the dot belongs to
// a folder, so the file has no ending. The whole ending must match, so .tiff does not pass for
// .tif.
TEST(ClientSidePrinting, FaxReadyKinds) {
    static const struct {
        const char* path;
        bool ready;
    } cases[] = {
        {"C:\\docs\\page.TIF", true},   {"C:\\docs\\page.tif", true},   {"C:\\docs\\cover.Cpe", true},
        {"C:\\docs\\a.fmf", true},      {"C:\\docs\\a.DCX", true},      {"C:\\docs\\a.cov", true},
        {"C:\\docs\\notes.txt", true},  {"C:\\docs\\letter.doc", false}, {"C:\\docs\\page.tiff", false},
        {"C:\\docs\\README", false},    {"C:\\v1.tif\\README", false},  {"C:\\docs\\a.pdf", false},
        {"page.TIF.doc", false},        {"a.doc.TIF", true},            {"", false},
        {".TIF", true},                 {"C:\\docs\\a.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsFaxReadyFile(c.path), c.ready);
    }
    EXPECT_FALSE(IsFaxReadyFile(nullptr));
}

// ShellExecute reports failure as a value of 32 or less. Values without a text of their own, here
// 0, 11 and -1, share 10213.
TEST(ClientSidePrinting, ShellErrorTexts) {
    static const struct {
        INT_PTR result;
        unsigned id;
    } cases[] = {
        {2, 10202},  {3, 10203},  {5, 10204},  {8, 10205},  {32, 10206}, {26, 10207}, {27, 10208},
        {28, 10209}, {29, 10210}, {30, 10211}, {31, 10212}, {0, 10213},  {11, 10213}, {-1, 10213},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(ShellErrorStringId(c.result), c.id);
    }
}

// The test creates none of these files, so their endings must settle that nothing needs printing.
// Such a list and an empty one both give 0, the same result as a completed print.
TEST(ClientSidePrinting, NothingToPrintOpensNothing) {
    printingtest::DeviceGuard device;
    std::vector<std::string> files{"C:\\a.TIF", "C:\\b.txt", "C:\\c.cov"};
    const std::vector<std::string> before = files;
    EXPECT_EQ(PrintUnsupportedAttachments(files, nullptr), 0);
    EXPECT_EQ(files, before);
    EXPECT_EQ(printingtest::CurrentDevice(), printingtest::DeviceGuard::kBefore);
    std::vector<std::string> none;
    EXPECT_EQ(PrintUnsupportedAttachments(none, nullptr), 0);
}

TEST(ClientSidePrinting, PrintedFileOutsidePrintingIsNotTaken) {
    testenv::TempDir dir;
    const std::string produced = dir.File("p.TIF");
    ASSERT_TRUE(testenv::WriteFileBytes(produced, "II*"));
    // The file exists and is fax-ready, so the only ground left for refusing it is that no
    // document is being printed.
    EXPECT_FALSE(ForwardPrintedFile(produced.c_str()));
    EXPECT_FALSE(ForwardPrintedFile(nullptr));
}

// Without the auto-print library the shell's "Print" verb is used; with no application for the
// kind (or no document), the error shows with the shell's text and the dialog waits for the user.
TEST(ClientSidePrinting, ShellErrorIsShownWithItsText) {
    testenv::TempDir dir;
    const std::string existing = dir.File("report.xyzzy");
    ASSERT_TRUE(testenv::WriteFileBytes(existing, "data"));
    static const struct {
        const char* name;
        bool exists;
        // Matches the table above: shell result 31, no application for the kind, gives 10212, and
        // 2, file not found, gives 10202.
        unsigned reason;
    } cases[] = {
        {"no application for the kind", true, 10212},
        {"missing document", false, 10202},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        printingtest::DeviceGuard device;
        const std::string path = c.exists ? existing : dir.File("gone.xyzzy");
        // The fax-ready cover in front must be passed over, so the error text has to name the
        // second entry.
        std::vector<std::string> files{dir.File("cover.TIF"), path};
        const std::vector<std::string> before = files;
        std::string status, button, deviceDuring, deviceAfterError;
        bool eventDuring = false;
        bool printingDuring = false;
        bool secondBox = false;
        const std::string errorHead = LoadResString(10201);
        const DWORD thread = GetCurrentThreadId();
        std::thread user([&] {
            HWND dialog = printingtest::WaitForDialog(thread);
            if (!dialog)
                return;
            status = printingtest::WaitForStatus(dialog, errorHead);
            // The dialog alone reports the failure: a box of the shell (owned by the dialog) would
            // say it a second time. One is closed so that the dialog can go on.
            if (HWND shellBox = testenv::ThreadDialog(thread, dialog)) {
                secondBox = true;
                PostMessageA(shellBox, WM_COMMAND, IDOK, 0);
                // Read anew once the box has been told to close, so that status holds what the
                // dialog shows when it goes on.
                status = printingtest::WaitForStatus(dialog, errorHead);
            }
            button = printingtest::ItemText(dialog, IDCANCEL);
            // Sampled while the error still shows: the event, the fax printer as default and the
            // printing flag must all last until the user closes the dialog.
            eventDuring = printingtest::PrintingEventExists();
            deviceDuring = printingtest::CurrentDevice();
            printingDuring = ClientSidePrinting.printing;
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        const int result = PrintUnsupportedAttachments(files, nullptr);
        user.join();
        EXPECT_EQ(result, 1);
        EXPECT_FALSE(secondBox) << "the shell showed its own box too";
        std::string expected = errorHead;
        // The reason follows the path directly, without the "> " that marks a text from the
        // auto-print library.
        expected += "\r\n" + path + "\r\n";
        expected += LoadResString(c.reason);
        expected += "\r\n\r\n";
        expected += LoadResString(10214);
        expected += "\r\n\r\n";
        expected += LoadResString(10215);
        EXPECT_EQ(status, expected);
        EXPECT_EQ(button, LoadResString(10216));
        EXPECT_TRUE(eventDuring);
        EXPECT_TRUE(printingDuring);
        EXPECT_EQ(deviceDuring, kFaxPrinterDevice);
        EXPECT_EQ(printingtest::CurrentDevice(), printingtest::DeviceGuard::kBefore);
        EXPECT_FALSE(printingtest::PrintingEventExists());
        EXPECT_FALSE(ClientSidePrinting.printing);
        EXPECT_EQ(ClientSidePrinting.dialogWindow, nullptr);
        // A failed print leaves the list as it was, so the caller still has the original path.
        EXPECT_EQ(files, before);
    }
}

}  // namespace
