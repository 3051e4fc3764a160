// The delivery-failure notice of the real client while its SMTP run goes on failing, worked with
// real clicks and keys: the settings editor and the cancel question opened from the first notice
// stay with the user when later faxes of the same run fail.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "KVClient/foundation/MessageText.h"
#include "app/ClientProcess.h"
#include "app/EditorWindow.h"
#include "smtp/Peer.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"

using namespace clienttest;
using testenv::TempDir;

namespace {

// The notice's buttons and file field, as other processes see them.
constexpr int kNoticeCancelFax = 1282, kNoticeProperties = 1281, kNoticeFile = 1283;
constexpr int kServerNode = 2, kServerField = 4002;
constexpr UINT kCancelFaxQuestion = 8022;

// A recipient that the "rcpt550" server refuses only when the test lets it: the server says when
// it holds the recipient, and answers once released.
class HeldRecipient {
public:
    explicit HeldRecipient(const std::string& prefix) : address_(peer::UniqueAddress(prefix)) {
        local_ = address_.substr(0, address_.find('@'));
    }
    ~HeldRecipient() { Release(); }
    HeldRecipient(const HeldRecipient&) = delete;
    HeldRecipient& operator=(const HeldRecipient&) = delete;

    const std::string& Address() const { return address_; }
    // True once the client's RCPT for it has reached the server.
    bool WaitHeld() const {
        const std::string held = peer::Dir() + "\\" + local_ + ".held";
        return WaitUntil([&] { return GetFileAttributesA(held.c_str()) != INVALID_FILE_ATTRIBUTES; }, 60000);
    }
    void Release() {
        if (!released_)
            released_ = testenv::WriteFileBytes(peer::Dir() + "\\" + local_ + ".go", "");
    }

private:
    std::string address_, local_;
    bool released_ = false;
};

// The notices the process shows now.
std::vector<HWND> NoticesOf(DWORD pid) {
    std::vector<HWND> notices;
    for (const auto& [window, caption] : DialogsOf(pid))
        if (GetDlgItem(window, kNoticeFile))
            notices.push_back(window);
    return notices;
}

// True once the process shows one notice and it names the file.
bool WaitForOneNoticeOf(DWORD pid, const std::string& file) {
    return WaitUntil([&] {
        const std::vector<HWND> notices = NoticesOf(pid);
        return notices.size() == 1 && NoticeQueuedFile(notices[0]) == file;
    });
}

// Three faxes against a server that refuses each recipient: the first at once, the second and
// third when the test releases them, so their failures reach the client while the user works in
// the first fax's notice.
class LaterFailures : public ::testing::Test {
protected:
    void SetUp() override {
        const int port = peer::ScriptedPort("rcpt550");
        ASSERT_NE(0, port);
        world.UseScriptedServer(port);
        world.Set("Timeouts", "Protocol", "120");  // the server holds a reply while the test works
        first = world.QueueMessage("FXG000000001.MSG", MailMessage(peer::UniqueAddress("refused"), "first"));
        second = world.QueueMessage("FXG000000002.MSG", MailMessage(secondRecipient.Address(), "second"));
        third = world.QueueMessage("FXG000000003.MSG", MailMessage(thirdRecipient.Address(), "third"));
        ASSERT_TRUE(client.Start(world));
        ASSERT_NE(nullptr, client.WaitForPane());
        client.Command(kSendQueued);
        ASSERT_TRUE(WaitForOneNoticeOf(client.Pid(), first));
        notice = NoticesOf(client.Pid()).front();
        ASSERT_TRUE(secondRecipient.WaitHeld()) << "the run has gone on to the second fax";
    }

    // Lets the second fax fail and waits until that failure has reached the client's notice
    // opener: the run has then started the third.
    void SecondFails() {
        secondRecipient.Release();
        ASSERT_TRUE(thirdRecipient.WaitHeld()) << "the run has gone on to the third fax";
    }

