/*
 * Runs one mail session over a socket: it looks up the host, connects, sends commands and the
 * message file, collects replies and enforces the time budgets. Window messages drive it: socket
 * events, the lookup's answer and ticks enter through On... methods. Outgoing bytes pass through
 * outgoing_, sealed first when TLS is on, and incoming text gathers in reply_ until ProcessReply
 * handles it. Callbacks may close the socket, reconnect or end the session, so callers compare
 * connection_ with a saved copy and test over_ before they go on. Finish is the common way out.
 */
#include "KVClient/transport/TcpSession.h"

#include <cstdio>
#include <cstring>

#include "KVClient/foundation/DateText.h"
#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/WorkingWindow.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/res/resource.h"
#include "KVClient/transport/MainPaneLink.h"
#include "KVClient/transport/SessionText.h"
#include "KVClient/transport/TransportMessages.h"

int LiveSessionCount = 0;
int SmtpSessionCount = 0;

namespace {

constexpr size_t kMaxReplyText = TcpSession::kReplyBufferSize - 1;
constexpr size_t kMaxErrorText = 128;
constexpr int kTlsReadSize = 16384;
constexpr char kTlsReadError[] = "Socket read error";
constexpr char kTlsOverrun[] = "Receive buffer error, aborting.  Message cannot be delivered.";

// Gives each tick its own bit in armedTicks_; an unknown message gives 0 and so never counts as
// armed.
unsigned TickBit(UINT message) {
    switch (message) {
    case UM_COUNTDOWN_TICK: return 1;
    case UM_CONNECT_TICK: return 2;
    case UM_PROTOCOL_TICK: return 4;
    }
    return 0;
}

void NulsToSpaces(std::string& text) {
    for (char& c : text)
        if (c == '\0')
            c = ' ';
}

}  // namespace

SessionSettings ReadSessionSettings(SettingsStore& store) {
    SessionSettings s;
    s.server = store.GetMailServer();
    s.port = store.GetSmtpPort();
    s.idleMinutes = store.GetTcpTimeout();
    s.connectSeconds = store.GetConnectTimeout();
    s.protocolSeconds = store.GetProtocolTimeout();
    return s;
}

SessionSettings CurrentSessionSettings() {
    SettingsStore* store = SettingsStore::InstanceOrNull();
    return store ? ReadSessionSettings(*store) : SessionSettings();
}

TcpSession::TcpSession(int kind, const SessionSettings& settings)
    : kind_(kind), settings_(settings), socket_(SocketAddress(), AF_INET, SOCK_STREAM, 0) {
    ++LiveSessionCount;
    if (kind_ == kSessionKindSmtp)
        ++SmtpSessionCount;
    sessionNumber_ = LiveSessionCount;
    peer_.Set(AF_INET, 0, 0);
    reply_.reserve(kReplyBufferSize);
    ResetBudgets();
}

TcpSession::~TcpSession() {
    if (LiveSessionCount > 0)
        --LiveSessionCount;
    if (kind_ == kSessionKindSmtp && SmtpSessionCount > 0)
        --SmtpSessionCount;
    // The TLS goodbye needs the channel and an open socket, so it goes before the reset; socket_
    // closes itself when the members are destroyed after this body.
    ShutdownTls();
    tls_.reset();
    CloseUploadFile();
    MainPaneLink* link = GetMainPaneLink();
    // Posted, so the exit command is handled after this destructor has returned.
    if (link && link->ExitAfterSend() && WorkingWindowHandle())
        PostMessageA(WorkingWindowHandle(), WM_COMMAND, CM_EXIT_CLIENT, 0);
}

// ---- Defaults of the overridable operations.

void TcpSession::OnReset(int) {}
bool TcpSession::OnTlsEstablished() { return true; }
bool TcpSession::CanStartTls() const { return false; }
std::unique_ptr<TlsChannel> TcpSession::CreateTlsChannel() { return nullptr; }
void TcpSession::Repaint() {}

void TcpSession::LogLine(const char* text) {
    char stamp[kDateTextSize];
    FormatLogTimestamp(stamp);
    const SOCKET handle = socket_.GetHandle();
    const long long shown = handle == INVALID_SOCKET ? -1 : static_cast<long long>(handle);
    const std::string line = FormatTranscriptLine(stamp, shown, sessionNumber_, text ? text : "");
    if (!AddTranscriptLine(line)) {
        OnReset(1);
        ClearTranscript();
        AddTranscriptLine(line);
    }
}

