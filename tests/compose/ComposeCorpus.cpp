// A fax sent from the real client's composer under Wine: opened by the tray's command, filled
// and sent as a user would, queued and moved by the flush into the pickup folder; that message is
// kept in the build tree with the expectations that tests/messages/check_messages.py (Python's own
// MIME parser) verifies afterwards. Run by ctest before that check.
#include <gtest/gtest.h>

#include <algorithm>

#include "KVClient/foundation/MessageText.h"
#include "KVClient/res/ids_compose.h"
#include "KVClient/res/ids_contacts.h"
#include "app/EditorWindow.h"
#include "cover/CoverFileBuilder.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "support/TestWindow.h"
#include "support/UserLocale.h"

using namespace clienttest;
using testenv::ReadFileBytes;
using testenv::WriteFileBytes;

namespace {

constexpr int kSlotCover = 2;
constexpr int kSlotScheduler = 3;
constexpr int kSlotAttachments = 5;
constexpr int kSlotOptions = 6;

// The case's folder in the build tree, named after the test, with the documents it sends and the
// queue it keeps for the checker.
struct CaseFolders {
    std::string root, docs, kept;
};

CaseFolders MakeCaseFolders() {
    const std::string corpus = testenv::BinaryDir() + "\\compose-corpus";
    CreateDirectoryA(corpus.c_str(), nullptr);
    const std::string root = corpus + "\\" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const CaseFolders folders{root, root + "\\docs\\", root + "\\queue\\"};
    for (const std::string& folder : {folders.root, folders.docs, folders.kept})
        CreateDirectoryA(folder.c_str(), nullptr);
    return folders;
}

std::string Bytes(size_t n, unsigned seed) {
    std::string bytes(n, '\0');
    unsigned x = seed * 2654435761u + 7u;
    for (char& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<char>(x >> 16);
    }
    return bytes;
}

// One statement of the expectations with blanks inside a field kept apart from the separators.
std::string Field(std::string text) {
    for (char& c : text)
        if (c == ' ')
            c = '\x01';
    return text;
}

TEST(ComposeCorpus, TwoRecipientsAndTwoAttachmentsReachThePickupFolder) {
    const auto [root, docs, kept] = MakeCaseFolders();
    const std::string report = docs + "report.pdf";
    const std::string japanese = docs + testenv::Cp932("\xE8\xA6\x8B\xE7\xA9\x8D\xE6\x9B\xB8 1.txt");  // a Japanese name with a blank
    ASSERT_TRUE(WriteFileBytes(report, Bytes(70000, 1)));
    ASSERT_TRUE(WriteFileBytes(japanese, Bytes(1234, 2)));

    testenv::TempDir world_root;
    ClientWorld world(world_root.Path());
    world.WriteIni(world.pickup);
    world.Set("Personal", "RealName", "Taro Yamada");
    world.Set("Personal", "Email", "taro@example.com");
    world.Set("Personal", "BillingCode", "OWN-CODE");
    world.Set("FaxParms", "ClientSidePrint", "No");

    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    HWND pane = client.WaitForPane();
    ASSERT_NE(nullptr, pane);
    client.Command(kNewFax);
    EditorWindow composer;
    ASSERT_TRUE(composer.Find(client.Pid()));

    composer.SetText(IDC_FAX_NUMBER, "03-1234-5678");
    composer.SetText(IDC_RECIPIENT_NAME, "Hanako Sato");
    composer.SetText(IDC_RECIPIENT_COMPANY, "Acme");
    ASSERT_TRUE(composer.Click(IDC_ADD_RECIPIENT));
    composer.SetText(IDC_FAX_NUMBER, "555-0100");
    composer.SetText(IDC_RECIPIENT_NAME, "Second");
    composer.SetText(IDC_RECIPIENT_COMPANY, "");
    ASSERT_TRUE(composer.Click(IDC_ADD_RECIPIENT));
    EXPECT_EQ(2u, composer.ListEntries(IDC_RECIPIENT_LIST).size());
    composer.SetText(IDC_FAX_SUBJECT, "Quarterly report");
    composer.SetText(IDC_BILLING_CODE, "FAX-42");
    composer.SetText(IDC_FAX_COMMENTS, "first line\r\nsecond line");

    ASSERT_TRUE(composer.ShowPage(kSlotAttachments, IDC_ATTACHMENT_PATH));
    for (const std::string& path : {report, japanese}) {
        composer.SetText(IDC_ATTACHMENT_PATH, path);
        ASSERT_TRUE(composer.Click(IDC_ATTACHMENT_ADD)) << path;
    }
    EXPECT_EQ((std::vector<std::string>{report, japanese}), composer.ListEntries(IDC_ATTACHMENT_LIST));

    ASSERT_TRUE(composer.ShowPage(kSlotScheduler, IDC_SEND_AT));
    ASSERT_TRUE(composer.Click(IDC_SEND_AT));
    composer.SetText(IDC_SCHEDULE_DATE, "12/24/2026");
    composer.SetText(IDC_SCHEDULE_HOURS, "17");
    composer.SetText(IDC_SCHEDULE_MINUTES, "05");

    ASSERT_TRUE(composer.ShowPage(kSlotOptions, IDC_PRIORITY));
    composer.SetText(IDC_PRIORITY, "20");
    ASSERT_TRUE(composer.ClickLater(IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !composer.Open(); }, 60000)) << "Send closes the composer";
    for (const auto& [window, caption] : DialogsOf(client.Pid()))
        ADD_FAILURE() << "a box after Send: " << caption << ": " << BoxText(window);

