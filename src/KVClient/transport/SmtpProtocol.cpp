#include "KVClient/transport/SmtpProtocol.h"

#include <algorithm>
#include <cstdio>

#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/PersonalInfo.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/messages/SubmissionMessage.h"
#include "KVClient/res/resource.h"
#include "KVClient/transport/MainPaneLink.h"
#include "KVClient/transport/QueuedMessageHeader.h"
#include "KVClient/transport/SchannelChannel_win.h"
#include "KVClient/transport/TcpSession.h"

namespace {

constexpr size_t kNoticeLines = 5;
constexpr size_t kNoticeLineLength = 128;
constexpr size_t kNoticeSize = 5000;
constexpr char kHeaderTooLong[] = "The message header does not end within its first 8 MB: it names no delivery address.";

template <typename... Args>
std::string Format(UINT id, Args... args) {
    char text[1024];
    FormatResString(text, sizeof text, id, args...);
    return text;
}

SmtpSettings ReadSmtpSettings(SettingsStore& store) {
    SmtpSettings s;
    s.heloDomain = store.GetHeloDomainName();
    s.sender = PersonalInfo::LoadEmail(store);
    s.logon = store.GetAuthLogon();
    s.password = store.GetAuthPassword();
    store.WipeSharedResult();  // the settings hold the only copy
    s.authUnreadable =
        !store.IsSecretReadable(SecretId::AuthLogon) || !store.IsSecretReadable(SecretId::AuthPassword);
    s.requireAuth = store.GetBool("FaxParms", "RequireAUTH", "No");
    s.useStartTls = store.GetBool("MailServer", "SSLSendWithSTARTTLS", "Yes");
    return s;
}

// Answers No to the Disconnect question this thread shows (its box's loop ends when the caller
// returns to it): an exit must not wait for the user.
void CloseQuestionBox(const std::string& caption) {
    struct Search {
        const std::string& caption;
        HWND box = nullptr;
    } search{caption};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            char text[256] = "";
            GetWindowTextA(window, text, sizeof text);
            if (s->caption != text || !GetDlgItem(window, IDYES) || !GetDlgItem(window, IDNO))
                return TRUE;
            s->box = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.box)
        EndDialog(search.box, IDNO);
}

}  // namespace

SmtpProtocol::SmtpProtocol(TcpSession& session, SmtpWindow& window) : session_(session), window_(window) {}

SmtpProtocol::~SmtpProtocol() {
    lock_.Release();
    ForgetRunSettings();
}

void SmtpProtocol::ForgetRunSettings() {
    SecureZeroMemory(smtpSettings_.password.data(), smtpSettings_.password.size());
    smtpSettings_ = SmtpSettings();
    sessionSettings_ = SessionSettings();
    settingsRead_ = false;
}

void SmtpProtocol::Log(const std::string& text) { session_.LogLine(text.c_str()); }

bool SmtpProtocol::TakeNextQueuedFile() {
    MainPaneLink* link = GetMainPaneLink();
    if (!link)
        return false;
    std::deque<std::string>& queue = link->QueuedFiles();
    while (!queue.empty()) {
        const std::string path = queue.front();
        if (path.empty() || !FileExists(path.c_str()))
            return false;
        queue.pop_front();
        // A file another client process is sending (its lock exists) is left to that process.
        if (lock_.Claim(path.c_str())) {
            path_ = path;
            return true;
        }
        if (!lock_.HeldElsewhere()) {
            // The queue refuses the lock (no rights, no space): nothing can be sent from it now.
            link->OpenDeliveryNotice(path.c_str(), QueueLockNoticeText(path, lock_.ClaimError()).c_str(),
                                     QueueLockNoticeCaption().c_str());
            queue.clear();
            return false;
        }
    }
    return false;
}

bool SmtpProtocol::StartNextMessage() {
    lock_.Release();
    if (!TakeNextQueuedFile())
        return false;
    ++message_;
    running_ = true;
    session_.OnReset(0);
    session_.ClearTranscript();
    window_.ClearRecipientList();
    session_.CloseSocket();
    session_.TlsOff();
    if (!settingsRead_) {
        if (SettingsStore* store = SettingsStore::InstanceOrNull()) {
            sessionSettings_ = ReadSessionSettings(*store);
            smtpSettings_ = ReadSmtpSettings(*store);
            settingsRead_ = true;
        }
    }
    if (settingsRead_)
        session_.SetSettings(sessionSettings_);
    session_.ResetBudgets();
    session_.StopTicks();
    session_.SetOver(false);
    session_.ReplyBuffer().clear();
    session_.SetByteCounter(0);  // each message's count is its own
    PrepareMessage();
    return true;
}