// ---- Set-up and state.

void TcpSession::AttachWindow(HWND window) {
    window_ = window;
    // From here the forward window gets the socket's events in place of the StreamSocket hooks,
    // for the events in the forward mask.
    socket_.SetForwardWindow(window);
}

void TcpSession::ResetBudgets() {
    // Minutes become seconds here: 10 minutes give 600; the other two settings are in seconds
    // already.
    idleBudget_ = settings_.idleMinutes * 60;
    connectBudget_ = settings_.connectSeconds;
    protocolBudget_ = settings_.protocolSeconds;
}

void TcpSession::ResetIdleBudget() { idleBudget_ = settings_.idleMinutes * 60; }

void TcpSession::ArmTick(UINT message, int seconds) {
    armedTicks_ |= TickBit(message);
    StartTick(message, seconds);
}

void TcpSession::DisarmTick(UINT message) {
    // The bit is cleared as well as the timer stopped, because a tick message already queued can
    // still arrive; the tick handlers then ignore it.
    armedTicks_ &= ~TickBit(message);
    StopTick(message);
}

bool TcpSession::IsArmed(UINT message) const { return (armedTicks_ & TickBit(message)) != 0; }

void TcpSession::StartCountdown() {
    ResetIdleBudget();
    ArmTick(UM_COUNTDOWN_TICK, 5);
    // The first tick is run at once to show the time, so it also takes the first 5 seconds off the
    // budget.
    OnCountdownTick();
}

void TcpSession::StopTicks() {
    DisarmTick(UM_COUNTDOWN_TICK);
    DisarmTick(UM_CONNECT_TICK);
    DisarmTick(UM_PROTOCOL_TICK);
}

void TcpSession::CloseSocket() {
    // A new number tells callers further up the stack that the connection they were working on is
    // gone. The queue and the deferred flags belong to it and go too.
    ++connection_;
    socket_.Close();
    outgoing_.Clear();
    readDeferred_ = false;
    closeDeferred_ = false;
}

void TcpSession::CloseUploadFile() { file_.Close(); }

void TcpSession::ReportAndFinish(int error, const char* context) {
    const unsigned connection = connection_;
    ReportSocketError(error, context, true);
    // The report may already have ended this connection or begun another, which Finish must not
    // end.
    if (connection == connection_)
        Finish();
}

void TcpSession::Finish() {
    if (over_)
        return;
    // Set before EndSession, so a Finish called from within it returns at once.
    over_ = true;
    EndSession();
}

// ---- Connecting.

void TcpSession::OnConnectRequest() { Connect(settings_.server.c_str(), kSessionKindSmtp, settings_.port); }

bool TcpSession::Connect(const char* host, int kind, int port) {
    std::snprintf(host_, sizeof host_, "%s", host ? host : "");
    Repaint();
    kind_ = kind;
    if (!host_[0]) {
        Finish();
        return false;
    }
    if (kind_ == kSessionKindSmtp)
        LogLine(Text(IDS_TCP_TO_GATEWAY).c_str());
    char target[kHostSize + 32];
    std::snprintf(target, sizeof target, "%s : %d", host_, port);
    LogLine(FormatText(IDS_TCP_ATTEMPTING, target).c_str());
    peer_.Set(AF_INET, htons(static_cast<u_short>(port)), 0);
    if (IsDottedAddress(host_)) {
        ShowControlText(IDC_TCP_PEER, host_);
        peer_.SetAddress(TextToAddress(host_));
        return ConnectToAddress();
    }
    ShowControlText(IDC_TCP_COUNTDOWN, "");
    LogLine(FormatText(IDS_TCP_RESOLVING, host_).c_str());
    // Zero means only that the lookup has begun; the address comes later through OnHostLookup.
    const int error = StartHostLookup(host_);
    if (error != 0) {
        // Nothing would ever answer: the session ends here as a failure.
        CloseSocket();
        ReportSocketError(error, Text(IDS_TCP_NO_ADDRESS).c_str(), false);
        Finish();
        return false;
    }
    return true;
}