    // The flush (the working window's own tick may have run it first) moves the queued message
    // unchanged into the pickup folder; that file is the one Python reads.
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    ASSERT_TRUE(WaitUntil([&] { return FileNames(world.pickup, "FXG*.MSG").size() == 1; }));
    EXPECT_TRUE(FileNames(world.queue, "FXG*").empty()) << "nothing left in the queue";
    const std::vector<std::string> delivered = FileNames(world.pickup, "FXG*.MSG");
    const std::string message = ReadFileBytes(world.pickup + delivered[0]);
    ASSERT_TRUE(WriteFileBytes(kept + delivered[0], message));
    // The fax's billing code served this fax only.
    EXPECT_EQ("OWN-CODE", world.Get("Personal", "BillingCode"));

    std::string expect = "message " + delivered[0] + "\n";
    expect += "header Subject: Quarterly report\n";
    expect += "header From: \"Taro Yamada\" <taro@example.com>\n";
    expect += "deliver Pellinor\n";
    expect += "part text/plain - inline -\n";
    for (const char* line :
         {"FAXNUMBER: 555-0100, \"Second\", \"\"", "CCNUMBER: 03-1234-5678, \"Hanako Sato\", \"Acme\"",
          "BILLINGCODE: FAX-42", "SCHEDULE: 12/24/2026 05:05 PM", "PRIORITY: 20", "FAXSUBJECT: Quarterly report",
          "COMMENTS: first line%esecond line"})
        expect += std::string("textline ") + line + "\n";
    expect += "part application/octet-stream report.pdf attachment " + Field(report) + "\n";
    expect += "part application/octet-stream " + Field(japanese.substr(docs.size())) + " attachment " +
              Field(japanese) + "\n";
    ASSERT_TRUE(WriteFileBytes(kept + "expect.txt", expect));
}

// Starts the world's client and opens its composer with the fax recipient 555-0100 and the document.
void OpenWithARecipientAndADocument(ClientProcess& client, EditorWindow& composer, const ClientWorld& world,
                                    const std::string& document) {
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(nullptr, client.WaitForPane());
    client.Command(kNewFax);
    ASSERT_TRUE(composer.Find(client.Pid()));
    composer.SetText(IDC_FAX_NUMBER, "555-0100");
    ASSERT_TRUE(composer.Click(IDC_ADD_RECIPIENT));
    ASSERT_TRUE(composer.ShowPage(kSlotAttachments, IDC_ATTACHMENT_PATH));
    composer.SetText(IDC_ATTACHMENT_PATH, document);
    ASSERT_TRUE(composer.Click(IDC_ATTACHMENT_ADD));
}

// Sends the composer's fax, flushes the queue into the pickup folder and keeps the one message
// delivered there in the folder kept, its name behind prefix; that name in keptName.
// The checker's lines for a kept message to the fax server, down to its directive part.
std::string ExpectedFaxText(const std::string& keptName) {
    return "message " + keptName + "\ndeliver Pellinor\npart text/plain - inline -\n";
}

void SendAndKeep(const ClientProcess& client, const EditorWindow& composer, const ClientWorld& world,
                 const std::string& kept, const std::string& prefix, std::string& keptName) {
    ASSERT_TRUE(composer.ClickLater(IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !composer.Open(); }, 60000)) << "Send closes the composer";
    for (const auto& [window, caption] : DialogsOf(client.Pid()))
        ADD_FAILURE() << "a box after Send: " << caption << ": " << BoxText(window);
    ASSERT_TRUE(SendCommand(client.Pane(), kSendQueued));
    ASSERT_TRUE(WaitUntil([&] { return FileNames(world.pickup, "FXG*.MSG").size() == 1; }));
    const std::string name = FileNames(world.pickup, "FXG*.MSG")[0];
    keptName = prefix + name;
    ASSERT_TRUE(WriteFileBytes(kept + keptName, ReadFileBytes(world.pickup + name)));
}

