// The composer of the real client under Wine, opened by the tray's command and driven from this
// process as a user would: Cancel writes nothing, and a second start hands its file to the open
// composer. (Send and its queued message: ComposeCorpus.cpp.)
#include <gtest/gtest.h>

#include "ComposerWindow.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/res/resource.h"
#include "support/TestEnv.h"

using namespace clienttest;
using namespace composetest;
using testenv::TempDir;

namespace {

class ComposeClient : public ::testing::Test {
protected:
    ComposeClient() : world(root.Path()) {
        world.WriteIni(world.pickup);
        Put("Personal", "BillingCode", "OWN-CODE");
    }
    void Put(const char* section, const char* key, const char* value) {
        WritePrivateProfileStringA(section, key, value, world.Ini().c_str());
    }
    std::string Ini(const char* section, const char* key) {
        char value[512];
        GetPrivateProfileStringA(section, key, "<missing>", value, sizeof value, world.Ini().c_str());
        return value;
    }
    void OpenComposer() {
        ASSERT_TRUE(client.Start(world.exe, world.appdata));
        ASSERT_NE(nullptr, client.WaitForPane());
        client.Command(kNewFax);
        ASSERT_TRUE(composer.Find(client.Pid()));
    }

    TempDir root;
    ClientWorld world;
    ClientProcess client;
    ComposerWindow composer;
};

TEST_F(ComposeClient, CancelWritesNothing) {
    OpenComposer();
    composer.SetText(IDC_FAX_NUMBER, "555-0100");
    ASSERT_TRUE(composer.Click(IDC_ADD_RECIPIENT));
    composer.SetText(IDC_BILLING_CODE, "CHANGED");
    ASSERT_TRUE(composer.ClickLater(IDCANCEL));
    ASSERT_TRUE(WaitUntil([&] { return !composer.Open(); }));
    EXPECT_TRUE(FileNames(world.queue, "*.MSG").empty());
    EXPECT_TRUE(FileNames(world.pickup, "*.MSG").empty());
    EXPECT_EQ("OWN-CODE", Ini("Personal", "BillingCode"));
    EXPECT_TRUE(client.Running()) << "AutoExit is off";
    // The tray's command opens a new composer afterwards.
    client.Command(kNewFax);
    EXPECT_TRUE(composer.Find(client.Pid()));
}

TEST_F(ComposeClient, ASecondStartHandsItsFileToTheOpenComposer) {
    Put("FaxParms", "SwitchToAttachTab", "Yes");
    const std::string document = root.File("handed over.pdf");
    testenv::WriteFileBytes(document, "%PDF-1.4 handed over");
    OpenComposer();
    HWND firstHost = composer.Host();

    ClientProcess second;
    ASSERT_TRUE(second.Start(world.exe, world.appdata, "\"" + document + "\""));
    DWORD code = 99;
    ASSERT_TRUE(second.WaitExit(60000, &code)) << "the second start hands over and ends";
    EXPECT_EQ(0u, code);

    // The same composer, now on its attachments page with the file listed.
    ASSERT_TRUE(WaitUntil([&] { return composer.Control(IDC_ATTACHMENT_LIST) != nullptr; }));
    EXPECT_EQ(firstHost, composer.Host());
    EXPECT_TRUE(WaitUntil([&] { return composer.ListEntries(IDC_ATTACHMENT_LIST) == std::vector<std::string>{document}; }));
    EXPECT_EQ(1u, DialogsOf(client.Pid()).size()) << "no second composer";
}

TEST_F(ComposeClient, AFaxThatCannotBeQueuedIsReportedAndLosesNoDocument) {
    // The attached document is held open without sharing: the message cannot be written. (Sent as
    // it is: this case is about the builder, not client-side printing.)
    Put("FaxParms", "ClientSidePrint", "No");
    const std::string document = root.File("KVXlocked.pdf");
    testenv::WriteFileBytes(document, "%PDF-1.4 the only copy");
    OpenComposer();
    composer.SetText(IDC_FAX_NUMBER, "555-0100");
    ASSERT_TRUE(composer.Click(IDC_ADD_RECIPIENT));
    ASSERT_TRUE(composer.ShowPage(5, IDC_ATTACHMENT_PATH));
    composer.SetText(IDC_ATTACHMENT_PATH, document);
    ASSERT_TRUE(composer.Click(IDC_ATTACHMENT_ADD));
    HANDLE held = CreateFileA(document.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    ASSERT_TRUE(composer.ClickLater(IDOK));

    // The user is told; nothing is queued.
    const std::string caption = LoadResString(IDS_PROGRAM_ERROR);
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (const auto& [window, text] : DialogsOf(client.Pid()))
            if (text == caption)
                box = window;
        return box != nullptr;
    }));
    char text[1024] = "";
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    EXPECT_NE(std::string::npos, std::string(text).find(document)) << "the box names the kept document: " << text;
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    CloseHandle(held);
    ASSERT_TRUE(WaitUntil([&] { return !composer.Open(); }));
    EXPECT_TRUE(FileNames(world.queue, "*.MSG").empty());
    EXPECT_TRUE(FileNames(world.pickup, "*.MSG").empty());
    EXPECT_EQ("%PDF-1.4 the only copy", testenv::ReadFileBytes(document));
}

}  // namespace
