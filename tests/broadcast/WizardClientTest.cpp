// Runs of the real client with the broadcast wizard driven from outside: the ODBC selector's
// double writing, not writing and holding its window; two fax-viewer runs giving two lists; an
// image whose printing fails; and a table of hostile WM_COPYDATA records sent to the running
// client.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "KVClient/foundation/MessageText.h"
#include "PrintingDoubles.h"
#include "WizardDriver.h"
#include "app/ClientProcess.h"
#include "support/TestEnv.h"
#include "support/TestWindow.h"

using namespace clienttest;
using namespace wizardtest;
using testenv::ReadFileBytes;
using testenv::TempDir;
using testenv::WriteFileBytes;

namespace {

// A folder counts as existing too.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

const char* const kOdbcLines = "555-0101, \"Odbc One\", \"Db Co\"\r\n555-0102, \"Odbc Two\", \"Db Co\"\r\n";

// Command sends its message and returns once the page's handler is done, so the path and sample
// can be read straight afterwards without polling. An empty path here would mean that the handler
// took no file.
TEST(OdbcSource, TheSelectorsListBecomesTheSourceWithQuotedPaths) {
    WizardRun run({"KVODBC.exe"});
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(run.wizard.Page(), kOdbc)));
    run.wizard.Command(kOdbc);
    const std::string output = run.wizard.Text(kPath);
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(kOdbcLines, ReadFileBytes(output));
    EXPECT_EQ("555-0101, \"Odbc One\", \"Db Co\"\r\n555-0102, \"Odbc Two\", \"Db Co\"\r\n", run.wizard.Text(kSample));
    // Both the program and the output path must be quoted, or a blank in a folder name would split
    // them into several arguments.
    EXPECT_EQ("\"" + run.world.program + "KVODBC.exe\" \"" + output + "\"",
              ReadFileBytes(run.world.program + "KVODBC.args"));
    EXPECT_TRUE(IsWindowVisible(run.wizard.Sheet())) << "the sheet is shown again";
    DeleteFileA(output.c_str());
}

TEST(OdbcSource, ASelectorClosedWithoutChoosingLeavesTheSourceAsItWas) {
    WizardRun run({"KVODBC.exe"}, {"FAKE_ODBC_MODE=none"});
    ASSERT_TRUE(run.started);
    // The text is typed before the selector runs, so a handler that overwrote the path without a
    // new list would show up below.
    run.wizard.SetText(kPath, "typed by hand");
    run.wizard.Command(kOdbc);
    EXPECT_TRUE(Exists(run.world.program + "KVODBC.args")) << "the selector ran";
    EXPECT_EQ("typed by hand", run.wizard.Text(kPath));
    EXPECT_EQ("", run.wizard.Text(kSample));
}

// The test does not poll after Command, so it passes only if the handler itself waited until the
// window was closed and the list was written. A handler that waited just for the started process
// would come back too early.
TEST(OdbcSource, TheWizardWaitsForTheSelectorsWindowHandedToAnotherProcess) {
    WizardRun run({"KVODBC.exe"}, {"FAKE_ODBC_MODE=hold"});
    ASSERT_TRUE(run.started);
    run.wizard.Command(kOdbc);
    const std::string output = run.wizard.Text(kPath);
    ASSERT_FALSE(output.empty()) << "the file written when the window closed was taken";
    EXPECT_EQ(kOdbcLines, ReadFileBytes(output));
    EXPECT_EQ(nullptr, FindWindowA("#32770", "ODBC Selector Wizard"));
    DeleteFileA(output.c_str());
}

TEST(OdbcSource, WithoutTheSelectorItsButtonIsOff) {
    WizardRun run({});
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(run.wizard.Page(), kOdbc)));
    // The message goes straight to the page, which a disabled button does not prevent, so this
    // reaches the handler as another program could.
    run.wizard.Command(kOdbc);  // the handler tests again and does nothing
    EXPECT_EQ("", run.wizard.Text(kPath));
}