    TempDir root;
    ClientWorld world{root.Path()};
    ClientProcess client;
    // Released before the client is stopped, so its run can end.
    HeldRecipient secondRecipient{"hold-second"}, thirdRecipient{"hold-third"};
    std::string first, second, third;
    HWND notice = nullptr;
};

TEST_F(LaterFailures, TheEditorOpenedFromTheFirstNoticeKeepsWhatWasTypedAndSavesItWithOk) {
    ASSERT_TRUE(testenv::ClickWindow(GetDlgItem(notice, kNoticeProperties)));
    EditorWindow editor;
    ASSERT_TRUE(editor.Find(client.Pid()));
    ASSERT_TRUE(editor.ShowPage(kServerNode, kServerField));
    ASSERT_TRUE(testenv::ClickWindow(editor.Control(kServerField)));
    ASSERT_TRUE(testenv::PressKeys("End shift+Home"));
    ASSERT_TRUE(testenv::TypeText("mail.changed.test"));
    ASSERT_TRUE(WaitUntil([&] { return editor.Text(kServerField) == "mail.changed.test"; }));

    SecondFails();
    if (HasFatalFailure())
        return;
    Settle(editor.Host());
    ASSERT_TRUE(editor.Open()) << "the editor stays";
    EXPECT_EQ("mail.changed.test", editor.Text(kServerField)) << "with what was typed";
    EXPECT_TRUE(IsWindow(notice)) << "under the notice it was opened from";

    thirdRecipient.Release();
    ASSERT_TRUE(testenv::ClickWindow(editor.Control(IDOK)));
    ASSERT_TRUE(WaitUntil([&] { return !editor.Open(); }));
    EXPECT_EQ("mail.changed.test", world.Get("MailServer", "Server"));
    // The notice now tells the newest failure; every fax stays queued for Resend.
    EXPECT_TRUE(WaitForOneNoticeOf(client.Pid(), third));
    EXPECT_EQ((std::vector<std::string>{"FXG000000001.MSG", "FXG000000002.MSG", "FXG000000003.MSG"}),
              FileNames(world.queue, "FXG*.MSG"));
}

TEST_F(LaterFailures, TheCancelQuestionOfTheFirstNoticeStaysAndYesRemovesThatFaxOnly) {
    ASSERT_TRUE(testenv::ClickWindow(GetDlgItem(notice, kNoticeCancelFax)));
    HWND box = WaitForMessageBox(client.Pid());
    ASSERT_NE(nullptr, box);
    ASSERT_EQ(LoadResString(kCancelFaxQuestion), BoxText(box));

    SecondFails();
    if (HasFatalFailure())
        return;
    Settle(box);
    ASSERT_TRUE(IsWindow(box)) << "the question waits for the user";
    EXPECT_TRUE(IsWindow(notice));

    ASSERT_TRUE(testenv::ClickWindow(GetDlgItem(box, IDYES)));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    thirdRecipient.Release();
    EXPECT_TRUE(WaitUntil([&] {
        return FileNames(world.queue, "FXG*.MSG") == std::vector<std::string>{"FXG000000002.MSG", "FXG000000003.MSG"};
    })) << "the first fax only is cancelled";
    EXPECT_TRUE(WaitForOneNoticeOf(client.Pid(), third)) << "the later failures are still told";
}

// A run that a server's one failure ends (here it is closing for the first connection only) names
// the first fax and says that the four others wait for the notice; once the user closes it with
// Resend, all five go.
TEST(EarlyEnd, TheNoticeSaysHowManyFaxesWaitAndTheyGoOnceItIsClosed) {
    constexpr int kNoticeText = 1280;
    const int port = peer::ScriptedPort("failonce");
    ASSERT_NE(0, port);
    TempDir root;
    ClientWorld world(root.Path());
    world.UseScriptedServer(port);
    const std::string address = peer::UniqueAddress("early-end");
    std::vector<std::string> subjects;
    std::string first;
    for (int i = 1; i <= 5; ++i) {
        const std::string subject = address + " fax " + std::to_string(i);
        subjects.push_back("Subject: " + subject);
        const std::string path =
            world.QueueMessage("FXG00000000" + std::to_string(i) + ".MSG", MailMessage(address, subject));
        if (i == 1)
            first = path;
    }
    ASSERT_TRUE(testenv::WriteFileBytes(peer::Dir() + "\\failonce.arm", ""));
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    HWND pane = client.WaitForPane();
    ASSERT_NE(nullptr, pane);
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    ASSERT_TRUE(WaitForOneNoticeOf(client.Pid(), first));
    HWND notice = NoticesOf(client.Pid()).front();
    const std::string text = testenv::ItemText(notice, kNoticeText);
    EXPECT_NE(std::string::npos, text.find(WaitingText(4))) << text;
    EXPECT_EQ(5u, FileNames(world.queue, "FXG*.MSG").size());

    ASSERT_TRUE(testenv::ClickWindow(GetDlgItem(notice, IDOK)));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(notice); }, 10000)) << "Resend closes the notice";
    EXPECT_TRUE(WaitUntil([&] { return FileNames(world.queue, "FXG*").empty(); }, 30000)) << "the five go";
    std::vector<std::string> accepted;
    for (const std::string& line : peer::ScriptedAccepted("failonce"))
        if (line.find(address) != std::string::npos)
            accepted.push_back(line);
    EXPECT_EQ(subjects, accepted) << "each once, in their order";
    EXPECT_TRUE(NoticesOf(client.Pid()).empty());
}

// Faxes queued while a run goes on (here during the second the server takes to refuse MAIL) are
// counted among those that wait: five listed at the run's start, ten queued after it connected,
// and the notice of the first says fourteen others wait.
TEST(EarlyEnd, TheNoticeCountsTheFaxesQueuedDuringTheRun) {
    constexpr int kNoticeText = 1280;
    const int port = peer::ScriptedPort("mail550late");
    ASSERT_NE(0, port);
    TempDir root;
    ClientWorld world(root.Path());
    world.UseScriptedServer(port);
    const std::string counter = peer::CountedHeloName("queued-during");
    world.Set("Domain", "HeloDomainName", counter);
    const std::string address = peer::UniqueAddress("queued-during");
    auto queue = [&](int number) {
        char name[32];
        std::snprintf(name, sizeof name, "FXG%09d.MSG", number);
        return world.QueueMessage(name, MailMessage(address, "fax " + std::to_string(number)));
    };
    const std::string first = queue(1);
    for (int i = 2; i <= 5; ++i)
        queue(i);
    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(nullptr, client.WaitForPane());
    const int connections = peer::ScriptedConnections(counter);
    client.Command(kSendQueued);
    ASSERT_TRUE(WaitUntil([&] { return peer::ScriptedConnections(counter) > connections; }))
        << "the run has listed the queue and greeted the server";
    for (int i = 6; i <= 15; ++i)
        queue(i);
    ASSERT_TRUE(NoticesOf(client.Pid()).empty()) << "the ten came while the server held its answer to MAIL";

    ASSERT_TRUE(WaitForOneNoticeOf(client.Pid(), first));
    const std::string text = testenv::ItemText(NoticesOf(client.Pid()).front(), kNoticeText);
    EXPECT_NE(std::string::npos, text.find(WaitingText(14))) << text;
    EXPECT_EQ(15u, FileNames(world.queue, "FXG*.MSG").size());
}

}  // namespace
