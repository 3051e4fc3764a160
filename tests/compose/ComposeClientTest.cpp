// The composer of the real client under Wine, opened by the tray's command and driven from this
// process as a user would: Cancel writes nothing, and a second start hands its file to the open
// composer; the cover page's editor and the previews that cannot be made. (Send and its queued
// message: ComposeCorpus.cpp; a cover preview read back: CoverPreviewCorpus.cpp.)
#include <gtest/gtest.h>

#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/res/ids_compose.h"
#include "KVClient/res/resource.h"
#include "app/EditorWindow.h"
#include "cover/CoverFileBuilder.h"
#include "support/TestEnv.h"

using namespace clienttest;
using testenv::TempDir;

namespace {

class ComposeClient : public ::testing::Test {
protected:
    ComposeClient() : world(root.Path()) {
        world.WriteIni(world.pickup);
        world.Set("Personal", "BillingCode", "OWN-CODE");
    }
    // The cover folder (a Japanese name with a blank) named in the INI file, with these files:
    // empty drawings, or system cover pages by their ".cov" ending.
    std::string CoverFolder(const std::vector<std::string>& names) {
        const std::string folder = root.File(testenv::Cp932("\xE9\x80\x81\xE4\xBB\x98\xE7\x8A\xB6 covers")) + "\\";
        CreateDirectoryA(folder.c_str(), nullptr);
        for (const std::string& name : names)
            testenv::WriteFileBytes(folder + name, coverfile::Builder(name.ends_with(".cov") ? '5' : '4').Build());
        world.Set("Directories", "CoverPages", folder);
        return folder;
    }
    // The client's temporary folder, its own so the previews it leaves can be counted.
    std::string Temp() const { return root.File("temp") + "\\"; }
    void OpenComposer() {
        CreateDirectoryA(Temp().c_str(), nullptr);
        ASSERT_TRUE(client.Start(world, "", {"TEMP=" + Temp(), "TMP=" + Temp()}));
        ASSERT_NE(nullptr, client.WaitForPane());
        client.Command(kNewFax);
        ASSERT_TRUE(composer.Find(client.Pid()));
    }