// The cover page and the send time chosen and chosen again with the real mouse: the fax carries
// the last choice of each and nothing of the earlier ones (no cover part, no schedule line).
TEST(ComposeCorpus, OptionsClickedAgainGoAsTheLastChoiceOnly) {
    const auto [root, docs, kept] = MakeCaseFolders();
    const std::string covers = root + "\\covers\\";
    CreateDirectoryA(covers.c_str(), nullptr);
    const std::string document = docs + "order.pdf";
    ASSERT_TRUE(WriteFileBytes(document, Bytes(3000, 3)));
    ASSERT_TRUE(WriteFileBytes(covers + "Generic.cpe", coverfile::Builder('4').Build()));

    testenv::TempDir world_root;
    ClientWorld world(world_root.Path());
    world.WriteIni(world.pickup);
    world.Set("Personal", "Email", "taro@example.com");
    world.Set("FaxParms", "ClientSidePrint", "No");
    world.Set("Directories", "CoverPages", covers);

    ClientProcess client;
    EditorWindow composer;
    OpenWithARecipientAndADocument(client, composer, world, document);
    if (HasFatalFailure())
        return;

    const auto click = [&](int id) {
        ASSERT_TRUE(testenv::ClickWindow(composer.Control(id)));
        ASSERT_TRUE(WaitUntil([&] { return composer.Checked(id); }, 5000)) << id;
    };
    ASSERT_TRUE(composer.ShowPage(kSlotCover, IDC_SPECIFIC_COVER));
    click(IDC_SPECIFIC_COVER);
    click(IDC_NO_COVER);
    ASSERT_TRUE(composer.ShowPage(kSlotScheduler, IDC_SEND_AT));
    click(IDC_SEND_AT);
    composer.SetText(IDC_SCHEDULE_DATE, "12/24/2026");
    composer.SetText(IDC_SCHEDULE_HOURS, "17");
    composer.SetText(IDC_SCHEDULE_MINUTES, "05");
    click(IDC_SEND_NOW);
    std::string delivered;
    SendAndKeep(client, composer, world, kept, "", delivered);
    if (HasFatalFailure())
        return;

    std::string expect = ExpectedFaxText(delivered);
    expect += "textline NOCOVERPAGE: TRUE\n";
    expect += "notextline SCHEDULE: 12/24/2026 05:05 PM\n";
    expect += "part application/octet-stream order.pdf attachment " + Field(document) + "\n";
    ASSERT_TRUE(WriteFileBytes(kept + "expect.txt", expect));
}

// What the user's hands do in a field of the composer: click into it, take out what it holds
// and type the text (none: the field is left empty).
void TypeInto(const EditorWindow& composer, int id, const std::string& text) {
    HWND field = composer.Control(id);
    ASSERT_TRUE(testenv::ClickWindow(field));
    ASSERT_TRUE(WaitUntil([&] { return testenv::FocusOfThreadOf(field) == field; }, 5000));
    ASSERT_TRUE(testenv::PressKeys("End shift+Home BackSpace"));
    if (!text.empty()) {
        ASSERT_TRUE(testenv::TypeText(text));
    }
    ASSERT_TRUE(WaitUntil([&] { return composer.Text(id) == text; }, 5000)) << text;
}

// Types the number into the fax number field and clicks Add; waits for the list to hold count entries.
void AddFaxNumber(const EditorWindow& composer, const std::string& number, size_t count) {
    TypeInto(composer, IDC_FAX_NUMBER, number);
    ASSERT_TRUE(testenv::ClickWindow(composer.Control(IDC_ADD_RECIPIENT)));
    ASSERT_TRUE(WaitUntil([&] { return composer.ListEntries(IDC_RECIPIENT_LIST).size() == count; }, 5000)) << number;
}

