/*
 * Runs the session as a real dialog, hidden or visible, against loopback servers and checks what
 * its window showed. Execute runs the dialog: SetupWindow connects, ProcessReply hands complete
 * lines to the test's onReply, and EndSession or CancelSession takes a snapshot of the controls
 * and destroys the window with the result that Execute returns. The tests look at that snapshot
 * afterwards, because the controls are gone by then.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "KVClient/res/resource.h"
#include "KVClient/foundation/TimeManager.h"
#include "KVClient/transport/MainPaneLink.h"
#include "support/PaneLinkDouble.h"
#include "KVClient/transport/SocketManager.h"
#include "KVClient/transport/TcpWnd.h"
#include "KVClient/transport/TransportMessages.h"
#include "Loopback.h"
#include "support/TestEnv.h"

namespace {

// A session dialog with a scripted protocol; it keeps what its window showed when it ends.
class ScriptedTcpWnd : public TcpWnd {
public:
    ScriptedTcpWnd(int dialogId, std::string host, int port)
        : TcpWnd(nullptr, kSessionKindSmtp, dialogId), host_(std::move(host)), port_(port) {}
    using TcpSession::Finish;

    // The base call comes first because it sets up the window that is looked at here. Connect
    // comes last, since a failure to start can end the session, and with it the window, at once.
    void SetupWindow() override {
        TcpWnd::SetupWindow();
        visible = IsWindowVisible();
        hasProgressBar = GetDlgItem(IDC_TCP_PROGRESS) != nullptr;
        Connect(host_.c_str(), kSessionKindSmtp, port_);
    }
    // The snapshot has to be taken before Destroy, which takes the controls with it.
    void EndSession() override {
        ++ends;
        Snapshot();
        Destroy(IDOK);
    }
    void CancelSession() override {
        ++cancels;
        Snapshot();
        CloseUploadFile();
        Destroy(IDCANCEL);
    }
    // Takes complete lines out of the shared buffer and leaves an unfinished one for the next
    // call: "220 a\r\n22" gives "220 a" and keeps "22". The upload state is checked again for each
    // line, because onReply may have begun an upload.
    void ProcessReply() override {
        std::string& buffer = ReplyBuffer();
        size_t lf;
        while (GetUploadState() != Uploading && (lf = buffer.find('\n')) != std::string::npos) {
            std::string line = buffer.substr(0, lf);
            // Removed before onReply runs, so the line can't be taken twice if the handler causes
            // this method to run again.
            buffer.erase(0, lf + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (onReply)
                onReply(line);
        }
    }
    void ReportSocketError(int error, const char* context, bool end) override {
        LogLine((SocketErrorText(error) + "\r\n").c_str());
        if (context && *context)
            LogLine(context);
        if (end)
            Finish();
    }
    void OnTimeout() override { Finish(); }

    // Compares only the end of each line, because the session puts a time stamp and its numbers in
    // front of the text. The length check keeps the subtraction from wrapping.
    bool Shows(const std::string& text) const {
        for (const std::string& line : transcript)
            if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0)
                return true;
        return false;
    }

    std::function<void(const std::string&)> onReply;
    std::vector<std::string> transcript;
    std::map<int, std::string> texts;
    int progress = -1;
    int ends = 0;
    int cancels = 0;
    bool visible = false;
    bool hasProgressBar = false;

private:
    void Snapshot() {
        transcript.clear();
        for (int i = 0; i < Transcript->GetCount(); ++i)
            transcript.push_back(Transcript->GetString(i));
        for (int id : {IDC_TCP_HOST, IDC_TCP_PEER, IDC_TCP_RATE, IDC_TCP_COUNTDOWN}) {
            // Zeroed, so a control that gives no text is recorded as an empty string.
            char text[256] = {};
            GetDlgItemTextA(GetHandle(), id, text, sizeof text);
            texts[id] = text;
        }
        // Without a progress bar the value stays at -1.
        if (Progress)
            progress = Progress->GetValue();
    }
    std::string host_;
    int port_;
};

struct TcpWndTest : ::testing::Test {
    SocketManager winsock{1, 1, true};
    testenv::PaneLinkDouble pane;
};

TEST_F(TcpWndTest, HiddenSessionResolvesConnectsAndShowsItsTranscript) {
    loopback::Server server([](SOCKET c) {
        loopback::SendText(c, "220 ready\r\n");
        loopback::ReadAll(c);
    });
    ScriptedTcpWnd wnd(IDD_TCP_HIDDEN, "localhost", server.Port());
    wnd.onReply = [&](const std::string&) { wnd.Finish(); };
    EXPECT_EQ(wnd.Execute(), IDOK);
    EXPECT_FALSE(wnd.visible);
    EXPECT_FALSE(wnd.hasProgressBar);
    EXPECT_EQ(wnd.ends, 1);
    EXPECT_TRUE(wnd.Shows("Host [localhost] resolved to [127.0.0.1]"));
    EXPECT_TRUE(wnd.Shows("Socket connection established..."));
    EXPECT_EQ(wnd.texts[IDC_TCP_HOST], "localhost");
    EXPECT_EQ(wnd.texts[IDC_TCP_PEER], "127.0.0.1");
    // The first tick takes 5 seconds off 10 minutes: 600 - 5 = 595 seconds, which is 9 minutes and
    // 55 seconds.
    EXPECT_EQ(wnd.texts[IDC_TCP_COUNTDOWN], "9 Min 55 Sec");  // the default idle budget, first tick
    wnd.CloseSocket();
}

TEST_F(TcpWndTest, UnknownHostAndRefusedConnectionEndTheSession) {
    {
        ScriptedTcpWnd wnd(IDD_TCP_HIDDEN, "no-such-host.invalid", 25);
        // Execute returns IDOK for a failed connection too, so the result tells only that the
        // session was not cancelled; the transcript gives the cause.
        EXPECT_EQ(wnd.Execute(), IDOK);
        EXPECT_TRUE(wnd.Shows("Can't find a host to transact mail with!"));
        EXPECT_TRUE(wnd.Shows("The host was not found."));
    }
    {
        ScriptedTcpWnd wnd(IDD_TCP_HIDDEN, "127.0.0.1", loopback::UnusedPort());
        EXPECT_EQ(wnd.Execute(), IDOK);
        EXPECT_EQ(wnd.ends, 1);
        EXPECT_TRUE(wnd.Shows("The connection was refused."));
    }
}

TEST_F(TcpWndTest, VisibleSessionShowsUploadProgressAndDisconnects) {
    testenv::TempDir dir;
    const std::string path = dir.File("FXG000000004.MSG");
    ASSERT_TRUE(testenv::WriteFileBytes(path, std::string(20000, 'a') + "\r\n"));
    loopback::Server server([](SOCKET c) {
        loopback::SendText(c, "354 go\r\n");
        loopback::ReadUntil(c, "\r\n.\r\n");
        loopback::SendText(c, "250 queued\r\n");
        loopback::ReadAll(c);
    });
    ScriptedTcpWnd wnd(IDD_TCP_VISIBLE, "127.0.0.1", server.Port());
    wnd.onReply = [&](const std::string& line) {
        if (line.rfind("354", 0) == 0) {
            // Read again here because SetupWindow runs before the dialog has to be on screen.
            wnd.visible = wnd.IsWindowVisible();
            wnd.BeginUpload(path.c_str());
        }
        else
            wnd.PostMessage(WM_COMMAND, IDC_TCP_DISCONNECT);  // the Disconnect button
    };
    EXPECT_EQ(wnd.Execute(), IDCANCEL);
    EXPECT_TRUE(wnd.visible);
    EXPECT_TRUE(wnd.hasProgressBar);
    EXPECT_EQ(wnd.cancels, 1);
    EXPECT_EQ(wnd.ends, 0);
    EXPECT_EQ(wnd.progress, 63);
    // 20000 letters and their line end make 20002 bytes, and the terminator "\r\n.\r\n" adds 5,
    // which gives 20007. The tip below therefore shows more bytes sent than the file has.
    EXPECT_EQ(wnd.texts[IDC_TCP_RATE].rfind("20007 (", 0), 0u) << wnd.texts[IDC_TCP_RATE];
    EXPECT_TRUE(wnd.Shows("Transfer Complete."));
    ASSERT_FALSE(pane.tips.empty());
    EXPECT_EQ(pane.tips[pane.tips.size() - 2], "Sent: 20007 of 20002 bytes");
    EXPECT_EQ(pane.tips.back(), "");  // cleared when the transfer completes
    wnd.CloseSocket();
}

// Here the ticks come from the timer service while Execute runs, not from calls in the test, so
// this covers the registration and delivery of ticks.
TEST_F(TcpWndTest, TicksOfTheTimerServiceEndASilentSession) {
    loopback::Server server([](SOCKET c) { loopback::ReadAll(c); });
    HWND window = nullptr;
    {
        ScriptedTcpWnd wnd(IDD_TCP_HIDDEN, "127.0.0.1", server.Port());
        SessionSettings settings = wnd.Settings();
        settings.protocolSeconds = 1;
        // Has to happen before Execute, because the session connects while the dialog is being set
        // up.
        wnd.SetSettings(settings);
        EXPECT_EQ(wnd.Execute(), IDOK);
        EXPECT_TRUE(wnd.Shows("1 second wait for protocol timeout exceeded."));
        // Kept beyond the session's scope, since the timer slots are looked up by window and tick.
        window = wnd.WindowHandle();
        wnd.CloseSocket();
    }
    // The session removed its slots: the service has no tick left for its window.
    for (UINT tick : {UM_COUNTDOWN_TICK, UM_CONNECT_TICK, UM_PROTOCOL_TICK})
        EXPECT_FALSE(pane.timers.RemoveTimer(window, tick)) << tick;
}

}  // namespace
