// The SMTP dialogue of one message as plain logic: each reply line goes in, the actions the
// session must take come out (commands to send, TLS to start, the upload, the end). The session
// (SmtpWnd) does the sending, logging and file work.
#pragma once
#include <deque>
#include <string>
#include <vector>

struct SmtpSettings {
    std::string heloDomain;   // [Domain] HeloDomainName
    std::string sender;       // the sender record's e-mail address, for MAIL
    std::string logon;        // AUTH user and password, plain
    std::string password;
    bool requireAuth = false;     // [FaxParms] RequireAUTH
    bool authUnreadable = false;  // the stored AUTH logon or password cannot be read on this computer
    bool useStartTls = true;      // [MailServer] SSLSendWithSTARTTLS
};

struct SmtpAction {
    enum Kind {
        Send,          // text: a command line with its CR LF, logged
        SendSecret,    // text: sent, never logged (the LOGIN password)
        ShowRecipient, // text: the recipient whose RCPT goes now (as the message names it)
        StartTls,      // ends the processing: the handshake runs on the next socket events
        StartUpload,   // ends the processing: the message file goes as the data
        Delivered,     // the server took the message: it leaves the queue (before the QUIT)
        End,           // ends the processing: the session is over (IsDelivered tells how)
        Log,           // text: a transcript line of the dialogue itself
    };
    Kind kind;
    std::string text;
    bool operator==(const SmtpAction&) const = default;
};

class SmtpDialogue {
public:
    SmtpDialogue() = default;
    ~SmtpDialogue();
    SmtpDialogue(const SmtpDialogue&) = delete;
    SmtpDialogue& operator=(const SmtpDialogue&) = delete;

    static constexpr size_t kCommandSize = 512;   // a command line with its CR LF and NUL
    static constexpr size_t kLineCopySize = 509;  // characters of a reply line kept
    // Lines of one reply; real servers send a few dozen at most. A longer reply ends the session.
    static constexpr int kMaxReplyLines = 1000;

    // The AUTH password is wiped as soon as it has been used (or the connection ends without it).
    void ForgetPassword();
    bool HoldsPassword() const { return !settings_.password.empty(); }

    // A fresh connection for a message with these delivery addresses; every offer the previous
    // connection's server made is forgotten.
    void Start(const SmtpSettings& settings, std::vector<std::string> recipients, bool canStartTls);

    // What the message itself rules out before any connection: without a delivery address it ends
    // at once (the reason logged, then End); otherwise nothing.
    std::vector<SmtpAction> BeforeConnecting();
    // The message file cannot be read: the message ends at once as a failure of its own (the
    // reason logged, then End), which the next queued message does not share.
    std::vector<SmtpAction> FileUnreadable();

    // One reply line (without its line end). Continuation lines only collect the EHLO offers.
    std::vector<SmtpAction> OnReplyLine(const std::string& line);

    // The TLS handshake finished. After STARTTLS the server's offers are forgotten and EHLO is
    // sent again; on a connection that began with TLS the greeting follows.
    std::vector<SmtpAction> OnTlsEstablished();

    int State() const { return state_; }
    bool IsDelivered() const { return delivered_; }
    // The dialogue got to the message's own part (the server accepted MAIL) or refused the message
    // itself. Everything up to MAIL is the same for every message of a run (the sender comes from
    // the settings): a failure before MAIL's acceptance would meet every queued message.
    bool MessageReached() const { return messageReached_; }
    // The failure that ended this connection would meet every other queued message as well: it
    // came before the message was reached, or the server said 421 (it closes the channel).
    bool FailsEveryMessage() const { return !messageReached_ || closing_; }
    bool EhloMode() const { return ehloMode_; }
    bool CramOffered() const { return cram_; }
    bool LoginOffered() const { return login_; }
    bool StartTlsOffered() const { return startTls_; }
    bool TlsOn() const { return tlsOn_; }

    // The command of a string-table format with one argument (or none), CR LF appended; a code
    // other than 0 goes in front as digits. Empty when the result would not fit kCommandSize.
    static std::string FormatCommand(unsigned id, int code = 0, const char* argument = nullptr);
    // An EHLO answer line: the AUTH mechanisms and STARTTLS it offers.
    void ParseEhloLine(const std::string& line);

private:
    void Choose(std::vector<SmtpAction>& actions);  // AUTH or MAIL
    void Quit(std::vector<SmtpAction>& actions);    // QUIT and the end
    void SendCommand(std::vector<SmtpAction>& actions, unsigned id, const char* argument = nullptr);
    void NextRecipient(std::vector<SmtpAction>& actions);

    SmtpSettings settings_;
    std::deque<std::string> recipients_;
    bool canStartTls_ = false;
    int state_ = 0;
    bool ehloMode_ = false;
    bool cram_ = false;
    bool login_ = false;
    bool startTls_ = false;
    bool tlsOn_ = false;
    bool delivered_ = false;
    bool messageReached_ = false;
    bool closing_ = false;
    bool authAnswered_ = false;  // the mechanism's last step was sent
    int replyLines_ = 0;         // continuation lines of the reply being read
};