// A fax number the user typed into the recipients page and did not add is not silently dropped:
// Send says so, stays on the page with the keyboard in the field and queues nothing. A field the
// user has not touched since the page was filled at open, one that holds the number of an entry,
// and an emptied one send as before. All with the real mouse and keyboard.
TEST(ComposeCorpus, AFaxNumberTypedButNotAddedIsRefusedAndUntouchedMatchingOrEmptyFieldsSendAsBefore) {
    const auto [root, docs, kept] = MakeCaseFolders();
    enum class Hands { EmailOnly, RetypeAnEntrysNumber, EmptyTheField, TypeANewNumber };
    static const struct {
        const char* name;
        Hands hands;
        bool refused;
        std::vector<std::string> lines, notLines;
    } cases[] = {
        {"untouched", Hands::EmailOnly, false, {"EMAILTO: hanako@example.com"},
         {"FAXNUMBER: 555-0177, \"\", \"\"", "CCNUMBER: 555-0177, \"\", \"\""}},
        {"matching", Hands::RetypeAnEntrysNumber, false,
         {"FAXNUMBER: 555-0100, \"\", \"\"", "CCNUMBER: 03-1111-2222, \"\", \"\""}, {}},
        {"empty", Hands::EmptyTheField, false, {"FAXNUMBER: 03-1111-2222, \"\", \"\""},
         {"CCNUMBER: 03-1111-2222, \"\", \"\""}},
        {"typed-over", Hands::TypeANewNumber, true,
         {"FAXNUMBER: 555-0199, \"\", \"\"", "CCNUMBER: 03-1111-2222, \"\", \"\""}, {}},
    };
    std::string expect;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testenv::TempDir world_root;
        ClientWorld world(world_root.Path());
        world.WriteIni(world.pickup);
        world.Set("FaxParms", "ClientSidePrint", "No");
        world.Set("FaxParms", "LastFaxNumber", "555-0177");  // the page opens with it filled in
        ClientProcess client;
        ASSERT_TRUE(client.Start(world));
        ASSERT_NE(nullptr, client.WaitForPane());
        client.Command(kNewFax);
        EditorWindow composer;
        ASSERT_TRUE(composer.Find(client.Pid()));
        ASSERT_EQ("555-0177", composer.Text(IDC_FAX_NUMBER));
        HWND field = composer.Control(IDC_FAX_NUMBER);

        switch (c.hands) {
        case Hands::EmailOnly: {
            ASSERT_TRUE(testenv::ClickWindow(composer.Control(IDC_EMAIL_RECIPIENT)));
            HWND prompt = WaitForOtherDialog(client.Pid(), {composer.Host()});
            ASSERT_NE(nullptr, prompt);
            ASSERT_TRUE(testenv::TypeText("hanako@example.com"));
            ASSERT_TRUE(testenv::PressKeysOver(prompt, "Return"));
            ASSERT_TRUE(WaitUntil([&] { return composer.ListEntries(IDC_RECIPIENT_LIST).size() == 1; }, 5000));
            break;
        }
        case Hands::RetypeAnEntrysNumber:
            AddFaxNumber(composer, "03-1111-2222", 1);
            AddFaxNumber(composer, "555-0100", 2);
            TypeInto(composer, IDC_FAX_NUMBER, "03-1111-2222");
            break;
        case Hands::EmptyTheField:
            AddFaxNumber(composer, "03-1111-2222", 1);
            TypeInto(composer, IDC_FAX_NUMBER, "");
            break;
        case Hands::TypeANewNumber:
            AddFaxNumber(composer, "03-1111-2222", 1);
            TypeInto(composer, IDC_FAX_NUMBER, "555-0199");
            break;
        }
        if (HasFatalFailure())
            return;

        if (c.refused) {
            ASSERT_TRUE(testenv::ClickWindow(composer.Control(IDOK)));
            HWND box = WaitForOtherDialog(client.Pid(), {composer.Host()});
            ASSERT_NE(nullptr, box) << "Send says the number was not added";
            EXPECT_EQ(LoadResString(IDS_FAX_NUMBER_NOT_ADDED), BoxText(box));
            ASSERT_TRUE(testenv::PressKeysOver(box, "Return"));
            ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 5000));
            EXPECT_TRUE(composer.Open());
            EXPECT_EQ(field, composer.Control(IDC_FAX_NUMBER)) << "the recipients page is shown";
            EXPECT_TRUE(WaitUntil([&] { return testenv::FocusOfThreadOf(field) == field; }, 5000))
                << "the keyboard is in the fax number field";
            EXPECT_EQ("555-0199", composer.Text(IDC_FAX_NUMBER));
            EXPECT_TRUE(FileNames(world.queue, "*.MSG").empty());
            EXPECT_TRUE(FileNames(world.pickup, "*.MSG").empty());
            // The user adds it, and then the fax goes to both.
            ASSERT_TRUE(testenv::ClickWindow(composer.Control(IDC_ADD_RECIPIENT)));
            ASSERT_TRUE(WaitUntil([&] { return composer.ListEntries(IDC_RECIPIENT_LIST).size() == 2; }, 5000));
        }
        std::string keptName;
        SendAndKeep(client, composer, world, kept, std::string(c.name) + "-", keptName);
        if (HasFatalFailure())
            return;
        client.Stop();
        expect += ExpectedFaxText(keptName);
        for (const std::string& line : c.lines)
            expect += "textline " + line + "\n";
        for (const std::string& line : c.notLines)
            expect += "notextline " + line + "\n";
    }
    ASSERT_TRUE(WriteFileBytes(kept + "expect.txt", expect));
}

// Full-width text, which the tests' keyboard cannot type, put into a field as a user can: the
// field emptied with the keys, the text pasted with ctrl+v. utf8 is the text, the field then holds
// it in code page 932.
void PasteInto(const EditorWindow& composer, int id, const std::string& utf8) {
    HWND field = composer.Control(id);
    ASSERT_TRUE(testenv::ClickWindow(field));
    ASSERT_TRUE(WaitUntil([&] { return testenv::FocusOfThreadOf(field) == field; }, 5000));
    ASSERT_TRUE(testenv::PressKeys("End shift+Home BackSpace"));
    std::wstring wide(utf8.size() + 1, L'\0');
    wide.resize(static_cast<size_t>(
        MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), static_cast<int>(wide.size()))));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, wide.size() * sizeof(wchar_t));
    memcpy(GlobalLock(memory), wide.c_str(), wide.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    const bool put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    ASSERT_TRUE(put);
    ASSERT_TRUE(testenv::PressKeys("ctrl+v"));
    const std::string text = testenv::Cp932(utf8);
    ASSERT_TRUE(WaitUntil([&] { return composer.Text(id) == text; }, 5000)) << utf8;
}

// Opens a composer in the running client and adds 03-1111-2222 for Yamada with the real mouse and keys.
void OpenWithYamada(const ClientProcess& client, EditorWindow& composer) {
    client.Command(kNewFax);
    ASSERT_TRUE(composer.Find(client.Pid()));
    TypeInto(composer, IDC_RECIPIENT_NAME, "Yamada");
    AddFaxNumber(composer, "03-1111-2222", 1);
}