void SmtpProtocol::PrepareMessage() {
    Log("Parsing message <" + path_ + ">");
    // Held from here to its removal: the recipients and the body come from the one file.
    QueuedFile& file = session_.MessageFile();
    QueuedMessageHeader header(path_.c_str());
    if (file.Open(path_))
        header.ParseHead(file.Head(), file.HeadComplete(), 255);
    if (file.IsOpen() && !file.HeadComplete())
        Log(kHeaderTooLong);
    Log(header.GetFrom().empty() ? std::string("From: (sender not specified)") : "From: " + header.GetFrom());
    for (const std::string& to : header.GetRecipients())
        Log("To: " + to);
    Log("Subject: " + header.GetSubject());
    Log("Message-Id: " + header.GetMessageId());
    session_.SetRole(kSessionRoleClient);
    session_.SetUploadState(TcpSession::NothingToUpload);
    session_.ShowControlText(IDC_TCP_SENDER, header.GetFrom());
    for (const std::string& to : header.GetRecipients()) {
        window_.AddRecipientToList(to);
        session_.ShowControlText(IDC_TCP_RECIPIENT, to);
    }
    dialogue_.Start(smtpSettings_, header.GetRecipients(), CanStartTls());
    // A message that cannot be sent whatever the server says fails without asking it.
    if (Perform(file.IsOpen() ? dialogue_.BeforeConnecting() : dialogue_.FileUnreadable()))
        return;
    session_.OnConnectRequest();
}

void SmtpProtocol::Send(const std::string& command, bool logged) {
    session_.SendLine(command.c_str());
    if (logged)
        Log(command);
}

void SmtpProtocol::ProcessReply() {
    std::string& buffer = session_.ReplyBuffer();
    const unsigned message = message_;
    while (session_.GetUploadState() != TcpSession::Uploading && message == message_ && !session_.IsOver()) {
        const size_t lf = buffer.find('\n');
        if (lf == std::string::npos)
            return;
        std::string line = buffer.substr(0, std::min(lf, SmtpDialogue::kLineCopySize));
        buffer.erase(0, lf + 1);
        const size_t cut = line.find_first_of("\r\n");
        if (cut != std::string::npos)
            line.resize(cut);
        Log(line + "\r\n");
        if (Perform(dialogue_.OnReplyLine(line)))
            return;
    }
}

bool SmtpProtocol::Perform(std::vector<SmtpAction> actions) {
    const unsigned message = message_;
    for (SmtpAction& action : actions) {
        switch (action.kind) {
        case SmtpAction::Send:
            Send(action.text, true);
            break;
        case SmtpAction::SendSecret:
            Send(action.text, false);
            SecureZeroMemory(action.text.data(), action.text.size());
            break;
        case SmtpAction::ShowRecipient:
            window_.RemoveFirstRecipientFromList();
            session_.ShowControlText(IDC_TCP_RECIPIENT, action.text);
            break;
        case SmtpAction::Log:
            Log(action.text);
            break;
        case SmtpAction::Delivered:
            RemoveDeliveredFile();
            if (stopping_) {
                StopNow();  // the reply the run waited for
                return true;
            }
            break;
        case SmtpAction::StartTls:
            // Whatever came in plain text after the server's "220" is not the server's word
            // through TLS: it is dropped with the buffer.
            session_.ReplyBuffer().clear();
            if (!session_.ResetTls() || !session_.TlsHandshakeStep())
                End();
            return true;
        case SmtpAction::StartUpload: {
            const std::string peer = AddressToText(session_.PeerAddress().GetAddress());
            Log(Format(IDS_SMTP_SENDING, path_.c_str(), peer.c_str()));
            if (!session_.BeginUpload(path_.c_str())) {
                Send(SmtpDialogue::FormatCommand(IDS_SMTP_QUIT), true);
                End();
            }
            return true;
        }
        case SmtpAction::End:
            End();
            return true;
        }
        // A send that failed has ended this message (and may have started the next).
        if (message != message_ || session_.IsOver())
            return true;
    }
    return false;
}

