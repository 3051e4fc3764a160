// Broadcasts driven through the wizard of the real client, from the tray command to the fax
// server's pickup folder: one plain, and two with the image's conversion set (a document printed
// through the printing doubles, and a fax-ready image that stays as chosen). Each run leaves the
// delivered message and the expected list file, image and cover (the list file written out by
// hand) in a folder of its own under the build tree's broadcast-corpus folder, where
// check_broadcast.py reads them with Python's own MIME parser. Run by ctest before that check.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "PrintingDoubles.h"
#include "WizardDriver.h"
#include "KVClient/foundation/PathText.h"
#include "app/ClientProcess.h"
#include "support/TestEnv.h"

using namespace clienttest;
using namespace wizardtest;
using testenv::ReadFileBytes;
using testenv::TempDir;
using testenv::WriteFileBytes;

namespace {

// The case's folder of the corpus, made afresh.
std::string CorpusFolder(const std::string& name) {
    // CreateDirectoryA makes only the last level of a path, so the parent comes first. Both
    // results are ignored, because a folder left by an earlier run serves as well.
    const std::string corpus = testenv::BinaryDir() + "\\broadcast-corpus\\";
    CreateDirectoryA(corpus.c_str(), nullptr);
    CreateDirectoryA((corpus + name).c_str(), nullptr);
    return corpus + name + "\\";
}

// The list file the runs below make, written out by hand; only the image differs.
std::string ExpectedList(const std::string& image) {
    // The text must match what both tests type into the wizard. The comments' CR LF is expected as
    // %e, and the blank line of the source file takes no recipient number. A double quote that
    // begins or ends a source line is expected twice: "Quoted", 555-0101 is listed with two quotes
    // before Quoted. Priority is 80 in both runs, in one because 101 is refused and in the other
    // because the field is left alone.
    return "[FaxParms]\r\n"
           "Image=" + image + "\r\n"
           "CoverPage=plain.cpe\r\n"
           "LastFaxSubject=Quarterly prices\r\n"
           "LastComments=Line one%eLine two\r\n"
           "SendersName=Ann Sender\r\n"
           "SendersEmail=ann@example.com\r\n"
           "Priority=80\r\n"
           "BillingCode=B-7\r\n"
           "[Recipients]\r\n"
           "CurrentIndex=1\r\n"
           "1=555-0100, \"Ann\", \"Acme\"\"\r\n"
           "2=\"\"Quoted\", 555-0101\r\n"
           "TotalRecipients=2\r\n";
}

// Several pages are first tried with their required field empty, to show that Next is refused, and
// then filled in. The expected values are tied to ExpectedList, so a changed subject, sender or
// billing code has to change there too.
TEST(BroadcastCorpus, AWizardRunReachesThePickupFolder) {
    const std::string corpus = CorpusFolder("plain");
    TempDir root;
    ClientWorld world(root.Path());
    const std::string covers = world.root + "\\covers\\";
    CreateDirectoryA(covers.c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(covers + "plain.cpe", "drawing cover bytes"));
    ASSERT_TRUE(WriteFileBytes(covers + "other.cov", "system cover bytes"));
    const std::string image = world.root + "\\doc image.tif";
    // The explicit length keeps the NUL after the star, where a plain C string would end. It
    // counts the 18 written bytes and the literal's own terminator, so the image also ends in a
    // NUL.
    const std::string imageBytes("II*\0fake image \x01\x02\xff", 19);
    ASSERT_TRUE(WriteFileBytes(image, imageBytes));
    const std::string source = world.root + "\\recipients.txt";
    // The empty line between the two recipients is deliberate: the sample on the source page and
    // the numbered recipients in the list must both pass over it.
    ASSERT_TRUE(WriteFileBytes(source, "555-0100, \"Ann\", \"Acme\"\r\n\r\n\"Quoted\", 555-0101\r\n"));
    CreateDirectoryA(world.queue.c_str(), nullptr);
    // The settings are in place before the client starts. They name the pickup folder that the
    // test watches and the cover folder that fills the wizard's list.
    ASSERT_TRUE(WriteFileBytes(world.Ini(), "[Domain]\r\nPellinorPath=" + world.pickup +
                                                "\r\n[Directories]\r\nCoverPages=" + covers + "\r\n"));

    ClientProcess client;
    ASSERT_TRUE(client.Start(world.exe, world.appdata));
    HWND pane = client.WaitForPane();
    ASSERT_NE(nullptr, pane);
    client.Command(kBroadcastWizard);
    WizardDriver wizard;
    ASSERT_TRUE(wizard.Find(client.Pid()));

    wizard.Press(PSBTN_NEXT);  // no source yet: the page stays
    ASSERT_NE(nullptr, wizard.WaitForPageWith(kPath));
    EXPECT_NE(nullptr, GetDlgItem(wizard.Page(), kOdbc)) << "still the source page";
    wizard.SetText(kPath, source);
    // Two of the three source lines are shown, as the blank one is left out.
    EXPECT_EQ("555-0100, \"Ann\", \"Acme\"\r\n\"Quoted\", 555-0101\r\n", wizard.Text(kSample));
    wizard.Press(PSBTN_NEXT);

    ASSERT_NE(nullptr, wizard.WaitForPageWith(kConvert));
    wizard.Press(PSBTN_NEXT);  // no image: the page stays
    EXPECT_NE(nullptr, GetDlgItem(wizard.Page(), kConvert));
    wizard.SetText(kPath, image);
    // With the conversion cleared the image goes out under the path typed here, which is why the
    // expected list below is built from that same path.
    wizard.SetCheck(kConvert, false);
    wizard.Press(PSBTN_NEXT);

    ASSERT_NE(nullptr, wizard.WaitForPageWith(kCoverList));
    HWND list = GetDlgItem(wizard.Page(), kCoverList);
    // Both kinds of cover file, .cpe and .cov, have to be in the list before an index into it
    // means anything.
    EXPECT_EQ(2, SendMessageA(list, LB_GETCOUNT, 0, 0));
    wizard.Press(PSBTN_NEXT);  // no cover chosen: the page stays
    EXPECT_NE(nullptr, GetDlgItem(wizard.Page(), kCoverList));
    wizard.Select(kCoverList, 1);  // sorted: other.cov, plain.cpe
    wizard.SetText(kSubject, "Quarterly prices");
    wizard.SetText(kComments, "Line one\r\nLine two");
    wizard.Press(PSBTN_NEXT);

    ASSERT_NE(nullptr, wizard.WaitForPageWith(kPriority));
    // These are the values the page offers by itself, so they are read before anything is typed.
    EXPECT_EQ("80", wizard.Text(kPriority));
    EXPECT_EQ("<Default>", wizard.Text(kBillingCode));
    wizard.SetText(kSenderName, "Ann Sender");
    wizard.SetText(kSenderEmail, "ann@example.com");
    wizard.SetText(kPriority, "101");
    wizard.SetText(kBillingCode, "B-7");
    // The page after this one is not recognised by a control of its own. A changed page handle is
    // the sign that the wizard has moved on, so the handle has to be taken before Next is pressed.
    HWND senderPage = wizard.Page();
    wizard.Press(PSBTN_NEXT);
    ASSERT_TRUE(WaitUntil([&] { return wizard.Page() != senderPage; }));
    // The refused priority does not hold the page back. It is replaced on leaving, so the
    // replacement can be seen only by coming back to the page.
    wizard.Press(PSBTN_BACK);
    ASSERT_NE(nullptr, wizard.WaitForPageWith(kPriority));
    EXPECT_EQ("80", wizard.Text(kPriority)) << "101 is out of range";
    wizard.Press(PSBTN_NEXT);
    ASSERT_TRUE(WaitUntil([&] { return wizard.Page() != senderPage; }));
    wizard.Press(PSBTN_FINISH);

    // The message may already have moved from the queue to the pickup folder when the poll looks,
    // so a file in either place counts as the broadcast having been made.
    ASSERT_TRUE(WaitUntil([&] { return FileNames(world.queue, "*.MSG").size() + FileNames(world.pickup, "*.MSG").size() > 0; }));
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    const bool delivered = WaitUntil([&] { return FileNames(world.pickup, "*.MSG").size() == 1; });
    // The names in both folders are gathered before the assertion, so that a failed delivery shows
    // where the files were left.
    std::string listing;
    for (const std::string& name : FileNames(world.queue))
        listing += " queue:" + name;
    for (const std::string& name : FileNames(world.pickup))
        listing += " pickup:" + name;
    ASSERT_TRUE(delivered) << listing;
    // The broadcast command is sent straight to the pane, without the wizard. The queue is then
    // sent once more before counting, so that a duplicate would have its chance to show up in the
    // pickup folder.
    constexpr UINT kSendBroadcast = 2019;
    ASSERT_TRUE(SendCommand(pane, kSendBroadcast)) << "a second request for the same broadcast";
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    EXPECT_EQ(1u, FileNames(world.pickup, "*.MSG").size()) << "the broadcast went once";
    // The client is stopped first, so the queue and the user's image are looked at when it can no
    // longer change them.
    client.Stop();
    EXPECT_TRUE(FileNames(world.queue, "*.MSG").empty());
    EXPECT_EQ(imageBytes, ReadFileBytes(image)) << "the user's image is not the client's to delete";

    // Calling front() on an empty vector is undefined, so this line depends on the delivery
    // assertion above having ended the test when no message arrived.
    const std::string message = ReadFileBytes(world.pickup + FileNames(world.pickup, "*.MSG").front());
    ASSERT_FALSE(message.empty());
    ASSERT_TRUE(WriteFileBytes(corpus + "message.eml", message));
    ASSERT_TRUE(WriteFileBytes(corpus + "expected_list.ini", ExpectedList(image)));
    ASSERT_TRUE(WriteFileBytes(corpus + "expected_plain.cpe", "drawing cover bytes"));
    ASSERT_TRUE(WriteFileBytes(corpus + "expected_doc image.tif", imageBytes));
}

// With the conversion set (as the page starts), a document the server cannot take is printed and
// the driver's document is sent in its place; a fax-ready image goes as chosen, with no printing
// program started. The user's file is kept either way; the produced one is the client's and goes
// when the client ends.
TEST(BroadcastCorpus, TheConvertedImageIsTheOneSent) {
    // The bytes are held as plain C strings and are written and compared as such, so a case must
    // not contain a NUL. The upper-case ending of scan.TIF shows that a fax-ready image is
    // recognised in that spelling too.
    static const struct {
        const char* corpus;
        const char* image;
        const char* bytes;
        bool printed;
    } cases[] = {
        {"converted", "letter.doc", "Dear reader, a word-processor document", true},
        {"faxready", "scan.TIF", "II*\x01 a fax-ready scan", false},
    };
    // Each case gets its own temporary folder, client and corpus folder, so nothing carries over
    // from one to the next. A failed ASSERT ends the whole test, and the remaining case is then
    // not run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.corpus);
        const std::string corpus = CorpusFolder(c.corpus);
        TempDir root;
        ClientWorld world(root.Path());
        PrintingDoubles printing(world);
        ASSERT_TRUE(printing.placed);
        const std::string covers = world.root + "\\covers\\";
        CreateDirectoryA(covers.c_str(), nullptr);
        ASSERT_TRUE(WriteFileBytes(covers + "plain.cpe", "drawing cover bytes"));
        const std::string image = world.root + "\\" + c.image;
        ASSERT_TRUE(WriteFileBytes(image, c.bytes));
        const std::string source = world.root + "\\recipients.txt";
        ASSERT_TRUE(WriteFileBytes(source, "555-0100, \"Ann\", \"Acme\"\r\n\"Quoted\", 555-0101\r\n"));
        CreateDirectoryA(world.queue.c_str(), nullptr);
        ASSERT_TRUE(WriteFileBytes(world.Ini(), "[Domain]\r\nPellinorPath=" + world.pickup +
                                                    "\r\n[Directories]\r\nCoverPages=" + covers + "\r\n"));
        // Printing makes the fax printer the default for a while. The earlier default has to be
        // noted before the client starts, to be compared after it has stopped.
        const std::string deviceBefore = DefaultDevice();

        ClientProcess client;
        ASSERT_TRUE(client.Start(world.exe, world.appdata, "", printing.Environment(false)));
        HWND pane = client.WaitForPane();
        ASSERT_NE(nullptr, pane);
        client.Command(kBroadcastWizard);
        WizardDriver wizard;
        ASSERT_TRUE(wizard.Find(client.Pid()));
        wizard.SetText(kPath, source);
        wizard.Press(PSBTN_NEXT);
        ASSERT_NE(nullptr, wizard.WaitForPageWith(kConvert));
        EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(wizard.Page(), kConvert)) << "set when the page starts";
        wizard.SetText(kPath, image);
        PostPress(wizard.Sheet(), PSBTN_NEXT);  // printing runs inside the page's check
        // Reaching the cover page means that the conversion is over, hence the limit of two
        // minutes.
        ASSERT_NE(nullptr, wizard.WaitForPageWith(kCoverList, 120000)) << printing.Record();