// Keeps the message of SendAndKeep and takes it out of the pickup folder, for the next fax.
void SendKeepAndClear(const ClientProcess& client, const EditorWindow& composer, const ClientWorld& world,
                      const std::string& kept, const std::string& prefix, std::string& keptName) {
    SendAndKeep(client, composer, world, kept, prefix, keptName);
    if (!keptName.empty())
        DeleteFileA((world.pickup + keptName.substr(prefix.size())).c_str());
}

// The number of an entry written another way in the fax number field (its digits the same, laid
// out with blanks, hyphens, dots or brackets, or in full-width characters) is that entry's: Send
// takes it without a refusal, and the fax goes to the machine once, as the entry says, with no
// copy for the typed writing. Before, Send refused it as not in the list, and Add as the refusal
// advised sent the fax to the same machine twice.
TEST(ComposeCorpus, AnEntrysNumberWrittenAnotherWayIsNotRefusedAndTheFaxGoesOnce) {
    const auto [root, docs, kept] = MakeCaseFolders();
    static const struct {
        const char* name;
        const char* writing;  // UTF-8
        bool pasted;
    } cases[] = {
        {"digits", "0311112222", false},
        {"blanks", "03 1111 2222", false},
        {"brackets", "(03) 1111-2222", false},
        {"dots", "03.1111.2222", false},
        {"blanks-around", " 03-1111-2222 ", false},
        {"full-width", "\xEF\xBC\x90\xEF\xBC\x93\xEF\xBC\x8D\xEF\xBC\x91\xEF\xBC\x91\xEF\xBC\x91\xEF\xBC\x91\xEF\xBC"
                       "\x8D\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92",
         true},
        // A Japanese keyboard gives the long-vowel mark for '-'; the blank is the full-width one.
        {"full-width-long-vowel", "\xEF\xBC\x90\xEF\xBC\x93\xE3\x83\xBC\xEF\xBC\x91\xEF\xBC\x91\xEF\xBC\x91\xEF\xBC"
                                  "\x91\xE3\x80\x80\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92",
         true},
    };
    testenv::TempDir world_root;
    ClientWorld world(world_root.Path());
    world.WriteIni(world.pickup);
    world.Set("FaxParms", "ClientSidePrint", "No");
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(nullptr, client.WaitForPane());
    std::string expect;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorWindow composer;
        OpenWithYamada(client, composer);
        if (c.pasted)
            PasteInto(composer, IDC_FAX_NUMBER, c.writing);
        else
            TypeInto(composer, IDC_FAX_NUMBER, c.writing);
        if (HasFatalFailure())
            return;
        std::string keptName;
        SendKeepAndClear(client, composer, world, kept, std::string(c.name) + "-", keptName);
        if (HasFatalFailure())
            return;
        expect += ExpectedFaxText(keptName);
        expect += "textline FAXNUMBER: 03-1111-2222, \"Yamada\", \"\"\n";
        expect += "linecount 1 FAXNUMBER:\n";
        expect += "linecount 0 CCNUMBER:\n";
    }
    ASSERT_TRUE(WriteFileBytes(kept + "expect.txt", expect));
}

