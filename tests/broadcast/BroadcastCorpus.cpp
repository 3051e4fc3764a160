// A broadcast driven through the wizard of the real client, from the tray command to the fax
// server's pickup folder. The delivered message and the expected list file, image and cover (the
// list file written out by hand) are left in the build tree's broadcast-corpus folder, where
// check_broadcast.py reads them with Python's own MIME parser. Run by ctest before that check.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "WizardDriver.h"
#include "app/ClientProcess.h"
#include "support/TestEnv.h"

using namespace clienttest;
using namespace wizardtest;
using testenv::ReadFileBytes;
using testenv::TempDir;
using testenv::WriteFileBytes;

namespace {

TEST(BroadcastCorpus, AWizardRunReachesThePickupFolder) {
    const std::string corpus = testenv::BinaryDir() + "\\broadcast-corpus\\";
    CreateDirectoryA(corpus.c_str(), nullptr);
    TempDir root;
    ClientWorld world(root.Path());
    const std::string covers = world.root + "\\covers\\";
    CreateDirectoryA(covers.c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(covers + "plain.cpe", "drawing cover bytes"));
    ASSERT_TRUE(WriteFileBytes(covers + "other.cov", "system cover bytes"));
    const std::string image = world.root + "\\doc image.tif";
    const std::string imageBytes("II*\0fake image \x01\x02\xff", 19);
    ASSERT_TRUE(WriteFileBytes(image, imageBytes));
    const std::string source = world.root + "\\recipients.txt";
    ASSERT_TRUE(WriteFileBytes(source, "555-0100, \"Ann\", \"Acme\"\r\n\r\n\"Quoted\", 555-0101\r\n"));
    CreateDirectoryA(world.queue.c_str(), nullptr);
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
    EXPECT_EQ("555-0100, \"Ann\", \"Acme\"\r\n\"Quoted\", 555-0101\r\n", wizard.Text(kSample));
    wizard.Press(PSBTN_NEXT);

    ASSERT_NE(nullptr, wizard.WaitForPageWith(kConvert));
    wizard.Press(PSBTN_NEXT);  // no image: the page stays
    EXPECT_NE(nullptr, GetDlgItem(wizard.Page(), kConvert));
    wizard.SetText(kPath, image);
    wizard.SetCheck(kConvert, false);
    wizard.Press(PSBTN_NEXT);

    ASSERT_NE(nullptr, wizard.WaitForPageWith(kCoverList));
    HWND list = GetDlgItem(wizard.Page(), kCoverList);
    EXPECT_EQ(2, SendMessageA(list, LB_GETCOUNT, 0, 0));
    wizard.Press(PSBTN_NEXT);  // no cover chosen: the page stays
    EXPECT_NE(nullptr, GetDlgItem(wizard.Page(), kCoverList));
    wizard.Select(kCoverList, 1);  // sorted: other.cov, plain.cpe
    wizard.SetText(kSubject, "Quarterly prices");
    wizard.SetText(kComments, "Line one\r\nLine two");
    wizard.Press(PSBTN_NEXT);

    ASSERT_NE(nullptr, wizard.WaitForPageWith(kPriority));
    EXPECT_EQ("80", wizard.Text(kPriority));
    EXPECT_EQ("<Default>", wizard.Text(kBillingCode));
    wizard.SetText(kSenderName, "Ann Sender");
    wizard.SetText(kSenderEmail, "ann@example.com");
    wizard.SetText(kPriority, "101");
    wizard.SetText(kBillingCode, "B-7");
    HWND senderPage = wizard.Page();
    wizard.Press(PSBTN_NEXT);
    ASSERT_TRUE(WaitUntil([&] { return wizard.Page() != senderPage; }));
    wizard.Press(PSBTN_BACK);
    ASSERT_NE(nullptr, wizard.WaitForPageWith(kPriority));
    EXPECT_EQ("80", wizard.Text(kPriority)) << "101 is out of range";
    wizard.Press(PSBTN_NEXT);
    ASSERT_TRUE(WaitUntil([&] { return wizard.Page() != senderPage; }));
    wizard.Press(PSBTN_FINISH);

    ASSERT_TRUE(WaitUntil([&] { return FileNames(world.queue, "*.MSG").size() + FileNames(world.pickup, "*.MSG").size() > 0; }));
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    const bool delivered = WaitUntil([&] { return FileNames(world.pickup, "*.MSG").size() == 1; });
    std::string listing;
    for (const std::string& name : FileNames(world.queue))
        listing += " queue:" + name;
    for (const std::string& name : FileNames(world.pickup))
        listing += " pickup:" + name;
    ASSERT_TRUE(delivered) << listing;
    client.Stop();
    EXPECT_TRUE(FileNames(world.queue, "*.MSG").empty());
    EXPECT_EQ(imageBytes, ReadFileBytes(image)) << "the user's image is not the client's to delete";

    const std::string message = ReadFileBytes(world.pickup + FileNames(world.pickup, "*.MSG").front());
    ASSERT_FALSE(message.empty());
    ASSERT_TRUE(WriteFileBytes(corpus + "message.eml", message));
    ASSERT_TRUE(WriteFileBytes(corpus + "expected_list.ini",
                               "[FaxParms]\r\n"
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
                               "TotalRecipients=2\r\n"));
    ASSERT_TRUE(WriteFileBytes(corpus + "expected_plain.cpe", "drawing cover bytes"));
    ASSERT_TRUE(WriteFileBytes(corpus + "expected_doc image.tif", imageBytes));
}

}  // namespace