// The records file is rewritten between two runs of the viewer. The second list must hold just the
// second set of records, under a new path, and the first list must keep its bytes, so neither
// appending nor reusing a file would pass. Records are separated by LF in the input and by CR LF
// in the list.
TEST(ViewerSource, EachViewerRunGivesAListOfItsOwnRecords) {
    WizardRun run({"Orneby.exe"});
    ASSERT_TRUE(run.started);
    const std::string records = run.world.program + "Orneby-records.txt";

    ASSERT_TRUE(WriteFileBytes(records, "555-1, \"Ann\", \"A Co\"\nEmail: bob@example.com\n"));
    run.wizard.Command(kContactsViewer);
    const std::string first = run.wizard.Text(kPath);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ("555-1, \"Ann\", \"A Co\"\r\nEmail: bob@example.com\r\n", ReadFileBytes(first));
    EXPECT_EQ("555-1, \"Ann\", \"A Co\"\r\nEmail: bob@example.com\r\n", run.wizard.Text(kSample));
    // The viewer is given the pane's window handle as a decimal number on its command line, so the
    // expected text is built the same way.
    const std::string pane = std::to_string(reinterpret_cast<uintptr_t>(run.client.Pane()));
    EXPECT_EQ("\"" + run.world.program + "Orneby.exe\" " + pane, ReadFileBytes(run.world.program + "Orneby-args.txt"));

    // A record with a line break never reaches a list.
    ASSERT_TRUE(WriteFileBytes(records, "555-2, \"Cy\", \"C Co\"\n555-3\\r\\nCOMMENTS: x\n"));
    run.wizard.Command(kContactsViewer);
    const std::string second = run.wizard.Text(kPath);
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ("555-2, \"Cy\", \"C Co\"\r\n", ReadFileBytes(second));
    EXPECT_EQ("555-2, \"Cy\", \"C Co\"\r\n", run.wizard.Text(kSample));
    EXPECT_EQ("555-1, \"Ann\", \"A Co\"\r\nEmail: bob@example.com\r\n", ReadFileBytes(first)) << "kept as it was";
    DeleteFileA(first.c_str());
    DeleteFileA(second.c_str());
}

// The export is tab-separated with a header row. First and last name are joined with a blank, so
// Ann and Able become "Ann Able", and the fax number moves to the front. Bob's fax column is
// empty, so his row gives no line and the list has two entries from three contacts.
TEST(AddressBookSource, AnExportOfThreeContactsOneWithoutFaxGivesTwoFaxEntries) {
    WizardRun run({"Qeb.exe"}, {}, "[Personal]\r\nContactsProvider=qeb.exe\r\n");
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(run.wizard.Page(), kContacts)));
    ASSERT_TRUE(WriteFileBytes(run.world.program + "Qeb-export.txt",
                               "First\tLast\tCompany\tFax\r\n"
                               "Ann\tAble\tAcme\t555-0100\r\n"
                               "Bob\tBaker\tBeta\t\r\n"
                               "Cy\tCole\tCorp\t555-0102\r\n"));
    run.wizard.Command(kContactsAddressBook);
    // The path is polled here because the list may arrive after the command has returned.
    ASSERT_TRUE(WaitUntil([&] { return !run.wizard.Text(kPath).empty(); }));
    const std::string source = run.wizard.Text(kPath);
    EXPECT_EQ("555-0100, \"Ann Able\", \"Acme\"\r\n555-0102, \"Cy Cole\", \"Corp\"\r\n", ReadFileBytes(source));
    EXPECT_EQ("555-0100, \"Ann Able\", \"Acme\"\r\n555-0102, \"Cy Cole\", \"Corp\"\r\n", run.wizard.Text(kSample));
    DeleteFileA(source.c_str());
}

