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
#include "scan/ScanTestSupport.h"
#include "support/TestEnv.h"

using namespace clienttest;
using testenv::ReadFileBytes;
using testenv::WriteFileBytes;

namespace {

constexpr UINT kScanAndFax = 929;
constexpr UINT kFilesReceived = 936;
constexpr ULONG_PTR kFileRecord = 0x12345678;
const char* const kOptionsCaption = "\xE3\x82\xB9\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xB3\xE3\x82\xAA\xE3\x83\x97"
                                    "\xE3\x82\xB7\xE3\x83\xA7\xE3\x83\xB3";

constexpr const char* kComposerCaption = "Pellinor SMTP Client v7.2.2";

// The composer seen from here: its host window found by caption, the shown page's controls by id.
struct Composer {
    HWND host = nullptr;
    bool Find(DWORD pid) {
        return WaitUntil(
            [&] {
                for (const auto& [window, text] : DialogsOf(pid))
                    if (text == kComposerCaption)
                        return (host = window) != nullptr;
                return false;
            },
            60000);
    }
    bool Open() const { return IsWindow(host) && IsWindowVisible(host); }
    HWND Control(int id) const {
        struct Search {
            int id;
            HWND found;
        } search{id, nullptr};
        EnumChildWindows(
            host,
            [](HWND child, LPARAM data) -> BOOL {
                auto* s = reinterpret_cast<Search*>(data);
                if (GetDlgCtrlID(child) == s->id && IsWindowVisible(child)) {
                    s->found = child;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    void SetText(int id, const std::string& text) const { SendMessageA(Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())); }
    // A click on an enabled button; handled when it returns (later: posted).
    bool Click(int id, bool later = false) const {
        HWND button = Control(id);
        if (!button || !IsWindowEnabled(button))
            return false;
        if (later)
            return PostMessageA(button, BM_CLICK, 0, 0) != 0;
        SendMessageA(button, BM_CLICK, 0, 0);
        return true;
    }
};

HWND DialogCaptioned(DWORD pid, const std::string& utf8Caption) {
    const std::string caption = testenv::Cp932(utf8Caption);
    for (const auto& [window, text] : DialogsOf(pid))
        if (text == caption)
            return window;
    return nullptr;
}

TEST(ScanFaxCorpus, AScannedFaxReachesThePickupFolderWithItsPagesAndTheHandedOverDocument) {
    const std::string corpus = testenv::BinaryDir() + "\\scan-fax-corpus\\";
    CreateDirectoryA(corpus.c_str(), nullptr);
    testenv::TempDir worldRoot;
    ClientWorld world(worldRoot.Path());
    const std::string library = testenv::BinaryDir() + "\\src\\KVClient\\IMGMAN32.dll";
    ASSERT_TRUE(CopyFileA(library.c_str(), (world.program + "IMGMAN32.dll").c_str(), FALSE));
    world.WriteIni(world.pickup);
    const std::string ini = world.Ini();
    WritePrivateProfileStringA("Personal", "Email", "taro@example.com", ini.c_str());
    WritePrivateProfileStringA("FaxParms", "ClientSidePrint", "No", ini.c_str());
    WritePrivateProfileStringA("FaxParms", "QuickScan", "No", ini.c_str());
    WritePrivateProfileStringA("FaxParms", "UseADF", "Yes", ini.c_str());
    const std::string document = corpus + "handed_over.pdf";  // kept for the check
    ASSERT_TRUE(WriteFileBytes(document, "%PDF-1.4 handed over during the scan"));

    testenv::TempDir sourceDir;
    scantest::SourceSetup source(sourceDir.Path(), {"Pages=2", "Image1=" + scantest::Fixture("page_bw.bmp"),
                                                    "Image2=" + scantest::Fixture("page_grey.bmp")});
    ClientProcess client;
    ASSERT_TRUE(client.Start(world.exe, world.appdata, "",
                             {"TOLVANE_TWAIN_SOURCE=" + sourceDir.Path() + "\\source.ini"}));
    HWND pane = client.WaitForPane();
    ASSERT_NE(nullptr, pane);
    PostMessageA(pane, WM_COMMAND, kScanAndFax, 0);

    HWND options = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (options = DialogCaptioned(client.Pid(), kOptionsCaption)) != nullptr; }, 60000));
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

    Composer composer;
    ASSERT_TRUE(composer.Find(client.Pid()));
    // The scan ends on the recipients page with a note that it finished.
    ASSERT_TRUE(WaitUntil([&] { return composer.Control(IDC_FAX_NUMBER) != nullptr; }, 60000));
    HWND finished = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (const auto& [window, text] : DialogsOf(client.Pid()))
            if (window != composer.host)
                return (finished = window) != nullptr;
        return false;
    }, 60000));
    PostMessageA(finished, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(finished); }));
    composer.SetText(IDC_FAX_NUMBER, "03-1234-5678");
    ASSERT_TRUE(composer.Click(IDC_ADD_RECIPIENT));
    ASSERT_TRUE(composer.Click(IDOK, true));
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
