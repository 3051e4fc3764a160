// The real client under Wine driven with real mouse clicks and key presses (X events), as a user's
// hands meet it: what Enter, Esc and Tab do in its windows, where the keyboard focus is, which
// window is in front.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "KVClient/foundation/MessageText.h"
#include "KVClient/res/ids_compose.h"
#include "app/EditorWindow.h"
#include "broadcast/PrintingDoubles.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "support/TestWindow.h"

using namespace clienttest;
using testenv::TempDir;

namespace {

// Waits until the client's thread has handled what came before (a sent message runs after the
// handler that is running now has returned to its loop).
void Settle(HWND window) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result);
}

// ---- client-side printing ------------------------------------------------------------------

// A document the printing library refuses, with the conversion set: every way of ending the box
// (Enter, Esc, a click on its one button) keeps the composer open and sends nothing; the user can
// send again and meets the same box.
TEST(ClientSidePrinting, EveryWayOfEndingTheFailureBoxKeepsTheComposerAndSendsNothing) {
    TempDir root;
    ClientWorld world(root.Path());
    wizardtest::PrintingDoubles printing(world);
    ASSERT_TRUE(printing.placed);
    world.WriteIni(world.pickup);
    world.Set("FaxParms", "ClientSidePrint", "Yes");
    const std::string document = world.root + "\\letter.doc";
    ASSERT_TRUE(testenv::WriteFileBytes(document, "Dear reader"));
    ClientProcess client;
    ASSERT_TRUE(client.Start(world, "", printing.Environment(true)));
    ASSERT_NE(nullptr, client.WaitForPane());
    client.Command(kNewFax);
    EditorWindow composer;
    ASSERT_TRUE(composer.Find(client.Pid()));
    composer.SetText(IDC_FAX_NUMBER, "555-0100");
    ASSERT_TRUE(composer.Click(IDC_ADD_RECIPIENT));
    ASSERT_TRUE(composer.ShowPage(5, IDC_ATTACHMENT_PATH));
    composer.SetText(IDC_ATTACHMENT_PATH, document);
    ASSERT_TRUE(composer.Click(IDC_ATTACHMENT_ADD));
    const std::string errorHead = LoadResString(10201);

    const char* const ways[] = {"Return", "Escape", "click"};
    for (const std::string way : ways) {
        SCOPED_TRACE(way);
        HWND send = composer.Control(IDOK);
        ASSERT_NE(nullptr, send) << composer.Open();
        ASSERT_TRUE(testenv::ClickWindow(send)) << "Send";
        HWND box = wizardtest::WaitForPrintDialog(client.Pid());
        ASSERT_NE(nullptr, box);
        ASSERT_TRUE(WaitUntil([&] { return testenv::ItemText(box, wizardtest::kPrintStatus).starts_with(errorHead); }));
        ASSERT_EQ(box, testenv::ActiveOfThreadOf(box)) << "the box is in front";
        if (way == "click")
            ASSERT_TRUE(testenv::ClickWindow(GetDlgItem(box, IDCANCEL)));
        else
            ASSERT_TRUE(testenv::PressKeys(way));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
        Settle(composer.Host());
        EXPECT_TRUE(composer.Open()) << "the composer stays";
        EXPECT_EQ(std::vector<std::string>{document}, composer.ListEntries(IDC_ATTACHMENT_LIST));
        EXPECT_TRUE(FileNames(world.queue, "*.MSG").empty());
        EXPECT_TRUE(FileNames(world.pickup, "*.MSG").empty());
    }
    ASSERT_TRUE(composer.ClickLater(IDCANCEL));
    ASSERT_TRUE(WaitUntil([&] { return !composer.Open(); }));
    client.Stop();
    EXPECT_EQ("Dear reader", testenv::ReadFileBytes(document));
}

}  // namespace