void TcpSession::OnHostLookup(int error, const char* canonicalName, uint32_t address) {
    if (over_)
        return;
    if (error == 0) {
        peer_.SetAddress(address);
        // Copied, because AddressToText returns a buffer that the next call overwrites.
        const std::string dotted = AddressToText(address);
        const char* name = canonicalName && *canonicalName ? canonicalName : host_;
        LogLine(FormatText(IDS_TCP_RESOLVED, name, dotted.c_str()).c_str());
        // name may point to host_ itself, and snprintf must not read from the buffer it writes,
        // hence the temporary copy.
        std::snprintf(host_, sizeof host_, "%s", std::string(name).c_str());
        ShowControlText(IDC_TCP_PEER, dotted);
        ShowControlText(IDC_TCP_HOST, host_);
        ConnectToAddress();
        return;
    }
    if (error == WSAHOST_NOT_FOUND || error == WSATRY_AGAIN || error == WSANO_DATA) {
        LogLine(FormatText(IDS_TCP_NOT_RESOLVED, settings_.server.c_str()).c_str());
        ReportSocketError(error, Text(IDS_TCP_NO_HOST).c_str(), false);
    } else {
        ReportSocketError(error, "", false);
    }
    Finish();
}

bool TcpSession::ConnectToAddress() {
    // Create would overwrite an open handle, so the old socket is closed first; this also changes
    // connection_, which is why the copy below is taken later.
    CloseSocket();
    if (socket_.Create() != 0) {
        ReportAndFinish(socket_.LastError(), Text(IDS_TCP_CANT_CREATE).c_str());
        return false;
    }
    socket_.SetLinger(true, 0);  // closing resets the connection
    // Notifications come before Connect: they make the socket non-blocking, so Connect returns at
    // once, and FD_CONNECT cannot be missed.
    if (socket_.StartNotification() != 0) {
        ReportAndFinish(socket_.LastError(), Text(IDS_TCP_CANT_NOTIFY).c_str());
        return false;
    }
    if (socket_.Bind() != 0) {
        ReportAndFinish(socket_.LastError(), Text(IDS_TCP_BIND_ERROR).c_str());
        return false;
    }
    LogLine(Text(IDS_TCP_WAIT_CONNECT).c_str());
    DisarmTick(UM_COUNTDOWN_TICK);
    connectBudget_ = settings_.connectSeconds;
    ArmTick(UM_CONNECT_TICK, 1);
    const unsigned connection = connection_;
    // Run at once to show the time; a setting of 0 seconds ends the session here, before any
    // connection attempt.
    OnConnectTick();
    if (over_ || connection != connection_)
        return false;
    // WSAEWOULDBLOCK is the normal result: the attempt is under way and OnConnectEvent gets its
    // outcome.
    if (socket_.Connect(peer_) != 0 && socket_.LastError() != WSAEWOULDBLOCK) {
        DisarmTick(UM_CONNECT_TICK);
        ReportSocketError(socket_.LastError(), Text(IDS_TCP_CONNECT_ERROR).c_str(), false);
        Finish();
        return false;
    }
    return true;
}

// ---- Socket events.

void TcpSession::OnSocketNotify(WPARAM wParam, LPARAM lParam) {
    if (static_cast<SOCKET>(wParam) != socket_.GetHandle() || socket_.GetHandle() == INVALID_SOCKET || over_)
        return;
    const int error = WSAGETSELECTERROR(lParam);
    switch (WSAGETSELECTEVENT(lParam)) {
    case FD_CONNECT: OnConnectEvent(error); break;
    case FD_READ: OnReadEvent(error); break;
    case FD_WRITE: OnWriteEvent(error); break;
    case FD_CLOSE: OnCloseEvent(error); break;
    default: break;
    }
}

