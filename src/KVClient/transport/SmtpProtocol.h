// The SMTP session's protocol over a TCP session: it takes the queued messages one after another,
// one connection each, runs the dialogue (SmtpDialogue) on the session's reply lines, sends the
// message file, and at each end logs the outcome, removes a delivered file from the queue or shows
// the delivery-failure notice, and starts the next message or closes the run: a failure that
// belongs to one message goes on to the next, one that every message would meet ends the run.
//
// The session class (SmtpWnd) forwards its protocol operations here: EndSession, CancelSession,
// ProcessReply, ReportSocketError, OnTimeout, OnTlsEstablished, CanStartTls, CreateTlsChannel,
// and UM_NEXT_MESSAGE to OnNextMessage. What only a window can do comes through SmtpWindow.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "KVClient/transport/SendLock_win.h"
#include "KVClient/transport/SmtpDialogue.h"
#include "KVClient/transport/TcpSession.h"
#include "KVClient/transport/TlsChannel.h"

constexpr UINT UM_NEXT_MESSAGE = 920;  // posted by the session window's set-up and by EndSession
// The session window's timer that bounds the wait for a final reply once the run is to stop.
constexpr UINT_PTR kFinalReplyTimer = 921;

class SmtpWindow {
public:
    virtual ~SmtpWindow() = default;
    // Combo box 1108, the recipients still to send.
    virtual void ClearRecipientList() = 0;
    virtual void AddRecipientToList(const std::string& address) = 0;
    virtual void RemoveFirstRecipientFromList() = 0;
    // The last lines of transcript list 1100, oldest first, as the list shows them.
    virtual std::vector<std::string> LastTranscriptLines(size_t count) = 0;
    // Ends the modal run (the dialog closes).
    virtual void CloseRun() = 0;
};

class SmtpProtocol {
public:
    SmtpProtocol(TcpSession& session, SmtpWindow& window);
    ~SmtpProtocol();
    SmtpProtocol(const SmtpProtocol&) = delete;
    SmtpProtocol& operator=(const SmtpProtocol&) = delete;

    // UM_NEXT_MESSAGE: the next queued file, or the end of the run when none is left.
    void OnNextMessage();
    // The next queued file, claimed, prepared and connecting; false when none is left.
    bool StartNextMessage();

    void EndSession();
    // The Disconnect button, Esc and the close box: asks first while a message is under way.
    void CancelSession();
    // Ends the run without asking (the client exits, or the user said Yes): no next message
    // starts and an open Disconnect question goes. When the terminator is out and the final reply
    // not yet read, the run waits for that reply (kFinalReplyWaitMs at most), so a message the
    // server took leaves the queue; otherwise, and when the wait is over, the connection is reset
    // and a message whose final reply was not read stays queued.
    void StopRun();
    // kFinalReplyTimer: the wait for the final reply is over.
    void OnFinalReplyTimer();
    static constexpr UINT kFinalReplyWaitMs = 5000;
    void ProcessReply();
    void ReportSocketError(int error, const char* context, bool end);
    void OnTimeout();
    bool OnTlsEstablished();
    bool CanStartTls() const;
    std::unique_ptr<TlsChannel> CreateTlsChannel();

    const std::string& MessagePath() const { return path_; }
    bool LastSucceeded() const { return lastSucceeded_; }
    const SmtpDialogue& Dialogue() const { return dialogue_; }

    // The delivery-failure notice's text from transcript lines as the list shows them; other
    // faxes that the run leaves queued (waiting) are counted under its first line.
    static std::string NoticeText(const std::string& server, const std::vector<std::string>& lastLines,
                                  size_t waiting = 0);

private:
    bool TakeNextQueuedFile();
    void PrepareMessage();
    // Carries out the dialogue's actions; true when the processing of replies must stop.
    bool Perform(std::vector<SmtpAction> actions);
    void Send(const std::string& command, bool logged);
    void RemoveDeliveredFile();
    void End();
    bool FinalReplyDue() const;
    void StopNow();
    void FinishRun();
    void CloseRun();
    void ForgetRunSettings();
    void Log(const std::string& text);

    TcpSession& session_;
    SmtpWindow& window_;
    SmtpDialogue dialogue_;
    SendLock lock_;
    std::string path_;
    // Read once a run: re-reading them for each message cost more than the rest of its set-up.
    bool settingsRead_ = false;
    SessionSettings sessionSettings_;
    SmtpSettings smtpSettings_;
    unsigned message_ = 0;  // counts messages started: actions of an ended one stop
    bool lastSucceeded_ = false;
    bool running_ = false;
    bool nextDue_ = true;  // UM_NEXT_MESSAGE is posted and not yet handled
    bool stopRun_ = false;  // the last failure would meet every queued message: no next one
    bool closed_ = false;   // the run's window was asked to close
    bool stopping_ = false;  // the run stops once the final reply is read or the wait is over
    bool asking_ = false;    // the Disconnect question is open
};
