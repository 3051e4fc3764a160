// A dial-up that fails, in the real client with the rasapi32 double where a user's system has its
// RAS library (the prefix's system folder, set to native), and a phone book whose entry has a
// Japanese name: the notice tells the dial's error at once, not after the wait for a connection,
// and Resend, clicked with the real mouse, dials once more.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/ClientProcess.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "support/TestWindow.h"

using namespace clienttest;
using testenv::Cp932;
using testenv::TempDir;

namespace {

// The notice's items, as other processes see them.
constexpr int kNoticeResend = 1, kNoticeText = 1280, kNoticeFile = 1283;

// In UTF-8: the entry dialled ("company line"), another entry ("home"), and what the dial's caption
// shows after the entry ("connecting to").
const char kEntry[] = "\xe4\xbc\x9a\xe7\xa4\xbe\xe5\x9b\x9e\xe7\xb7\x9a";
const char kOtherEntry[] = "\xe8\x87\xaa\xe5\xae\x85";
const char kConnectingTo[] = " \xe3\x81\xb8\xe6\x8e\xa5\xe7\xb6\x9a\xe4\xb8\xad";

// Two attempts: each hangs up (3 s) and the second waits 3 s first, so a run of dials that fail
// at once takes about 9 s. One attempt that waited for its connection would take the 60 s of
// [RAS] WaitForConnect, left at its default.
constexpr DWORD kDialRunBoundMs = 25000;

// The notice the process shows now, or null.
HWND NoticeOf(DWORD pid) {
    for (const auto& [window, caption] : DialogsOf(pid))
        if (GetDlgItem(window, kNoticeFile))
            return window;
    return nullptr;
}

HWND WaitForNotice(DWORD pid, DWORD waitMs) {
    HWND notice = nullptr;
    WaitUntil([&] { return (notice = NoticeOf(pid)) != nullptr; }, waitMs);
    return notice;
}

// How many lines of the double's log begin with the text.
size_t LinesStartingWith(const std::string& log, const std::string& start) {
    size_t count = 0;
    for (size_t at = 0; at < log.size();) {
        size_t end = log.find('\n', at);
        if (end == std::string::npos)
            end = log.size();
        if (log.compare(at, start.size(), start) == 0)
            ++count;
        at = end + 1;
    }
    return count;
}

TEST(FailingDial, TheNoticeTellsNoAnswerAtOnceAndResendDialsOnceMore) {
    NativeLibraryForClient native("rasapi32");
    TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni(world.pickup);
    const std::string entry = Cp932(kEntry);
    world.Set("RAS", "ConnectFirst", "Yes");
    world.Set("RAS", "HostProfile", entry);
    world.Set("RAS", "RedialAttempts", "2");
    const std::string queued = world.QueueMessage("FXG000000001.MSG", "dialled");
    const std::string log = root.File("ras.log");
    const std::string script =
        "TOLVANE_FAKE_RAS=log=" + log + ";entries=" + entry + "," + Cp932(kOtherEntry) + ";dial=fail:678";
    ClientProcess client;
    ASSERT_TRUE(client.Start(world, "", {script}));
    ASSERT_NE(nullptr, client.WaitForPane());
    // The housekeeping tick flushes within 5 s; Send queued only makes sure.
    DWORD start = GetTickCount();
    client.Command(kSendQueued);

    HWND notice = WaitForNotice(client.Pid(), 90000);
    ASSERT_NE(nullptr, notice);
    EXPECT_LT(GetTickCount() - start, kDialRunBoundMs) << "the dial ended at its error, not after the wait";
    Settle(notice);  // the opener has set its caption and text
    char caption[256] = "";
    GetWindowTextA(notice, caption, sizeof caption);
    EXPECT_EQ(entry + Cp932(kConnectingTo), caption);
    EXPECT_EQ("RAS: No answer", testenv::ItemText(notice, kNoticeText));
    EXPECT_EQ(queued, NoticeQueuedFile(notice));
    const std::string dialLine = "dial entry=" + entry + " ";
    std::string calls = testenv::ReadFileBytes(log);
    EXPECT_EQ(2u, LinesStartingWith(calls, dialLine)) << calls;
    EXPECT_EQ(2u, LinesStartingWith(calls, "hangup " + entry)) << calls;

    // Resend, clicked: the notice goes, the next tick dials the attempts once more, and the notice
    // tells the same error as soon.
    ASSERT_TRUE(testenv::ClickWindow(GetDlgItem(notice, kNoticeResend)));
    start = GetTickCount();
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(notice); }, 10000)) << "Resend closes the notice";
    notice = WaitForNotice(client.Pid(), 90000);
    ASSERT_NE(nullptr, notice);
    EXPECT_LT(GetTickCount() - start, kDialRunBoundMs) << "Resend dialled without a long wait";
    Settle(notice);
    EXPECT_EQ("RAS: No answer", testenv::ItemText(notice, kNoticeText));
    calls = testenv::ReadFileBytes(log);
    EXPECT_EQ(4u, LinesStartingWith(calls, dialLine)) << calls;
    Sleep(6000);  // a housekeeping tick passes
    EXPECT_EQ(4u, LinesStartingWith(testenv::ReadFileBytes(log), dialLine)) << "no dial while the notice shows";
    EXPECT_EQ(std::vector<std::string>{"FXG000000001.MSG"}, FileNames(world.queue, "FXG*.MSG"));
    EXPECT_TRUE(FileNames(world.pickup, "FXG*").empty());
}

}  // namespace