// The ini names the provider, but its program is not copied beside the client. The setting alone
// must not switch the button on.
TEST(AddressBookSource, WithoutTheProvidersProgramTheContactsButtonIsOff) {
    WizardRun run({}, {}, "[Personal]\r\nContactsProvider=qeb.exe\r\n");
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(run.wizard.Page(), kContacts)));
}

// A usable source is entered before the cancel, so the wizard does hold something that could be
// sent. The send command is then given directly to the pane, followed by the one that sends what
// is queued. Both folders are checked, since a message could lie in either of them.
TEST(SendBroadcast, ACancelledWizardSendsNothingWhoeverAsks) {
    WizardRun run({});
    ASSERT_TRUE(run.started);
    constexpr UINT kSendBroadcast = 2019;
    ASSERT_TRUE(WriteFileBytes(run.world.root + "\\r.txt", "555-1\r\n"));
    run.wizard.SetText(kPath, run.world.root + "\\r.txt");
    run.wizard.Press(PSBTN_CANCEL);
    // The commands below must not run before the sheet is gone, or they would meet a wizard that
    // is still open.
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(run.wizard.Sheet()); }));
    ASSERT_TRUE(SendCommand(run.client.Pane(), kSendBroadcast)) << "as another process may post it";
    ASSERT_TRUE(SendCommand(run.client.Pane(), kSendQueued));
    EXPECT_TRUE(FileNames(run.world.queue, "*.MSG").empty());
    EXPECT_TRUE(FileNames(run.world.pickup, "*.MSG").empty());
}

// The printing library refuses the document: the client's failure box shows why, and after it the
// page stays with the user's document as chosen; nothing is sent. Without the conversion the same
// document goes on as it is.
TEST(ImageConversion, APrintingFailureKeepsThePageAndSendsNothing) {
    // The pieces of a WizardRun are set up by hand here, because the printing doubles need the
    // world's paths and the client needs their environment at its start. The locals are destroyed
    // in reverse order, so the client goes before the folder it runs from.
    TempDir root;
    ClientWorld world(root.Path());
    PrintingDoubles printing(world);
    ASSERT_TRUE(printing.placed);
    world.WriteIni(world.pickup);
    const std::string source = world.root + "\\r.txt";
    ASSERT_TRUE(WriteFileBytes(source, "555-1\r\n"));
    const std::string document = world.root + "\\letter.doc";
    ASSERT_TRUE(WriteFileBytes(document, "Dear reader"));
    // Read before the client starts, as the value that must be back once the failed printing is
    // over.
    const std::string deviceBefore = DefaultDevice();
    ClientProcess client;
    ASSERT_TRUE(client.Start(world.exe, world.appdata, "", printing.Environment(true)));
    ASSERT_NE(nullptr, client.WaitForPane());
    client.Command(kBroadcastWizard);
    WizardDriver wizard;
    ASSERT_TRUE(wizard.Find(client.Pid()));
    wizard.SetText(kPath, source);
    wizard.Press(PSBTN_NEXT);
    // The handle is kept, so that the check after the failure can tell that this same page is
    // still current.
    HWND imagePage = wizard.WaitForPageWith(kConvert);
    ASSERT_NE(nullptr, imagePage);
    wizard.SetText(kPath, document);
    wizard.SetCheck(kConvert, true);
    // Press would block this thread while the failure box runs its modal loop, and this thread is
    // the one that has to close the box.
    PostPress(wizard.Sheet(), PSBTN_NEXT);

    HWND box = WaitForPrintDialog(client.Pid());
    ASSERT_NE(nullptr, box);
    // The texts loaded one at a time: the loader hands back one shared buffer.
    const std::string errorHead = LoadResString(10201);
    const std::string adviceOption = LoadResString(10214);
    const std::string adviceDriver = LoadResString(10215);
    // The dialog can be found before its final text is in place, so the test waits for the error
    // heading and then compares the whole text.
    ASSERT_TRUE(WaitUntil([&] { return testenv::ItemText(box, kPrintStatus).starts_with(errorHead); }));
    EXPECT_EQ(errorHead + "\r\n" + document + "\r\n> printer refused " + document + "\r\n\r\n" + adviceOption +
                  "\r\n\r\n" + adviceDriver,
              testenv::ItemText(box, kPrintStatus));
    // The button with the cancel id carries the OK caption at this point, so the click below uses
    // that id.
    EXPECT_EQ("OK(&O)", testenv::ItemText(box, IDCANCEL));
    EXPECT_EQ(kFaxPrinterDevice, DefaultDevice()) << "while the box shows";
    SendMessageTimeoutA(GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0, SMTO_NORMAL, 60000, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));

    EXPECT_EQ(imagePage, wizard.Page()) << "the page stays";
    EXPECT_EQ(document, wizard.Text(kPath));
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(imagePage, kConvert));
    EXPECT_EQ(deviceBefore, DefaultDevice()) << "the default printer is back";
    EXPECT_EQ("", printing.Record()) << "no printing program ran";

    // Just the check mark changes. The path is still the user's document, so reaching the cover
    // page shows that the failure left nothing behind that blocks the page.
    wizard.SetCheck(kConvert, false);
    wizard.Press(PSBTN_NEXT);
    EXPECT_NE(nullptr, wizard.WaitForPageWith(kCoverList)) << "unconverted, the document goes on";
    wizard.Press(PSBTN_CANCEL);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(wizard.Sheet()); }));
    constexpr UINT kSendBroadcast = 2019;
    ASSERT_TRUE(SendCommand(client.Pane(), kSendBroadcast));
    ASSERT_TRUE(SendCommand(client.Pane(), kSendQueued));
    EXPECT_TRUE(FileNames(world.queue, "*.MSG").empty());
    EXPECT_TRUE(FileNames(world.pickup, "*.MSG").empty());
    client.Stop();
    EXPECT_EQ("Dear reader", ReadFileBytes(document)) << "the chosen document is kept";
}