void TcpSession::OnConnectEvent(int error) {
    DisarmTick(UM_CONNECT_TICK);
    if (error != 0) {
        std::string text = SocketErrorText(error);
        CutToCharacters(text, kMaxErrorText);
        LogLine((text + "\r\n").c_str());
        if (kind_ == kSessionKindSmtp)
            Finish();
        return;
    }
    LogLine(Text(IDS_TCP_ESTABLISHED).c_str());
    LogLine(Text(IDS_TCP_WAIT_PROTOCOL).c_str());
    // Until the first data arrives the protocol budget runs instead of the idle countdown;
    // OnReadEvent makes the switch.
    awaitingFirstReply_ = true;
    DisarmTick(UM_COUNTDOWN_TICK);
    protocolBudget_ = settings_.protocolSeconds;
    ArmTick(UM_PROTOCOL_TICK, 1);
    const unsigned connection = connection_;
    OnProtocolTick();
    if (over_ || connection != connection_)
        return;
    ShowControlText(IDC_TCP_PEER, AddressToText(peer_.GetAddress()));
    // On port 465 TLS starts with the connection, so the client's handshake goes out before the
    // server's greeting.
    if (ntohs(peer_.GetPort()) == 465 && CanStartTls()) {
        if (!ResetTls() || !TlsHandshakeStep())
            Finish();
    }
}

void TcpSession::OnReadEvent(int error) {
    if (error != 0) {
        ReportSocketError(error, Text(IDS_TCP_READ_ERROR).c_str(), false);
        Finish();
        return;
    }
    if (awaitingFirstReply_) {
        DisarmTick(UM_PROTOCOL_TICK);
        awaitingFirstReply_ = false;
        // StartCountdown runs a tick, which can time out and end or replace this connection before
        // the data is read.
        const unsigned connection = connection_;
        StartCountdown();
        if (over_ || connection != connection_)
            return;
    }
    ReceiveData();
}

void TcpSession::OnWriteEvent(int error) {
    if (error != 0) {
        ReportSocketError(error, Text(IDS_TCP_WRITE_ERROR).c_str(), false);
        Finish();
        return;
    }
    // FD_WRITE says the socket has room again: queued bytes go first, then the upload continues
    // where it stopped.
    long sent = 0;
    int result = 0;
    if (!FlushQueue(sent, result))
        return;
    if (SendMessageData() == kUploadFinished)
        UploadFinished();
}

void TcpSession::OnCloseEvent(int error) {
    if (error != 0) {
        ReportAndFinish(error, Text(IDS_TCP_UNEXPECTED_CLOSE).c_str());
        return;
    }
    if (insideReply_) {
        // A nested message loop of the protocol: the close waits until its reply processing is done.
        closeDeferred_ = true;
        return;
    }
    // What the server sent before it closed is still read and handed to the protocol.
    const unsigned connection = connection_;
    // ReceiveData reads one block at a time, so the loop runs until WinSock's buffer is empty. A
    // false result means that ReceiveData has already ended the session.
    while (!over_ && connection == connection_ && socket_.BytesReadable() > 0)
        if (!ReceiveData())
            return;
    if (over_ || connection != connection_)
        return;
    LogLine(Text(IDS_TCP_CLOSED_BY_REMOTE).c_str());
    Finish();
}

// ---- Sending.

bool TcpSession::FlushQueue(long& sent, int& result) {
    result = outgoing_.Drain([this](const char* data, int& length) { return socket_.Send(data, length); }, sent);
    // Bytes count as uploaded when the socket takes them, so with TLS the figure includes the
    // record overhead.
    if (uploadState_ == Uploading && sent > 0) {
        bytes_ += sent;
        // Shown a few times a second: a display update per chunk would slow the upload down.
        const ULONGLONG now = GetTickCount64();
        if (now - lastProgress_ >= kProgressIntervalMs) {
            lastProgress_ = now;
            ShowProgress();
        }
    }
    if (result == 0 || result == WSAEWOULDBLOCK)
        return true;
    ReportSocketError(result, Text(IDS_TCP_WRITE_ERROR).c_str(), false);
    Finish();
    return false;
}

bool TcpSession::QueueTlsOutput(const std::string& out) {
    if (out.empty())
        return true;
    ResetIdleBudget();  // a handshake token is the client's next word, like a command
    outgoing_.Append(out);
    long sent = 0;
    int result = 0;
    return FlushQueue(sent, result);
}