// Add with a number the list already holds, written another way or typed with another name or
// company, adds no second entry: the user sees the listed one selected, with the keyboard back in
// the fax number field, and the fax goes to that machine once. Before, Add made a second entry and
// the fax went to one machine as FAXNUMBER and again as CCNUMBER. A number with the country code
// dials otherwise and is added (as before).
TEST(ComposeCorpus, AddOfAListedNumberSelectsItsEntryAndTheFaxGoesOnce) {
    const auto [root, docs, kept] = MakeCaseFolders();
    static const struct {
        const char* name;
        const char* writing;  // UTF-8
        bool pasted;
        const char* recipient;
        const char* company;
        bool added;
    } cases[] = {
        {"digits", "0311112222", false, "Yamada", "", false},
        {"other-name", "03-1111-2222", false, "Sato", "", false},
        {"other-company", "03 1111 2222", false, "Yamada", "Acme", false},
        // Full-width digits, the long-vowel mark for '-' and the full-width blank.
        {"full-width", "\xEF\xBC\x90\xEF\xBC\x93\xE3\x83\xBC\xEF\xBC\x91\xEF\xBC\x91\xEF\xBC\x91\xEF\xBC"
                       "\x91\xE3\x80\x80\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92",
         true, "Yamada", "", false},
        {"country-code", "+81-3-1111-2222", false, "Yamada", "", true},
    };
    const std::string listed = "03-1111-2222, \"Yamada\", \"\"";
    testenv::TempDir world_root;
    ClientWorld world(world_root.Path());
    world.WriteIni(world.pickup);
    world.Set("FaxParms", "ClientSidePrint", "No");
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(nullptr, client.WaitForPane());
    std::string expect;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorWindow composer;
        OpenWithYamada(client, composer);
        TypeInto(composer, IDC_RECIPIENT_NAME, c.recipient);
        TypeInto(composer, IDC_RECIPIENT_COMPANY, c.company);
        if (c.pasted)
            PasteInto(composer, IDC_FAX_NUMBER, c.writing);
        else
            TypeInto(composer, IDC_FAX_NUMBER, c.writing);
        if (HasFatalFailure())
            return;
        HWND list = composer.Control(IDC_RECIPIENT_LIST);
        HWND field = composer.Control(IDC_FAX_NUMBER);
        const auto selected = [&] { return SendMessageA(list, LB_GETSEL, 0, 0) > 0; };
        ASSERT_FALSE(selected());
        ASSERT_TRUE(testenv::ClickWindow(composer.Control(IDC_ADD_RECIPIENT)));
        if (c.added) {
            ASSERT_TRUE(WaitUntil([&] { return composer.ListEntries(IDC_RECIPIENT_LIST).size() == 2; }, 5000));
            std::vector<std::string> entries = composer.ListEntries(IDC_RECIPIENT_LIST);
            std::sort(entries.begin(), entries.end());
            EXPECT_EQ((std::vector<std::string>{"+81-3-1111-2222, \"Yamada\", \"\"", listed}), entries);
        } else {
            WaitUntil([&] {
                return composer.ListEntries(IDC_RECIPIENT_LIST).size() != 1 ||
                       (selected() && testenv::FocusOfThreadOf(field) == field);
            }, 5000);
            Settle(composer.Host());
            EXPECT_EQ(std::vector<std::string>{listed}, composer.ListEntries(IDC_RECIPIENT_LIST)) << "no second entry";
            EXPECT_TRUE(selected()) << "the listed entry is selected";
            EXPECT_EQ(field, testenv::FocusOfThreadOf(field)) << "the keyboard is back in the fax number field";
        }
        std::string keptName;
        SendKeepAndClear(client, composer, world, kept, std::string(c.name) + "-", keptName);
        if (HasFatalFailure())
            return;
        expect += ExpectedFaxText(keptName);
        expect += "linecount 1 FAXNUMBER:\n";
        if (c.added) {
            expect += "linecount 1 CCNUMBER:\n";
        } else {
            expect += "textline FAXNUMBER: " + listed + "\n";
            expect += "linecount 0 CCNUMBER:\n";
        }
    }
    ASSERT_TRUE(WriteFileBytes(kept + "expect.txt", expect));
}

// The e-mail prompt refuses an empty address with a box; after the box the keyboard is in the
// address field, whichever way OK was given (a click on it, Return in the field, its mnemonic), so
// the address typed next goes there and Return takes it. Before, after a click the keyboard was
// on OK: the typed text went nowhere and Return brought the box again.
TEST(ComposeCorpus, AfterTheEmptyAddressRefusalTheKeyboardIsInTheAddressField) {
    const auto [root, docs, kept] = MakeCaseFolders();
    enum class Ok { Click, Return, Mnemonic };
    static const struct {
        const char* name;
        Ok ok;
    } cases[] = {{"clicked", Ok::Click}, {"return", Ok::Return}, {"mnemonic", Ok::Mnemonic}};
    const std::string address = "hanako@example.com";
    testenv::TempDir world_root;
    ClientWorld world(world_root.Path());
    world.WriteIni(world.pickup);
    world.Set("FaxParms", "ClientSidePrint", "No");
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(nullptr, client.WaitForPane());
    std::string expect;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client.Command(kNewFax);
        EditorWindow composer;
        ASSERT_TRUE(composer.Find(client.Pid()));
        ASSERT_TRUE(testenv::ClickWindow(composer.Control(IDC_EMAIL_RECIPIENT)));
        HWND prompt = WaitForOtherDialog(client.Pid(), {composer.Host()});
        ASSERT_NE(nullptr, prompt);
        HWND field = GetDlgItem(prompt, IDC_INPUT_TEXT);
        ASSERT_TRUE(WaitUntil([&] { return testenv::FocusOfThreadOf(prompt) == field; }, 5000));
        switch (c.ok) {
        case Ok::Click:
            ASSERT_TRUE(testenv::ClickWindow(GetDlgItem(prompt, IDOK)));
            break;
        case Ok::Return:
            ASSERT_TRUE(testenv::PressKeysOver(prompt, "Return"));
            break;
        case Ok::Mnemonic:
            ASSERT_TRUE(testenv::PressKeysOver(prompt, "alt+o"));
            break;
        }
        HWND box = WaitForOtherDialog(client.Pid(), {composer.Host(), prompt}, 10000);
        ASSERT_NE(nullptr, box) << "the refusal";
        EXPECT_EQ(LoadResString(IDS_INPUT_VALUE_REQUIRED), BoxText(box));
        ASSERT_TRUE(testenv::PressKeysOver(box, "Return"));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 5000));
        Settle(prompt);
        EXPECT_EQ(field, testenv::FocusOfThreadOf(prompt)) << "the keyboard is in the address field";
        ASSERT_TRUE(testenv::TypeText(address));
        ASSERT_TRUE(WaitUntil([&] { return testenv::ItemText(prompt, IDC_INPUT_TEXT) == address; }, 5000))
            << "the typed address is in the field";
        ASSERT_TRUE(testenv::PressKeysOver(prompt, "Return"));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(prompt); }, 5000)) << "Return takes the address";
        EXPECT_EQ(std::vector<std::string>{"Email: " + address}, composer.ListEntries(IDC_RECIPIENT_LIST));
        std::string keptName;
        SendKeepAndClear(client, composer, world, kept, std::string(c.name) + "-", keptName);
        if (HasFatalFailure())
            return;
        expect += ExpectedFaxText(keptName);
        expect += "textline EMAILTO: " + address + "\n";
        expect += "linecount 0 FAXNUMBER:\n";
    }
    ASSERT_TRUE(WriteFileBytes(kept + "expect.txt", expect));
}