    TempDir root;
    ClientWorld world;
    ClientProcess client;
    EditorWindow composer;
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
    EXPECT_EQ("OWN-CODE", world.Get("Personal", "BillingCode"));
    EXPECT_TRUE(client.Running()) << "AutoExit is off";
    // The tray's command opens a new composer afterwards.
    client.Command(kNewFax);
    EXPECT_TRUE(composer.Find(client.Pid()));
}

TEST_F(ComposeClient, ASecondStartHandsItsFileToTheOpenComposer) {
    world.Set("FaxParms", "SwitchToAttachTab", "Yes");
    const std::string document = root.File("handed over.pdf");
    testenv::WriteFileBytes(document, "%PDF-1.4 handed over");
    OpenComposer();
    HWND firstHost = composer.Host();

    ClientProcess second;
    ASSERT_TRUE(second.Start(world, "\"" + document + "\""));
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
    world.Set("FaxParms", "ClientSidePrint", "No");
    const std::string document = root.File("KVXlocked.pdf");
    testenv::WriteFileBytes(document, "%PDF-1.4 the only copy");
    OpenComposer();
    composer.SetText(IDC_FAX_NUMBER, "555-0100");
    ASSERT_TRUE(composer.Click(IDC_ADD_RECIPIENT));
    ASSERT_TRUE(composer.ShowPage(5, IDC_ATTACHMENT_PATH));
    composer.SetText(IDC_ATTACHMENT_PATH, document);
    ASSERT_TRUE(composer.Click(IDC_ATTACHMENT_ADD));
    ScopedKernelHandle held(CreateFileA(document.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    ASSERT_TRUE(composer.ClickLater(IDOK));

    // The user is told; nothing is queued.
    HWND box = WaitForDialog(client.Pid(), LoadResString(IDS_PROGRAM_ERROR));
    ASSERT_NE(nullptr, box);
    const std::string text = BoxText(box);
    EXPECT_NE(std::string::npos, text.find(document)) << "the box names the kept document: " << text;
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    held.Reset();
    ASSERT_TRUE(WaitUntil([&] { return !composer.Open(); }));
    EXPECT_TRUE(FileNames(world.queue, "*.MSG").empty());
    EXPECT_TRUE(FileNames(world.pickup, "*.MSG").empty());
    EXPECT_EQ("%PDF-1.4 the only copy", testenv::ReadFileBytes(document));
}

constexpr int kSlotCover = 2;

TEST_F(ComposeClient, TheCoverEditorWorksOnTheCoverFolderAndWhatItSavesIsListed) {
    const std::string folder = CoverFolder({"Generic.cpe"});
    ASSERT_TRUE(CopyFileA((testenv::BinaryDir() + "\\tests\\fakes\\PLACKWEN.exe").c_str(),
                          (world.program + "PLACKWEN.EXE").c_str(), FALSE));
    OpenComposer();
    ASSERT_TRUE(composer.ShowPage(kSlotCover, IDC_COVER_LIST));
    EXPECT_FALSE(composer.Click(IDC_COVER_EDIT)) << "the editor button waits for the specific choice";
    ASSERT_TRUE(composer.Click(IDC_SPECIFIC_COVER));
    // The click returns once the editor has ended and the list has been read again.
    ASSERT_TRUE(composer.Click(IDC_COVER_EDIT));
    EXPECT_EQ((std::vector<std::string>{"Edited.cpe", "Generic.cpe"}), composer.ListEntries(IDC_COVER_LIST));
    // Started once, from the program folder, with the folder as its one argument: quoted for the
    // blank, the trailing backslash doubled so it does not escape the quote.
    const std::string record = testenv::ReadFileBytes(world.program + "started.txt");
    EXPECT_EQ("PLACKWEN.EXE|\"" + world.program + "PLACKWEN.EXE\" \"" + folder + "\\\"\r\n", record);
}

TEST_F(ComposeClient, WithoutTheCoverEditorItsButtonStaysGreyed) {
    CoverFolder({"Generic.cpe"});
    OpenComposer();
    ASSERT_TRUE(composer.ShowPage(kSlotCover, IDC_COVER_LIST));
    ASSERT_TRUE(composer.Click(IDC_SPECIFIC_COVER));
    EXPECT_TRUE(IsWindowEnabled(composer.Control(IDC_COVER_PREVIEW))) << "the specific choice is made";
    EXPECT_FALSE(IsWindowEnabled(composer.Control(IDC_COVER_EDIT))) << "no editor beside the program";
}

TEST_F(ComposeClient, APreviewThatCannotBeMadeSaysWhyOrNothing) {
    const std::string folder = CoverFolder({"Generic.cpe", "Generic2.cov"});
    OpenComposer();
    ASSERT_TRUE(composer.ShowPage(kSlotCover, IDC_COVER_LIST));
    ASSERT_TRUE(composer.Click(IDC_SPECIFIC_COVER));
    HWND list = composer.Control(IDC_COVER_LIST);
    DWORD_PTR done = 0;

    // A system cover page needs the fax printer, which this machine does not have.
    SendMessageTimeoutA(list, LB_SETCURSEL, 1, 0, SMTO_NORMAL, 30000, &done);
    ASSERT_TRUE(composer.ClickLater(IDC_COVER_PREVIEW));
    HWND box = WaitForDialog(client.Pid(), LoadResString(IDS_PROGRAM_INFORMATION));
    ASSERT_NE(nullptr, box);
    std::string expected = LoadResString(IDS_COVER_NEEDS_FAX_PRINTER);  // one buffer: copied call by call
    expected += std::string("\r\n") + LoadResString(IDS_COVER_FAX_PRINTER_WHERE);
    expected += std::string("\r\n") + LoadResString(IDS_COVER_UAC_NOTE);
    EXPECT_EQ(expected, BoxText(box));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));

    // A listed file that has gone since: nothing at all.
    ASSERT_TRUE(DeleteFileA((folder + "Generic.cpe").c_str()));
    SendMessageTimeoutA(list, LB_SETCURSEL, 0, 0, SMTO_NORMAL, 30000, &done);
    ASSERT_TRUE(composer.Click(IDC_COVER_PREVIEW));
    Sleep(500);
    EXPECT_EQ(1u, DialogsOf(client.Pid()).size()) << "the composer alone";
    EXPECT_TRUE(FileNames(Temp(), "CVR*").empty()) << "no preview image was left behind";
}

// An empty file, one cut inside the signature (14 bytes) and one cut inside the header are damaged
// drawing cover pages: the box says the file cannot be read and names it, not the fax printer that
// system cover pages need.
TEST_F(ComposeClient, ADamagedDrawingCoverSaysItsFileCannotBeRead) {
    const std::string folder = CoverFolder({});
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"Empty.cpe", ""},
        {"Header.cpe", std::string("FAXCOVER-VER0\x01" "4") + std::string(5, '\0')},
        {"Short.cpe", "FAXCOVER-VER0\x01"},
    };
    for (const auto& f : files)
        ASSERT_TRUE(testenv::WriteFileBytes(folder + f.name, f.bytes));
    OpenComposer();
    ASSERT_TRUE(composer.ShowPage(kSlotCover, IDC_COVER_LIST));
    ASSERT_TRUE(composer.Click(IDC_SPECIFIC_COVER));
    ASSERT_EQ((std::vector<std::string>{"Empty.cpe", "Header.cpe", "Short.cpe"}), composer.ListEntries(IDC_COVER_LIST));
    // "次の送付状ファイルを読み取れません。ファイルが壊れているか、送付状ではありません。"
    const std::string unreadable = testenv::Cp932(
        "\xE6\xAC\xA1\xE3\x81\xAE\xE9\x80\x81\xE4\xBB\x98\xE7\x8A\xB6\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB"
        "\xE3\x82\x92\xE8\xAA\xAD\xE3\x81\xBF\xE5\x8F\x96\xE3\x82\x8C\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93\xE3\x80\x82"
        "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xE3\x81\x8C\xE5\xA3\x8A\xE3\x82\x8C\xE3\x81\xA6\xE3\x81\x84"
        "\xE3\x82\x8B\xE3\x81\x8B\xE3\x80\x81\xE9\x80\x81\xE4\xBB\x98\xE7\x8A\xB6\xE3\x81\xA7\xE3\x81\xAF\xE3\x81\x82"
        "\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93\xE3\x80\x82");
    HWND list = composer.Control(IDC_COVER_LIST);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(files[i].name);
        DWORD_PTR done = 0;
        SendMessageTimeoutA(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0, SMTO_NORMAL, 30000, &done);
        ASSERT_TRUE(composer.ClickLater(IDC_COVER_PREVIEW));
        HWND box = WaitForDialog(client.Pid(), LoadResString(IDS_PROGRAM_INFORMATION));
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(unreadable + "\r\n\r\n" + folder + files[i].name, BoxText(box));
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    }
    EXPECT_TRUE(FileNames(Temp(), "CVR*").empty()) << "no preview image was left behind";
    // The files are left as they were.
    for (const auto& f : files)
        EXPECT_EQ(f.bytes, testenv::ReadFileBytes(folder + f.name));
}

}  // namespace