int TcpSession::SendLine(const char* text) {
    ResetIdleBudget();
    const size_t length = text ? std::strlen(text) : 0;
    // Plain text must not slip into the handshake, so until it is complete nothing is queued and
    // the caller is told so.
    if (tls_ && !tls_->IsEstablished())
        return kNothingSent;
    if (!Enqueue(text, length))
        return kSendFailed;
    long sent = 0;
    int result = 0;
    if (!FlushQueue(sent, result))
        return kSendFailed;
    return static_cast<int>(length);
}

bool TcpSession::Enqueue(const char* data, size_t length) {
    if (!tls_) {
        outgoing_.Append(data, length);
        return true;
    }
    // Sealed straight into the queue (no copy); a failure takes back what it had sealed.
    std::string& tail = outgoing_.Tail();
    const size_t before = tail.size();
    if (!tls_->Seal(data, length, tail)) {
        tail.resize(before);
        Finish();
        return false;
    }
    return true;
}

bool TcpSession::EnqueueNextChunk() {
    uploadChunk_.resize(kUploadBatch);
    size_t got = 0;
    bool failed = !file_.Read(uploadChunk_.data(), uploadChunk_.size(), got);
    // The file must give exactly the bytes it had when it was opened, then end: the chunk that
    // reaches that size is the last (the final "." rule and the terminator belong to it).
    const uint64_t size = file_.Size();
    // The size fixed at opening decides the last chunk, without waiting for an empty read: with a
    // batch of B bytes, a file of 2B ends with its second chunk, and an empty file ends with a
    // first chunk of 0 bytes that still carries the terminator.
    const bool last = file_.BytesRead() == size;
    // More bytes than that size mean a file that grew; a short read before reaching it means one
    // that shrank.
    bool changed = file_.BytesRead() > size || (got < uploadChunk_.size() && !last);
    if (!failed && !changed && last) {
        // Before the terminator: nothing follows, and the path names the file read, whose bytes
        // are still those sent (a block written in place keeps the size; a file renamed over the
        // name keeps the old one readable here).
        char more = 0;
        size_t extra = 0;
        failed = !file_.Read(&more, 1, extra);
        changed = extra != 0 || !UploadFileUnchanged();
    }
    if (failed || changed) {
        // Without its terminator the server drops the partial message; the file stays queued.
        LogLine(Text(failed ? IDS_TCP_FILE_READ_ERROR : IDS_TCP_FILE_CHANGED).c_str());
        // Closed before Finish, so EndSession finds no connection over which the partial message
        // could be completed.
        CloseSocket();
        Finish();
        return false;
    }
    prepared_.clear();
    encoder_.Encode(uploadChunk_.data(), got, last, prepared_);
    uploadReadDone_ = last;
    return Enqueue(prepared_.data(), prepared_.size());
}

bool TcpSession::BeginUpload(const char* path) {
    // The file still held from an earlier try is read again from its start, not opened anew by
    // name.
    if (file_.IsOpen() && file_.Path() == path) {
        file_.Rewind();
    } else if (!file_.Open(path)) {
        LogLine(Text(IDS_TCP_FILE_READ_ERROR).c_str());
        return false;
    }
    uploadReadDone_ = false;
    encoder_.Reset();
    prepared_.reserve(kUploadBatch + kUploadBatch / 8);
    bytes_ = 0;
    elapsed_ = 0;
    lastProgress_ = GetTickCount64();
    ShowProgress();
    uploadState_ = Uploading;
    // A server that closes or resets the connection during the upload is noticed at once.
    socket_.SetNotificationMask(FD_READ | FD_WRITE | FD_CLOSE);
    // Sending starts here, and FD_WRITE resumes it after the socket has been full. The return
    // value true says that the file was opened, not that sending succeeded, since a failure there
    // has gone through Finish.
    if (SendMessageData() == kUploadFinished)
        UploadFinished();
    return true;
}