// With the list at the recipient limit Add is greyed, and a typed number that is no entry's gets
// a refusal that says the list is full and what the user can do instead: remove an entry, or
// empty the field to send to the list. Each way, done with the real mouse and keys, sends the fax
// to the one number the list then holds.
TEST(ComposeCorpus, AtTheRecipientLimitATypedNumberIsRefusedAsNotFittingAndEitherWayOutSends) {
    const auto [root, docs, kept] = MakeCaseFolders();
    enum class Way { EmptyTheField, RemoveAndAdd };
    static const struct {
        const char* name;
        Way way;
        const char* sentTo;
    } cases[] = {
        {"emptied", Way::EmptyTheField, "FAXNUMBER: 03-1111-2222, \"Yamada\", \"\""},
        {"removed-and-added", Way::RemoveAndAdd, "FAXNUMBER: 555-0199, \"Yamada\", \"\""},
    };
    // Words the refusal must hold: "最大数" (the limit) and "削除" (the Remove button's caption).
    const std::string limitWord = testenv::Cp932("\xE6\x9C\x80\xE5\xA4\xA7\xE6\x95\xB0");
    const std::string removeWord = testenv::Cp932("\xE5\x89\x8A\xE9\x99\xA4");
    // The box the client shows now, read and closed with Return as a user would.
    const auto answerBox = [](const ClientProcess& client, const EditorWindow& composer, std::string& text) {
        HWND box = WaitForOtherDialog(client.Pid(), {composer.Host()}, 10000);
        ASSERT_NE(nullptr, box);
        text = BoxText(box);
        ASSERT_TRUE(testenv::PressKeysOver(box, "Return"));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 5000));
    };
    std::string expect;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A client of its own: the limit box is shown once per client run while the list stays full.
        testenv::TempDir world_root;
        ClientWorld world(world_root.Path());
        world.WriteIni(world.pickup);
        world.Set("FaxParms", "ClientSidePrint", "No");
        world.Set("Limits", "MaxRcptsPerMessage", "1");
        ClientProcess client;
        ASSERT_TRUE(client.Start(world));
        ASSERT_NE(nullptr, client.WaitForPane());
        EditorWindow composer;
        client.Command(kNewFax);
        ASSERT_TRUE(composer.Find(client.Pid()));
        TypeInto(composer, IDC_RECIPIENT_NAME, "Yamada");
        TypeInto(composer, IDC_FAX_NUMBER, "03-1111-2222");
        ASSERT_TRUE(testenv::ClickWindow(composer.Control(IDC_ADD_RECIPIENT)));
        std::string text;
        answerBox(client, composer, text);
        ASSERT_EQ(LoadResString(IDS_RECIPIENT_LIMIT), text) << "the limit box";
        ASSERT_EQ(1u, composer.ListEntries(IDC_RECIPIENT_LIST).size());
        ASSERT_FALSE(IsWindowEnabled(composer.Control(IDC_ADD_RECIPIENT))) << "Add is greyed at the limit";

        TypeInto(composer, IDC_FAX_NUMBER, "555-0199");
        HWND field = composer.Control(IDC_FAX_NUMBER);
        ASSERT_TRUE(testenv::ClickWindow(composer.Control(IDOK)));
        answerBox(client, composer, text);
        EXPECT_NE(LoadResString(IDS_FAX_NUMBER_NOT_ADDED), text) << "not the advice to press the greyed Add";
        EXPECT_NE(std::string::npos, text.find(limitWord)) << "says the list is full: " << text;
        EXPECT_NE(std::string::npos, text.find(removeWord)) << "says to remove an entry: " << text;
        EXPECT_EQ(LoadResString(IDS_FAX_NUMBER_LIST_FULL), text);
        EXPECT_TRUE(composer.Open());
        EXPECT_TRUE(WaitUntil([&] { return testenv::FocusOfThreadOf(field) == field; }, 5000))
            << "the keyboard is in the fax number field";
        EXPECT_TRUE(FileNames(world.queue, "*.MSG").empty());
        EXPECT_TRUE(FileNames(world.pickup, "*.MSG").empty());

        switch (c.way) {
        case Way::EmptyTheField:
            TypeInto(composer, IDC_FAX_NUMBER, "");
            break;
        case Way::RemoveAndAdd: {
            // The entry clicked on its text in the list, then Remove, then Add.
            RECT list{};
            GetWindowRect(composer.Control(IDC_RECIPIENT_LIST), &list);
            ASSERT_TRUE(testenv::ClickAt(list.left + 30, list.top + 8));
            ASSERT_TRUE(testenv::ClickWindow(composer.Control(IDC_REMOVE_RECIPIENTS)));
            ASSERT_TRUE(WaitUntil([&] { return composer.ListEntries(IDC_RECIPIENT_LIST).empty(); }, 5000));
            ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(composer.Control(IDC_ADD_RECIPIENT)) != FALSE; }, 5000));
            ASSERT_TRUE(testenv::ClickWindow(composer.Control(IDC_ADD_RECIPIENT)));
            answerBox(client, composer, text);  // the list is at its limit again
            ASSERT_EQ(LoadResString(IDS_RECIPIENT_LIMIT), text);
            break;
        }
        }
        if (HasFatalFailure())
            return;
        std::string keptName;
        SendAndKeep(client, composer, world, kept, std::string(c.name) + "-", keptName);
        if (HasFatalFailure())
            return;
        client.Stop();
        expect += ExpectedFaxText(keptName);
        expect += std::string("textline ") + c.sentTo + "\n";
        expect += "linecount 1 FAXNUMBER:\n";
        expect += "linecount 0 CCNUMBER:\n";
    }
    ASSERT_TRUE(WriteFileBytes(kept + "expect.txt", expect));
}

