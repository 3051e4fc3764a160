// Scan and fax in the real client under Wine, through the real TWAIN path: the tray's command
// opens the composer on its scanning page, which scans at once (the options dialog answered with
// the feeder preset). A document handed over by another process while the options dialog is up
// must stay an attachment, not be taken for a scanned page. The fax is sent and flushed into the
// pickup folder; the message is kept in the build tree with its expectations for
// check_scan_fax.py (Python's email parser, tiffinfo and PIL), which runs natively afterwards.
#include <gtest/gtest.h>

#include <algorithm>

#include "KVClient/res/ids_compose.h"
#include "app/ClientProcess.h"
#include "app/EditorWindow.h"
#include "scan/ScanTestSupport.h"
#include "support/TestEnv.h"

using namespace clienttest;
using testenv::ReadFileBytes;
using testenv::WriteFileBytes;

namespace {

TEST(ScanFaxCorpus, AScannedFaxReachesThePickupFolderWithItsPagesAndTheHandedOverDocument) {
    const std::string corpus = testenv::BinaryDir() + "\\scan-fax-corpus\\";
    CreateDirectoryA(corpus.c_str(), nullptr);
    testenv::TempDir worldRoot;
    ClientWorld world(worldRoot.Path());
    ASSERT_TRUE(world.InstallBuilt(imagelib::kFileName));
    world.WriteIni(world.pickup);
    world.Set("Personal", "Email", "taro@example.com");
    world.Set("FaxParms", "ClientSidePrint", "No");
    world.Set("FaxParms", "QuickScan", "No");
    world.Set("FaxParms", "UseADF", "Yes");
    const std::string document = corpus + "handed_over.pdf";  // kept for the check
    ASSERT_TRUE(WriteFileBytes(document, "%PDF-1.4 handed over during the scan"));

    testenv::TempDir sourceDir;
    scantest::SourceSetup source(sourceDir.Path(), {"Pages=2", "Image1=" + scantest::Fixture("page_bw.bmp"),
                                                    "Image2=" + scantest::Fixture("page_grey.bmp")});
    ClientProcess client;
    ASSERT_TRUE(client.Start(world, "", {source.Environment()}));
    HWND pane = client.WaitForPane();
    ASSERT_NE(nullptr, pane);
    PostMessageA(pane, WM_COMMAND, kScanAndFax, 0);

    HWND options = WaitForDialog(client.Pid(), testenv::Cp932(scantest::kOptionsCaption), 60000);
    ASSERT_NE(nullptr, options);
    // Another process hands a document over while the scan waits for its options.
    COPYDATASTRUCT record{kFileRecord, static_cast<DWORD>(document.size() + 1), const_cast<char*>(document.c_str())};
    DWORD_PTR answer = 0;
    ASSERT_NE(0, SendMessageTimeoutA(pane, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record), SMTO_NORMAL, 60000, &answer));
    PostMessageA(pane, WM_COMMAND, kFilesReceived, 0);
    ASSERT_TRUE(WaitUntil([&] {
        DWORD_PTR ignored = 0;  // the hand-over's commands are handled inside the dialog's loop
        return SendMessageTimeoutA(pane, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &ignored) != 0;
    }));
    PostMessageA(options, WM_COMMAND, IDOK, 0);

    EditorWindow composer;
    ASSERT_TRUE(composer.Find(client.Pid()));
    // The scan ends on the recipients page with a note that it finished.
    ASSERT_TRUE(WaitUntil([&] { return composer.Control(IDC_FAX_NUMBER) != nullptr; }, 60000));
    HWND finished = WaitForOtherDialog(client.Pid(), {composer.Host()}, 60000);
    ASSERT_NE(nullptr, finished);
    PostMessageA(finished, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(finished); }));
    // It opened on the scanning page; the tree follows to the recipients page.
    EXPECT_EQ(1, composer.CaretNode());
    composer.SetText(IDC_FAX_NUMBER, "03-1234-5678");
    ASSERT_TRUE(composer.Click(IDC_ADD_RECIPIENT));
    ASSERT_TRUE(composer.ClickLater(IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !composer.Open(); }, 60000)) << "Send closes the composer";
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    const std::vector<std::string> delivered = FileNames(world.pickup, "FXG*.MSG");
    ASSERT_EQ(1u, delivered.size());
    ASSERT_TRUE(WriteFileBytes(corpus + "fax.msg", ReadFileBytes(world.pickup + delivered[0])));
    // In part order: the scan image (first page), then the attachments: the handed-over document
    // and the second page.
    std::string expect;
    expect += "tiff " + scantest::Fixture("page_bw.bmp") + " g4\n";
    expect += "file handed_over.pdf " + document + "\n";
    expect += "tiff " + scantest::Fixture("page_grey.bmp") + " none\n";
    ASSERT_TRUE(WriteFileBytes(corpus + "expect.txt", expect));
    const auto log = source.Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "enable ui=1"), 1);
    client.Stop();
}

}  // namespace