int TcpSession::SendMessageData() {
    if (tls_ && !tls_->IsEstablished())
        return kNothingSent;  // handshake tokens wait in the outgoing queue
    if (uploadState_ != Uploading)
        return kNothingSent;
    for (;;) {
        // A pass counts as activity, so a long upload that keeps moving does not use up the idle
        // budget.
        ResetIdleBudget();
        if (outgoing_.Empty()) {
            if (uploadReadDone_)
                break;
            // Several chunks go out together (fewer, larger sends); a queue the socket has not
            // taken whole gets nothing more until it is empty.
            while (!uploadReadDone_ && outgoing_.Size() < kUploadBatch)
                if (!EnqueueNextChunk())
                    return kSendFailed;
        }
        long sent = 0;
        int error = 0;
        // A full socket ends the loop with WSAEWOULDBLOCK, and OnWriteEvent calls again later.
        // After a failed flush the session is already over.
        if (!FlushQueue(sent, error) || error == WSAEWOULDBLOCK)
            return error;
    }
    ShowProgress();  // the final count, whatever the interval
    // Whatever came in during the upload is dropped, so that reply_ starts empty for the answer to
    // the whole message.
    reply_.clear();
    return kUploadFinished;
}

void TcpSession::UploadFinished() {
    if (MainPaneLink* link = GetMainPaneLink())
        link->SetTrayTip("");
    LogLine(Text(IDS_TCP_TRANSFER_COMPLETE).c_str());
    uploadState_ = NothingToUpload;
    // The file stays held until the server has answered: the protocol removes it from the queue
    // only when it is still the file that was sent.
}

void TcpSession::ShowProgress() {
    ShowControlText(IDC_TCP_RATE, FormatTransferRate(bytes_, elapsed_));
    if (MainPaneLink* link = GetMainPaneLink())
        link->SetTrayTip(FormatTrayProgress(bytes_, static_cast<long>(file_.Size())).c_str());
    ShowProgressPosition(ProgressPosition(bytes_, static_cast<long long>(file_.Size())));
}

// ---- Receiving.

void TcpSession::RunProcessReply() {
    const unsigned connection = connection_;
    // While this is set, reads and closes from a nested message loop are merely noted, so that
    // reply_ does not change under ProcessReply.
    insideReply_ = true;
    ProcessReply();
    insideReply_ = false;
    if (connection != connection_ || over_)
        return;
    // The deferred read comes before the deferred close, so the server's last words are handled
    // first.
    if (readDeferred_) {
        readDeferred_ = false;
        if (!ReceiveData())
            return;
    }
    if (closeDeferred_ && connection == connection_ && !over_) {
        closeDeferred_ = false;
        OnCloseEvent(0);
    }
}

bool TcpSession::ReceiveData() {
    if (insideReply_) {
        // A nested message loop of the protocol: read once its reply processing is done.
        readDeferred_ = true;
        return true;
    }
    // Receiving leaves the idle budget alone: a reply must be complete within the budget counted
    // from the command it answers, however slowly its bytes trickle in.
    if (tls_)
        return ReceiveTls();
    char block[kReadSize];
    int length = sizeof block;
    if (socket_.Receive(block, length) != 0) {
        ReportSocketError(socket_.LastError(), Text(IDS_TCP_READ_ERROR).c_str(), false);
        Finish();
        return false;
    }
    if (length == 0)
        return true;
    std::string text(block, static_cast<size_t>(length));
    NulsToSpaces(text);
    bytes_ += length;
    // Checked before appending, so an overlong reply ends the session instead of being cut.
    if (reply_.size() + text.size() > kMaxReplyText) {
        // A failed session like any other: the message stays queued and the notice says why.
        LogLine(Text(IDS_TCP_OVERRUN).c_str());
        CloseSocket();
        Finish();
        return false;
    }
    reply_ += text;
    RunProcessReply();
    return true;
}