void SmtpProtocol::RemoveDeliveredFile() {
    // The server has the message: the lock says so before anything else is tried, so a client
    // that dies from here on never sends it again (a later flush removes it if it still has these
    // bytes).
    QueuedFile& file = session_.MessageFile();
    lock_.Record(DeliveredRecord(file.BytesRead(), file.Digest()));
    // Only the file the server took leaves the queue: one renamed over, deleted or with other
    // bytes since it was read is not the fax delivered (a fax renamed in goes on a later run).
    const FileRemoval removal = file.Remove();
    session_.CloseUploadFile();
    switch (removal) {
    case FileRemoval::Removed:
        break;
    case FileRemoval::NotThisFile:
        Log(LoadResString(IDS_TCP_FILE_REPLACED));
        break;
    case FileRemoval::SetAside:
        // A later flush removes it once nobody holds it.
        Log("Delivered message could not be deleted; renamed to <" + path_ + ".sent>");
        break;
    case FileRemoval::Held:
    case FileRemoval::CannotTell:
        // It must not leave the queue a second time: a later flush removes it once nobody holds
        // it and its bytes can be read, if they are still these.
        Log(std::string(removal == FileRemoval::Held ? "Delivered message could not be deleted"
                                                     : "Delivered message could not be read to check it") +
            "; its lock file <" + lock_.Path() + "> stays");
        lock_.Keep();
        return;
    }
    lock_.Release();
}

void SmtpProtocol::End() {
    session_.SetOver(true);
    EndSession();
}

std::string SmtpProtocol::NoticeText(const std::string& server, const std::vector<std::string>& lastLines,
                                     size_t waiting) {
    std::string text = Format(IDS_SMTP_NOTICE_HEAD, server.c_str());
    if (waiting) {
        // Right under the failure's first line, where the notice opens: the transcript scrolls.
        const size_t firstLineEnd = std::min(text.find("\r\n"), text.size());
        text.insert(firstLineEnd, "\r\n" + Format(IDS_SMTP_NOTICE_WAITING, static_cast<int>(waiting)));
    }
    for (std::string line : lastLines) {
        CutToCharacters(line, kNoticeLineLength);
        for (int i = 0; i < 2; ++i) {  // the time stamp, then the socket and session numbers
            const size_t close = line.find(']');
            if (close != std::string::npos)
                line.erase(0, close + 1);
        }
        text += "  ..." + line + "\r\n";
    }
    text += LoadResString(IDS_SMTP_NOTICE_TAIL);
    if (text.size() > kNoticeSize)
        text.resize(kNoticeSize);
    return text;
}

void SmtpProtocol::EndSession() {
    if (!running_ || nextDue_)
        return;
    if (stopping_) {
        // The run stops: whatever ended the message while it waited, no notice and no next one.
        StopNow();
        return;
    }
    session_.CloseUploadFile();
    session_.SetOver(true);
    dialogue_.ForgetPassword();
    const std::string server = session_.Settings().server;
    lastSucceeded_ = dialogue_.IsDelivered();
    if (lastSucceeded_) {
        Log(Format(IDS_SMTP_SUCCESS, session_.ByteCounter()));
    } else {
        Log(Format(IDS_SMTP_FAILURE, session_.ByteCounter()));
        lock_.Release();
        // Failing before the server took the sender (no server, no greeting, TLS, the certificate,
        // AUTH, MAIL), or told by 421 that the server closes, every other queued message would
        // fail alike: the run ends, they stay queued, and the notice says they wait for it.
        stopRun_ = dialogue_.FailsEveryMessage();
        MainPaneLink* link = GetMainPaneLink();
        const size_t waiting = stopRun_ && link ? link->WaitingFaxes(path_) : 0;
        const std::string text = NoticeText(server, window_.LastTranscriptLines(kNoticeLines), waiting);
        const std::string caption = Format(IDS_SMTP_NOTICE_CAPTION, server.c_str());
        if (link)
            link->OpenDeliveryNotice(path_.c_str(), text.c_str(), caption.c_str());
    }
    // The next message starts from the window's message loop: a message that fails at once (one
    // without a delivery address) would otherwise end here again one level deeper, once per file.
    nextDue_ = true;
    if (!PostMessageA(session_.WindowHandle(), UM_NEXT_MESSAGE, 0, 0)) {
        nextDue_ = false;
        FinishRun();  // what is left stays queued for the next flush
    }
}

