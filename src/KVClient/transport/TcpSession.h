// One TCP client session: resolve and connect to the mail server, the connect, protocol and idle
// budgets, the reply buffer handed to the protocol, command lines, the upload of a message file,
// the transcript and the upload progress. TcpWnd puts it into a dialog; the protocol (SmtpWnd)
// supplies the pure operations. Everything runs on the user-interface thread, driven by the
// window's messages: the window hands each one to the matching On... operation.
#pragma once
#include <winsock2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/transport/OutgoingQueue.h"
#include "KVClient/transport/QueuedFile.h"
#include "KVClient/transport/Socket.h"
#include "KVClient/transport/TlsChannel.h"
#include "KVClient/transport/UploadEncoder.h"

class SettingsStore;

// Sessions alive, and those of them that are SMTP sessions; the working window's queue flush
// does nothing while a session lives.
extern int LiveSessionCount;
extern int SmtpSessionCount;

constexpr int kSessionKindSmtp = 4;
constexpr int kSessionRoleClient = 2;

// The settings a session works with ([MailServer] Server, [Ports] SmtpOut, [Timeouts]).
struct SessionSettings {
    std::string server = "localhost";
    int port = 25;
    long idleMinutes = 10;
    long connectSeconds = 30;
    long protocolSeconds = 30;
};
SessionSettings ReadSessionSettings(SettingsStore& store);

// From the registered settings store (the defaults above while none is registered).
SessionSettings CurrentSessionSettings();

class TcpSession {
public:
    static constexpr size_t kReplyBufferSize = 12288;  // text and its NUL
    static constexpr int kReadSize = 4096;
    static constexpr size_t kHostSize = 255;

    enum UploadState { NothingToUpload = 1, Uploading = 2 };
    // SendLine and SendMessageData results besides a byte count or a WinSock error.
    static constexpr int kUploadFinished = 2;
    static constexpr int kNothingSent = 3;
    static constexpr int kSendFailed = 4;

    TcpSession(int kind, const SessionSettings& settings);
    virtual ~TcpSession();
    TcpSession(const TcpSession&) = delete;
    TcpSession& operator=(const TcpSession&) = delete;

    // ---- The protocol's part (SmtpWnd).
    virtual void OnReset(int flag);  // 0 before a message's transcript is cleared and at the end; 1 when the transcript was full
    virtual void EndSession() = 0;
    virtual void CancelSession() = 0;  // the Disconnect button
    virtual void ProcessReply() = 0;   // consume complete lines from ReplyBuffer()
    virtual void LogLine(const char* text);
    virtual void ReportSocketError(int error, const char* context, bool end) = 0;
    virtual void OnTimeout() = 0;       // the idle budget ran out
    virtual bool OnTlsEstablished();    // false stops the step that completed the handshake

    // ---- TLS: a session that can run TLS returns a channel for the current connection.
    virtual bool CanStartTls() const;
    virtual std::unique_ptr<TlsChannel> CreateTlsChannel();

    // ---- The window's part (TcpWnd).
    virtual bool AddTranscriptLine(const std::string& line) = 0;  // false when the list is full
    virtual void ClearTranscript() = 0;
    virtual void ShowControlText(int controlId, const std::string& text) = 0;
    virtual void ShowProgressPosition(int position) = 0;
    virtual void StartTick(UINT message, int seconds) = 0;  // periodic, from the timer service
    virtual void StopTick(UINT message) = 0;
    // Starts an asynchronous A-record lookup answered by UM_HOST_LOOKUP_DONE; 0 or the error.
    virtual int StartHostLookup(const char* host) = 0;
    virtual std::string SocketErrorText(int error) = 0;
    virtual void Repaint();

    // ---- Driving the session.
    // The window exists: socket notifications go to it from now on.
    void AttachWindow(HWND window);
    bool Connect(const char* host, int kind, int port);
    void OnConnectRequest();  // the configured server and port
    bool ConnectToAddress();
    void OnSocketNotify(WPARAM wParam, LPARAM lParam);
    // The lookup's answer: error 0 with the canonical name and the first address (network order).
    void OnHostLookup(int error, const char* canonicalName, uint32_t address);
    void OnCountdownTick();
    void OnConnectTick();
    void OnProtocolTick();

    // Sends one command line; the result is the length accepted (a part the socket cannot take now
    // waits in the outgoing queue), kNothingSent while a TLS handshake runs, kSendFailed after a
    // failure (the session then has ended).
    int SendLine(const char* text);
    // Starts sending the message file (dot-stuffed, with the terminator), the one MessageFile
    // holds when it holds this path, else opened here; the upload continues on each write-ready
    // notification. False when the file cannot be opened. The file is held until CloseUploadFile:
    // other programs may read it, not write, delete or rename over it.
    bool BeginUpload(const char* path);
    // Whether the upload's path still names the file that was read, with the bytes that were sent.
    bool UploadFileUnchanged() { return file_.StillAsRead(); }
    // The message file, held from its header read (the protocol opens it) to its removal.
    QueuedFile& MessageFile() { return file_; }
    int SendMessageData();
    bool ReceiveData();
    void ShowProgress();