bool TcpSession::ReceiveTls() {
    char block[kTlsReadSize];
    int length = sizeof block;
    if (socket_.Receive(block, length) != 0) {
        ReportSocketError(socket_.LastError(), kTlsReadError, false);
        Finish();
        return false;
    }
    if (length == 0)
        return true;
    const bool wasEstablished = tls_->IsEstablished();
    std::string out, plain;
    const TlsChannel::Step step = tls_->Receive(block, static_cast<size_t>(length), out, plain);
    // Output goes out before the step is judged, since a failed handshake may have left an alert
    // for the server.
    if (!QueueTlsOutput(out))
        return false;
    if (step == TlsChannel::Step::Failed) {
        Finish();
        return false;
    }
    if (!wasEstablished) {
        if (step != TlsChannel::Step::Established)
            return true;
        if (!OnTlsEstablished() || over_)
            return true;
        // The first records may have come with the handshake's last token.
        long sent = 0;
        int result = 0;
        if (!FlushQueue(sent, result))
            return false;
        // An upload begun during the handshake was held back by SendMessageData, so it is started
        // here.
        if (SendMessageData() == kUploadFinished)
            UploadFinished();
    }
    if (plain.empty())
        return true;
    NulsToSpaces(plain);
    size_t at = 0;
    while (at < plain.size()) {
        // Decrypted text can exceed the room left in reply_, so it is handed over in portions:
        // with room for 1000 and 2500 bytes waiting, the first portion is 1000, and the next fits
        // the room ProcessReply has left. If it left none, the session ends.
        const size_t room = kMaxReplyText - reply_.size();
        if (room == 0) {
            LogLine(kTlsOverrun);
            CloseSocket();
            Finish();
            return false;
        }
        const size_t portion = std::min(room, plain.size() - at);
        reply_.append(plain, at, portion);
        at += portion;
        RunProcessReply();
        // ProcessReply may have closed the socket or dropped TLS; the rest of the text is then
        // discarded.
        if (socket_.GetHandle() == INVALID_SOCKET || !tls_ || !tls_->IsEstablished())
            return true;
    }
    return true;
}

// ---- TLS.

bool TcpSession::ResetTls() {
    tls_ = CreateTlsChannel();
    if (!tls_)
        return false;
    BOOL noDelay = TRUE;
    // Turns off Nagle's delay, so small handshake tokens and records leave at once. It is a speed
    // setting, and its result is not checked.
    setsockopt(socket_.GetHandle(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
    return true;
}

bool TcpSession::TlsHandshakeStep() {
    if (!tls_)
        return false;
    std::string out;
    if (tls_->Start(out) == TlsChannel::Step::Failed)
        return false;
    return QueueTlsOutput(out);
}

void TcpSession::ShutdownTls() {
    if (!tls_ || !tls_->IsEstablished() || socket_.GetHandle() == INVALID_SOCKET)
        return;
    std::string out;
    tls_->Shutdown(out);
    outgoing_.Append(out);
    long sent = 0;
    // Drained directly, not through FlushQueue, whose error path would report and call Finish
    // while the session is being torn down. One attempt is made and its result ignored.
    outgoing_.Drain([this](const char* data, int& length) { return socket_.Send(data, length); }, sent);
}

void TcpSession::TlsOff() { tls_.reset(); }

// ---- Budgets.

void TcpSession::OnCountdownTick() {
    if (!IsArmed(UM_COUNTDOWN_TICK) || over_)
        return;
    // Ticks come every 5 seconds: one minute gives 60, the immediate first tick shows 55 and the
    // twelfth reaches 0, which is the timeout.
    idleBudget_ -= 5;
    elapsed_ += 5;
    ShowControlText(IDC_TCP_COUNTDOWN, FormatCountdown(idleBudget_));
    if (idleBudget_ < 1) {
        CloseUploadFile();
        OnTimeout();
    }
}

void TcpSession::OnConnectTick() {
    if (!IsArmed(UM_CONNECT_TICK) || over_)
        return;
    // Tests before counting down: with 2 seconds the immediate tick shows 1, the next shows 0, and
    // the third, 2 seconds after the start, times out.
    if (connectBudget_-- <= 0) {
        LogLine(FormatText(IDS_TCP_CONNECT_TIMEOUT, static_cast<int>(settings_.connectSeconds)).c_str());
        DisarmTick(UM_CONNECT_TICK);
        Finish();
        return;
    }
    ShowControlText(IDC_TCP_COUNTDOWN, FormatCountdown(connectBudget_));
}

void TcpSession::OnProtocolTick() {
    if (!IsArmed(UM_PROTOCOL_TICK) || over_)
        return;
    // Counts like OnConnectTick, but for the wait between connecting and the first data.
    if (protocolBudget_-- <= 0) {
        LogLine(FormatText(IDS_TCP_PROTOCOL_TIMEOUT, static_cast<int>(settings_.protocolSeconds)).c_str());
        DisarmTick(UM_PROTOCOL_TICK);
        DisarmTick(UM_CONNECT_TICK);
        Finish();
        return;
    }
    ShowControlText(IDC_TCP_COUNTDOWN, FormatCountdown(protocolBudget_));
}