        // This is the path the broadcast has to name: the chosen image, unless printing puts the
        // produced document in its place.
        std::string sent = image;
        if (c.printed) {
            // The record's last line tells of the closing, so it is read only after the printing
            // program has ended.
            ASSERT_TRUE(printing.WaitForEnd()) << printing.Record();
            const std::string record = printing.Record();
            const size_t at = record.find("produced=");
            ASSERT_NE(std::string::npos, at) << record;
            // The 9 is the length of "produced=", and the path runs to the end of that line. If
            // the label is at 17 and the line ends at 34, the path starts at 26 and has 34 - 17 -
            // 9 = 8 characters, as in C:\a.TIF.
            sent = record.substr(at + 9, record.find('\n', at) - at - 9);
            // The path just read is put back into the expected text, so this comparison fixes the
            // other lines and their order, and the path itself is checked by the steps that
            // follow.
            EXPECT_EQ(std::string("device=") + kFaxPrinterDevice + "\nevent=1\nproduced=" + sent +
                          "\nhanded=0\nclosed=1\n",
                      record)
                << "the fax printer was the default, the client took the document and closed the program";
            EXPECT_EQ(".TIF", sent.substr(sent.size() - 4));
        }
        // Back on the image page the edit holds what will be sent; going on prints nothing again.
        wizard.Press(PSBTN_BACK);
        ASSERT_NE(nullptr, wizard.WaitForPageWith(kConvert));
        EXPECT_EQ(sent, wizard.Text(kPath));
        wizard.Press(PSBTN_NEXT);
        ASSERT_NE(nullptr, wizard.WaitForPageWith(kCoverList));
        // This cover folder holds plain.cpe alone, so its index is 0 here and not 1.
        wizard.Select(kCoverList, 0);
        wizard.SetText(kSubject, "Quarterly prices");
        wizard.SetText(kComments, "Line one\r\nLine two");
        wizard.Press(PSBTN_NEXT);
        ASSERT_NE(nullptr, wizard.WaitForPageWith(kPriority));
        // The priority is not touched, as the page's own 80 is what ExpectedList names.
        wizard.SetText(kSenderName, "Ann Sender");
        wizard.SetText(kSenderEmail, "ann@example.com");
        wizard.SetText(kBillingCode, "B-7");
        HWND senderPage = wizard.Page();
        wizard.Press(PSBTN_NEXT);
        ASSERT_TRUE(WaitUntil([&] { return wizard.Page() != senderPage; }));
        wizard.Press(PSBTN_FINISH);