// ---- hostile records ------------------------------------------------------------------------

constexpr ULONG_PTR kFile = 0x12345678;
constexpr ULONG_PTR kPrinted = 0x87654321;
constexpr ULONG_PTR kContact = 11111;

// GetTempPathA ends its result with a backslash, so callers append a file name directly.
std::string TempFolder() {
    char folder[MAX_PATH + 1] = "";
    GetTempPathA(sizeof folder, folder);
    return folder;
}

// Sends one record; true when the client answered.
bool SendRecord(HWND pane, ULONG_PTR kind, const std::string& bytes, DWORD count) {
    // The count is given apart from the bytes, so a record can claim a length that differs from
    // its text. A count of zero goes with a null pointer.
    COPYDATASTRUCT record{kind, count, count ? const_cast<char*>(bytes.data()) : nullptr};
    DWORD_PTR answer = 0;
    // Success needs two things: the call came back before the timeout, and the handler answered
    // TRUE. The table expects this even for records that must have no effect.
    return SendMessageTimeoutA(pane, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record), SMTO_NORMAL, 60000,
                               &answer) != 0 &&
           answer == TRUE;
}

TEST(HostileRecords, BadRecordsHarmNothingAndOnlyOwnPrintedFilesAreDeleted) {
    TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni(world.pickup);
    // The process id in the names keeps test programs that run at the same time from touching each
    // other's files.
    const std::string tag = std::to_string(GetCurrentProcessId());
    // Printed files in the temporary folder, each named in one record; only the well-formed
    // record's file may go at the end of the run.
    auto printed = [&](const char* name) {
        const std::string path = TempFolder() + "kvw_" + tag + "_" + name + ".tif";
        WriteFileBytes(path, "printed");
        return path;
    };
    const std::string good = printed("good");
    const std::string noNul = printed("nonul");
    const std::string shortCount = printed("short");
    const std::string withLf = printed("lf");
    const std::string highBits = printed("high");
    const std::string asFile = printed("file");
    // The test folders lie in the temporary folder; the build tree does not.
    const std::string outside = testenv::BinaryDir() + "\\printed elsewhere " + tag + ".tif";
    WriteFileBytes(outside, "printed");
    // Built by length, because a literal "\0" converted to a string would be empty and add
    // nothing.
    const std::string nul(1, '\0');

    ClientProcess client;
    ASSERT_TRUE(client.Start(world.exe, world.appdata));
    HWND pane = client.WaitForPane();
    ASSERT_NE(nullptr, pane);
    struct Hostile {
        const char* name;
        ULONG_PTR kind;
        std::string bytes;
        DWORD count;
    };
    // 1 MB: under Wine a 16 MB record ends the receiving process inside the platform's own
    // message passing, before any handler runs.
    const std::string huge(1 << 20, 'x');
    // The size of a path leaves out the NUL, so size() cuts it off, size() + 1 includes it, and
    // size() + 2 covers an LF as well. The contact row counts 5 + 2 + 14 characters plus the NUL,
    // which is 22. The row with higher bits matches the printed kind in its low 32 bits, so a
    // handler that shortened the kind to 32 bits would take it for a printed file.
    const Hostile table[] = {
        {"no NUL", kPrinted, noNul, static_cast<DWORD>(noNul.size())},
        {"a count that cuts the NUL off", kPrinted, shortCount + nul, static_cast<DWORD>(shortCount.size())},
        {"LF after the path", kPrinted, withLf + "\n" + nul, static_cast<DWORD>(withLf.size() + 2)},
        {"CR LF and a directive in a contact", kContact, "555-1\r\nFAXNUMBER: 999" + nul, 22},
        {"the printed kind with higher bits", (static_cast<ULONG_PTR>(1) << 32) | kPrinted, highBits + nul,
         static_cast<DWORD>(highBits.size() + 1)},
        {"an unknown kind", 7, good + nul, static_cast<DWORD>(good.size() + 1)},
        {"a count of zero", kPrinted, good + nul, 0},
        {"a huge record without NUL", kFile, huge, static_cast<DWORD>(huge.size())},
        {"a huge contact", kContact, huge + nul, static_cast<DWORD>(huge.size() + 1)},
        {"an over-long path", kPrinted, TempFolder() + std::string(300, 'p') + nul, static_cast<DWORD>(TempFolder().size() + 301)},
        {"a plain file record", kFile, asFile + nul, static_cast<DWORD>(asFile.size() + 1)},
        {"a printed file outside the temporary folder", kPrinted, outside + nul, static_cast<DWORD>(outside.size() + 1)},
        {"the one printed file of this run", kPrinted, good + nul, static_cast<DWORD>(good.size() + 1)},
    };
    for (const Hostile& h : table)
        EXPECT_TRUE(SendRecord(pane, h.kind, h.bytes, h.count)) << h.name << ": the client answers";
    ASSERT_TRUE(client.Running());
    ASSERT_TRUE(SendCommand(pane, kSendQueued)) << "the client still takes commands";
    EXPECT_TRUE(FileNames(world.queue, "*.MSG").empty()) << "nothing queued";
    // Printed files are deleted at the end of the client's run, so the client must have stopped
    // before the files are checked.
    client.Stop();

    EXPECT_FALSE(Exists(good)) << "the well-formed printed file is this run's to delete";
    for (const std::string& kept : {noNul, shortCount, withLf, highBits, asFile, outside})
        EXPECT_TRUE(Exists(kept)) << kept;
    // The files that had to survive are removed here. For the one already gone the call simply
    // fails.
    for (const std::string& path : {good, noNul, shortCount, withLf, highBits, asFile, outside})
        DeleteFileA(path.c_str());
}

}  // namespace