    // TLS on the current connection: ResetTls starts a fresh channel, TlsHandshakeStep sends its
    // first token; false from either ends the caller's session.
    bool ResetTls();
    bool TlsHandshakeStep();
    void ShutdownTls();  // close-notify when TLS is established and the socket open
    void TlsOff();       // forget the channel of a closed connection
    bool IsTlsOn() const { return tls_ != nullptr; }
    bool IsTlsEstablished() const { return tls_ && tls_->IsEstablished(); }

    // ---- State for the protocol.
    // The idle countdown from the full budget (the window's set-up, and the first reply).
    void StartCountdown();
    // Removes the three ticks; a tick still queued is ignored. Call before the window goes.
    void StopTicks();
    void CloseSocket();
    void ResetBudgets();  // idle, connect and protocol budgets from the settings
    void SetSettings(const SessionSettings& settings) { settings_ = settings; }
    const SessionSettings& Settings() const { return settings_; }
    void SetRole(int role) { role_ = role; }
    int Role() const { return role_; }
    int Kind() const { return kind_; }
    int SessionNumber() const { return sessionNumber_; }
    HWND WindowHandle() const { return window_; }
    StreamSocket& GetSocket() { return socket_; }
    const char* HostName() const { return host_; }
    const SocketAddress& PeerAddress() const { return peer_; }
    std::string& ReplyBuffer() { return reply_; }
    bool IsOver() const { return over_; }
    void SetOver(bool over) { over_ = over; }
    UploadState GetUploadState() const { return uploadState_; }
    void SetUploadState(UploadState state) { uploadState_ = state; }
    void CloseUploadFile();
    long ByteCounter() const { return bytes_; }
    void SetByteCounter(long bytes) { bytes_ = bytes; }

protected:
    // Marks the session over and ends it, once: events that arrive later change nothing.
    void Finish();
    // ReportSocketError with end, then Finish unless the report already ended this connection
    // (the protocol may have started the next one from its EndSession).
    void ReportAndFinish(int error, const char* context);
    static std::string Text(UINT id) { return LoadResString(id); }
    template <typename... Args>
    static std::string FormatText(UINT id, Args... args) {
        char text[1024];
        FormatResString(text, sizeof text, id, args...);
        return text;
    }

private:
    void ArmTick(UINT message, int seconds);
    void DisarmTick(UINT message);
    bool IsArmed(UINT message) const;
    void OnConnectEvent(int error);
    void OnReadEvent(int error);
    void OnWriteEvent(int error);
    void OnCloseEvent(int error);
    // Sends what waits in the queue (counting and showing upload bytes); false when the session
    // ended on a send error.
    bool FlushQueue(long& sent, int& result);
    bool QueueTlsOutput(const std::string& out);
    // Puts data into the outgoing queue, sealed first on a TLS connection; false (the session
    // finished) when sealing failed.
    bool Enqueue(const char* data, size_t length);
    // Reads, encodes and queues the upload's next chunk; false (the session finished) on a read
    // or sealing failure.
    bool EnqueueNextChunk();
    void ResetIdleBudget();
    void TakeReceivedText(std::string text);
    bool ReceiveTls();
    void UploadFinished();
    void RunProcessReply();

    int kind_;
    int role_ = kSessionRoleClient;
    SessionSettings settings_;
    int sessionNumber_;
    HWND window_ = nullptr;
    char host_[kHostSize + 1] = {};
    SocketAddress peer_;
    StreamSocket socket_;
    OutgoingQueue outgoing_;
    std::string reply_;
    UploadState uploadState_ = NothingToUpload;
    QueuedFile file_;
    bool uploadReadDone_ = false;
    UploadEncoder encoder_;
    std::vector<char> uploadChunk_;
    std::string prepared_;
    long bytes_ = 0;
    static constexpr ULONGLONG kProgressIntervalMs = 250;
    // Read from the file, stuffed and sealed at once: one read, one encoding pass and a few full
    // TLS records per batch, and few large sends.
    static constexpr size_t kUploadBatch = UploadEncoder::kUploadBatch;
    ULONGLONG lastProgress_ = 0;
    long idleBudget_ = 0;
    long connectBudget_ = 0;
    long protocolBudget_ = 0;
    long elapsed_ = 0;
    bool over_ = false;
    bool awaitingFirstReply_ = false;
    unsigned armedTicks_ = 0;
    bool insideReply_ = false;
    bool readDeferred_ = false;
    bool closeDeferred_ = false;
    unsigned connection_ = 0;  // grows with every closed socket: tells a connection from the next
    std::unique_ptr<TlsChannel> tls_;
};