        ASSERT_TRUE(WaitUntil([&] { return FileNames(world.queue, "*.MSG").size() + FileNames(world.pickup, "*.MSG").size() > 0; }));
        ASSERT_TRUE(SendCommand(pane, kSendQueued));
        ASSERT_TRUE(WaitUntil([&] { return FileNames(world.pickup, "*.MSG").size() == 1; }));
        client.Stop();
        if (!c.printed) {
            EXPECT_EQ("", printing.Record()) << "no printing program ran";
        }
        // The first and the last match are the same when there is one record. They are also the
        // same when there is none, since both searches then give npos, so the line holds for the
        // fax-ready case too.
        EXPECT_EQ(printing.Record().find("device="), printing.Record().rfind("device=")) << "printed once";
        EXPECT_EQ(deviceBefore, DefaultDevice()) << "the default printer is back";
        EXPECT_EQ(c.bytes, ReadFileBytes(image)) << "the user's file is kept";
        if (c.printed) {
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(sent.c_str())) << "the produced document went";
        }

        const std::string message = ReadFileBytes(world.pickup + FileNames(world.pickup, "*.MSG").front());
        ASSERT_FALSE(message.empty());
        ASSERT_TRUE(WriteFileBytes(corpus + "message.eml", message));
        // The list must name the file that was really sent, which for the printed case is the
        // produced document and not letter.doc.
        ASSERT_TRUE(WriteFileBytes(corpus + "expected_list.ini", ExpectedList(sent)));
        ASSERT_TRUE(WriteFileBytes(corpus + "expected_plain.cpe", "drawing cover bytes"));
        // The produced document is gone by now, so its expected content is given as a literal and
        // not read back from the disk.
        ASSERT_TRUE(WriteFileBytes(corpus + "expected_" + FileNamePart(sent), c.printed ? "II*" : c.bytes));
    }
}

}  // namespace