// The schedule page in the user's time format: a specific time chosen, the date typed, the time
// fields left as the page opens them. In a 12-hour Japanese locale (whose PM text sorts before its
// AM text in the sorted list) the page shows the first hour and AM, and the fax goes at 01:00 AM,
// not twelve hours late; in a 24-hour locale the AM/PM list is hidden and hour 00 goes as 12:00 AM.
// The locale is the prefix's, read by every process: ctest runs this case alone.
TEST(ScheduleCorpus, AnUntouchedTimeGoesAsThePageShowsItInTwelveAndTwentyFourHourLocales) {
    const auto [root, docs, kept] = MakeCaseFolders();
    const std::string document = docs + "order.pdf";
    ASSERT_TRUE(WriteFileBytes(document, Bytes(2000, 4)));
    const std::string am = testenv::Cp932("\xE5\x8D\x88\xE5\x89\x8D");  // the Japanese AM and PM texts
    const std::string pm = testenv::Cp932("\xE5\x8D\x88\xE5\xBE\x8C");
    static const struct {
        const char* name;
        const char* timeFormat;
        const char* hour;
        bool ampmShown;
        const char* schedule;
        const char* notSchedule;
    } cases[] = {
        {"12-hour", "tt h:mm:ss", "01", true, "SCHEDULE: 12/24/2026 01:00 AM", "SCHEDULE: 12/24/2026 01:00 PM"},
        {"24-hour", "H:mm:ss", "00", false, "SCHEDULE: 12/24/2026 12:00 AM", "SCHEDULE: 12/24/2026 12:00 PM"},
    };
    std::string expect;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testenv::UserLocaleValues locale({{LOCALE_STIMEFORMAT, c.timeFormat}, {LOCALE_S1159, am}, {LOCALE_S2359, pm}});
        ASSERT_TRUE(locale.set);
        testenv::TempDir world_root;
        ClientWorld world(world_root.Path());
        world.WriteIni(world.pickup);
        world.Set("FaxParms", "ClientSidePrint", "No");
        ClientProcess client;
        EditorWindow composer;
        OpenWithARecipientAndADocument(client, composer, world, document);
        if (HasFatalFailure())
            return;

        ASSERT_TRUE(composer.ShowPage(kSlotScheduler, IDC_SEND_AT));
        ASSERT_TRUE(testenv::ClickWindow(composer.Control(IDC_SEND_AT)));
        ASSERT_TRUE(WaitUntil([&] { return composer.Checked(IDC_SEND_AT); }, 5000));
        composer.SetText(IDC_SCHEDULE_DATE, "12/24/2026");
        EXPECT_EQ(c.hour, composer.Text(IDC_SCHEDULE_HOURS));
        EXPECT_EQ("00", composer.Text(IDC_SCHEDULE_MINUTES));
        if (c.ampmShown)
            EXPECT_EQ(am, composer.Text(IDC_SCHEDULE_AMPM)) << "the page opens on AM";
        else
            EXPECT_EQ(nullptr, composer.Control(IDC_SCHEDULE_AMPM)) << "no AM/PM list in a 24-hour locale";
        // Both runs' messages side by side in the case's folder, each under a name of its own.
        std::string keptName;
        SendAndKeep(client, composer, world, kept, std::string(c.name) + "-", keptName);
        if (HasFatalFailure())
            return;
        client.Stop();

        expect += ExpectedFaxText(keptName);
        expect += std::string("textline ") + c.schedule + "\n";
        expect += std::string("notextline ") + c.notSchedule + "\n";
        expect += "part application/octet-stream order.pdf attachment " + Field(document) + "\n";
    }
    ASSERT_TRUE(WriteFileBytes(kept + "expect.txt", expect));
}

}  // namespace