void SmtpProtocol::OnNextMessage() {
    if (!nextDue_)
        return;  // the run was cancelled meanwhile
    nextDue_ = false;
    if (!stopRun_ && StartNextMessage())
        return;
    if (running_)
        FinishRun();
    else
        CloseRun();  // nothing was queued
}

void SmtpProtocol::CloseRun() {
    closed_ = true;
    window_.CloseRun();
}

void SmtpProtocol::FinishRun() {
    running_ = false;
    if (stopRun_) {
        stopRun_ = false;
        if (MainPaneLink* link = GetMainPaneLink())
            link->QueuedFiles().clear();  // left for the next flush, after the user's answer
    }
    ForgetRunSettings();
    session_.OnReset(0);
    session_.StopTicks();
    CloseRun();
    MainPaneLink* link = GetMainPaneLink();
    if (!link)
        return;
    bool verify = true;
    if (SettingsStore* store = SettingsStore::InstanceOrNull())
        verify = store->GetBool("FaxParms", "VerifyTransfer", "Yes");
    if (link->FaxJustComposed() && !AutoExtractMode && verify && lastSucceeded_)
        link->ConfirmTransfer();
    link->ClearFaxJustComposed();
}

void SmtpProtocol::CancelSession() {
    if (asking_ || stopping_ || closed_)
        return;  // asked already, or stopping anyway
    if (!session_.IsOver()) {
        const std::string question = LoadResString(IDS_SMTP_DISCONNECT_ASK);
        const std::string caption = LoadResString(IDS_PROGRAM_QUESTION);
        asking_ = true;
        const int answer = ShowMessageBox(nullptr, question.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION);
        asking_ = false;
        if (answer != IDYES)
            return;
    }
    StopRun();
}

bool SmtpProtocol::FinalReplyDue() const {
    return running_ && !nextDue_ && !session_.IsOver() && dialogue_.State() == 354 && !dialogue_.IsDelivered() &&
           session_.GetUploadState() != TcpSession::Uploading;
}

void SmtpProtocol::StopRun() {
    if (closed_ || stopping_)
        return;
    if (asking_)
        CloseQuestionBox(LoadResString(IDS_PROGRAM_QUESTION));
    if (!FinalReplyDue()) {
        StopNow();
        return;
    }
    // The server may deliver the message as soon as it has the terminator: ending now would send
    // it again on the next run.
    stopping_ = true;
    if (!SetTimer(session_.WindowHandle(), kFinalReplyTimer, kFinalReplyWaitMs, nullptr))
        StopNow();
}

void SmtpProtocol::OnFinalReplyTimer() {
    if (stopping_)
        StopNow();
}

void SmtpProtocol::StopNow() {
    if (closed_)
        return;
    KillTimer(session_.WindowHandle(), kFinalReplyTimer);
    stopping_ = false;
    running_ = false;
    nextDue_ = false;
    stopRun_ = false;
    ForgetRunSettings();
    session_.SetOver(true);
    dialogue_.ForgetPassword();
    session_.CloseUploadFile();
    // Reset at once: a message cut short gets no terminator, so the server drops it; it stays queued.
    session_.CloseSocket();
    lock_.Release();
    session_.StopTicks();
    session_.OnReset(0);
    CloseRun();
}

void SmtpProtocol::ReportSocketError(int error, const char* context, bool end) {
    std::string text = session_.SocketErrorText(error);
    CutToCharacters(text, kNoticeLineLength);
    Log(text + "\r\n");
    if (context && *context)
        Log(context);
    if (!dialogue_.IsDelivered())
        lock_.Release();
    if (end)
        End();
}

void SmtpProtocol::OnTimeout() {
    Log(LoadResString(IDS_SMTP_TIMED_OUT));
    End();
}

bool SmtpProtocol::OnTlsEstablished() {
    const unsigned message = message_;
    Perform(dialogue_.OnTlsEstablished());
    return message == message_ && !session_.IsOver();
}

bool SmtpProtocol::CanStartTls() const { return IsTlsAvailable(); }

std::unique_ptr<TlsChannel> SmtpProtocol::CreateTlsChannel() {
    if (!IsTlsAvailable())
        return nullptr;
    return std::make_unique<SchannelChannel>(session_.Settings().server, [this](const std::string& line) { Log(line); });
}
