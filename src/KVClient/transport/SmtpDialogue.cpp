/*
 * Runs the client side of an SMTP conversation as a state machine that does no socket work itself:
 * its calls return actions for the caller to carry out in order. Start resets everything; the 220
 * greeting then leads to EHLO, STARTTLS with a second EHLO where wanted, AUTH, MAIL, one RCPT per
 * recipient, DATA and the upload. state_ tells which command the next reply answers, so
 * OnReplyLine can read the same code differently. The password is wiped once used, at a new Start
 * and on destruction.
 */
#include "KVClient/transport/SmtpDialogue.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include <windows.h>

#include "KVClient/foundation/Base64.h"
#include "KVClient/foundation/Md5.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/res/resource.h"

namespace {

// Case-insensitive for A to Z only.
bool SameWord(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

bool StartsWithWord(const std::string& text, size_t at, const char* word) {
    const size_t n = std::strlen(word);
    return text.size() >= at + n && SameWord(text.substr(at, n), word);
}

std::string Base64Line(const std::string& text) {
    // Encoding happens in place, so the buffer is sized for the longer encoded text before the raw
    // bytes are copied in, then cut to the length the encoder returns.
    std::string buffer(Base64EncodedLength(text.size()) + 1, '\0');
    std::memcpy(buffer.data(), text.data(), text.size());
    buffer.resize(Base64EncodeInPlace(buffer.data(), text.size()));
    return buffer + "\r\n";
}

constexpr char kNoRecipient[] = "No delivery address in the message: it is not sent.";
constexpr char kRecipientTooLong[] = "Delivery address too long for the RCPT command: the message is not sent.";
constexpr char kStartTlsRefused[] = "STARTTLS was refused: the session ends without sending anything in plain text.";
constexpr char kAuthTooLong[] = "The server asked for more after the last AUTH step: the session ends.";
constexpr char kReplyTooLong[] = "The server's reply has too many lines: the session ends.";
constexpr char kAuthUnreadable[] = "The stored AUTH logon or password cannot be read here: AUTH is not tried.";
constexpr char kNoPlainLogin[] =
    "STARTTLS was not offered: AUTH LOGIN would send the password in plain text, so the session ends.";

// Overwrites a secret before its memory is given back.
void Wipe(std::string& secret) {
    // SecureZeroMemory is not optimised away as a plain fill could be. It has to run before
    // clear(), while size() still spans the secret.
    if (!secret.empty())
        SecureZeroMemory(secret.data(), secret.size());
    secret.clear();
}

}  // namespace

SmtpDialogue::~SmtpDialogue() { ForgetPassword(); }

void SmtpDialogue::ForgetPassword() { Wipe(settings_.password); }

void SmtpDialogue::Start(const SmtpSettings& settings, std::vector<std::string> recipients, bool canStartTls) {
    // The old password is wiped before the assignment below replaces its string.
    ForgetPassword();
    settings_ = settings;
    recipients_.assign(recipients.begin(), recipients.end());
    canStartTls_ = canStartTls;
    // No command is pending at 0; the server's 220 greeting sets the dialogue going.
    state_ = 0;
    replyLines_ = 0;
    ehloMode_ = cram_ = login_ = startTls_ = tlsOn_ = delivered_ = authAnswered_ = messageReached_ = closing_ = false;
}

std::vector<SmtpAction> SmtpDialogue::BeforeConnecting() {
    std::vector<SmtpAction> actions;
    // An empty action list means the caller may connect. With nobody to send to, the session ends
    // here and the failure is counted against the message.
    if (recipients_.empty()) {
        messageReached_ = true;
        actions.push_back({SmtpAction::Log, kNoRecipient});
        actions.push_back({SmtpAction::End, {}});
    }
    return actions;
}

std::vector<SmtpAction> SmtpDialogue::FileUnreadable() {
    messageReached_ = true;
    return {{SmtpAction::Log, LoadResString(IDS_TCP_FILE_READ_ERROR)}, {SmtpAction::End, {}}};
}

std::string SmtpDialogue::FormatCommand(unsigned id, int code, const char* argument) {
    // A command cut to the buffer would name a different address: one that does not fit is refused.
    const std::string prefix = code ? std::to_string(code) : std::string();
    // Adds up the code, the stored template, the argument and 3 bytes for CR, LF and the
    // terminator. An empty result means the command did not fit, which NextRecipient tests for.
    const size_t needed = prefix.size() + std::strlen(LoadResString(id)) + (argument ? std::strlen(argument) : 0) + 3;
    if (needed > kCommandSize)
        return {};
    char text[kCommandSize];
    FormatResString(text, sizeof text, id, argument ? argument : "");
    return prefix + text + "\r\n";
}

void SmtpDialogue::ParseEhloLine(const std::string& line) {
    if (line.size() < 4 || line.compare(0, 3, "250") != 0 || (line[3] != ' ' && line[3] != '-'))
        return;
    if (StartsWithWord(line, 4, "AUTH") && line.size() > 8 && (line[8] == ' ' || line[8] == '=')) {
        // Offset 9 is just past the separator: "250-AUTH LOGIN CRAM-MD5" and "250-AUTH=LOGIN
        // CRAM-MD5" both set both flags. Unknown mechanisms are skipped, and flags are only set
        // here, so several AUTH lines add up.
        std::istringstream words(line.substr(9));
        std::string word;
        while (words >> word) {
            if (SameWord(word, "CRAM-MD5"))
                cram_ = true;
            else if (SameWord(word, "LOGIN"))
                login_ = true;
        }
    } else if (StartsWithWord(line, 4, "STARTTLS")) {
        // Once TLS is on, the offer is ignored, so a second EHLO cannot lead to STARTTLS again.
        if (!tlsOn_ && settings_.useStartTls)
            startTls_ = true;
    }
}

void SmtpDialogue::SendCommand(std::vector<SmtpAction>& actions, unsigned id, const char* argument) {
    actions.push_back({SmtpAction::Send, FormatCommand(id, 0, argument)});
    // The resource id of the command doubles as the state that OnReplyLine switches on; a caller
    // that needs another state sets it after this call.
    state_ = static_cast<int>(id);
}

// Ends the session without waiting for the 221 reply.
void SmtpDialogue::Quit(std::vector<SmtpAction>& actions) {
    actions.push_back({SmtpAction::Send, FormatCommand(IDS_SMTP_QUIT)});
    actions.push_back({SmtpAction::End, {}});
}

// Picks the step after the EHLO or HELO reply: AUTH when it is required and a known mechanism was
// offered, otherwise MAIL at once.
void SmtpDialogue::Choose(std::vector<SmtpAction>& actions) {
    if (settings_.requireAuth && (cram_ || login_)) {
        // An empty stand-in would only be refused, for this message and every other.
        if (settings_.authUnreadable) {
            actions.push_back({SmtpAction::Log, kAuthUnreadable});
            Quit(actions);
            return;
        }
        // The password itself goes only through TLS, unless the user chose to do without it.
        if (!cram_ && !tlsOn_ && settings_.useStartTls) {
            actions.push_back({SmtpAction::Log, kNoPlainLogin});
            Quit(actions);
            return;
        }
        // CRAM-MD5 wins when both are offered, because it answers with a keyed digest and the
        // password itself is not sent.
        if (cram_) {
            login_ = false;
            actions.push_back({SmtpAction::Send, "AUTH CRAM-MD5\r\n"});
        } else {
            actions.push_back({SmtpAction::Send, "AUTH LOGIN\r\n"});
        }
        state_ = SMTP_STATE_AUTH;
        return;
    }
    if (recipients_.empty()) {
        messageReached_ = true;
        actions.push_back({SmtpAction::Log, kNoRecipient});
        Quit(actions);
        return;
    }
    SendCommand(actions, IDS_SMTP_MAIL, settings_.sender.c_str());
}

void SmtpDialogue::NextRecipient(std::vector<SmtpAction>& actions) {
    if (recipients_.empty()) {  // MAIL was answered for a message without addresses
        actions.push_back({SmtpAction::Log, kNoRecipient});
        Quit(actions);
        return;
    }
    const std::string shown = recipients_.front();
    recipients_.pop_front();
    actions.push_back({SmtpAction::ShowRecipient, shown});
    std::string address = shown;
    // The two helpers edit a C string in place, so a terminator is added first and the length is
    // measured again afterwards. The ShowRecipient action above keeps the unedited text.
    address.push_back('\0');
    RemoveBracketed(address.data(), '(', ')');
    TrimWhitespace(address.data());
    address.resize(std::strlen(address.c_str()));
    const std::string command = FormatCommand(IDS_SMTP_RCPT, 0, address.c_str());
    if (command.empty()) {
        actions.push_back({SmtpAction::Log, kRecipientTooLong});
        Quit(actions);
        return;
    }
    actions.push_back({SmtpAction::Send, command});
    // While recipients remain, the state stays at IDS_SMTP_MAIL so that the next 250 comes back to
    // this method. With two recipients, the first RCPT leaves IDS_SMTP_MAIL, the second leaves
    // IDS_SMTP_RCPT, and the reply to that one sends DATA.
    state_ = recipients_.empty() ? IDS_SMTP_RCPT : IDS_SMTP_MAIL;
}

// Continuation lines ("250-") only feed ParseEhloLine, up to a limit; the last line of a reply
// drives the state machine. The reply code selects the branch, then state_ tells what it answers.
// A break out of the switch leads to the refusal handling at the end.
std::vector<SmtpAction> SmtpDialogue::OnReplyLine(const std::string& line) {
    std::vector<SmtpAction> actions;
    size_t start = line.find_first_not_of(' ');
    // A blank line yields an empty code, which atoi reads as 0, so it is handled as a refusal.
    // Passing npos to substr would throw.
    if (start == std::string::npos)
        start = line.size();
    const std::string code = line.substr(start, 4);
    if (code.size() == 4 && code[3] == '-') {
        if (++replyLines_ >= kMaxReplyLines) {
            actions.push_back({SmtpAction::Log, kReplyTooLong});
            Quit(actions);
            return actions;
        }
        ParseEhloLine(line);
        return actions;
    }
    // The limit counts the lines of one reply, not of the whole session.
    replyLines_ = 0;
    const int reply = std::atoi(code.c_str());
    if (reply == 421)
        closing_ = true;
    switch (reply) {
    case 220:
        if (state_ == SMTP_STATE_STARTTLS) {
            tlsOn_ = true;
            // No command goes out yet: OnTlsEstablished sends the next EHLO, and it relies on
            // state_ still being SMTP_STATE_STARTTLS.
            actions.push_back({SmtpAction::StartTls, {}});
            return actions;
        }
        ehloMode_ = true;
        SendCommand(actions, IDS_SMTP_EHLO, settings_.heloDomain.c_str());
        // EHLO and HELO share one state, told apart by ehloMode_, so one branch below handles
        // success for both.
        state_ = IDS_SMTP_HELO;
        return actions;
    case 221:
        actions.push_back({SmtpAction::End, {}});
        return actions;
    case 235:
    case 250:
    case 251:
        switch (state_) {
        case 354:
            delivered_ = true;
            actions.push_back({SmtpAction::Delivered, {}});
            // Unlike Quit, this adds no End action: the session stays open until the server
            // answers with 221.
            SendCommand(actions, IDS_SMTP_QUIT);
            return actions;
        case IDS_SMTP_HELO:
            // The last line of an EHLO reply can carry an extension too; the lines before it were
            // parsed as continuations.
            if (ehloMode_)
                ParseEhloLine(line);
            if (startTls_ && canStartTls_) {
                actions.push_back({SmtpAction::Send, "STARTTLS\r\n"});
                state_ = SMTP_STATE_STARTTLS;
            } else {
                Choose(actions);
            }
            return actions;
        case SMTP_STATE_STARTTLS:
            // Only 220 starts TLS; carrying on in plain text would expose what TLS was to protect.
            actions.push_back({SmtpAction::Log, kStartTlsRefused});
            Quit(actions);
            return actions;
        // Success arrives in the first state after CRAM-MD5 and in the second after LOGIN, which
        // moved on when it sent the logon.
        case SMTP_STATE_AUTH:
        case SMTP_STATE_AUTH_USER:
            if (recipients_.empty()) {
                messageReached_ = true;
                actions.push_back({SmtpAction::Log, kNoRecipient});
                Quit(actions);
                return actions;
            }
            SendCommand(actions, IDS_SMTP_MAIL, settings_.sender.c_str());
            return actions;
        case IDS_SMTP_MAIL:
            // The sender was taken: what fails from here on belongs to this message.
            messageReached_ = true;
            NextRecipient(actions);
            return actions;
        case IDS_SMTP_RCPT:
            SendCommand(actions, IDS_SMTP_DATA);
            return actions;
        default:
            // A positive reply that no pending command explains, such as a 250 before the
            // greeting, while state_ is still 0.
            actions.push_back({SmtpAction::Send, FormatCommand(IDS_SMTP_UNEXPECTED, 503)});
            actions.push_back({SmtpAction::End, {}});
            return actions;
        }
    case 334: {
        const std::string challengeText = line.size() > 4 ? line.substr(4) : std::string();
        if (authAnswered_) {
            // The mechanism's last step is done: another challenge would go on for ever.
            actions.push_back({SmtpAction::Log, kAuthTooLong});
            break;
        }
        if (cram_ && state_ == SMTP_STATE_AUTH) {
            Base64Decoder decoder;
            const std::string challenge = decoder.DecodeLine(challengeText.c_str());
            // Room for the 32 hex digits of an MD5 value and a terminator.
            char digest[33];
            HmacMd5Hex(settings_.password.c_str(), challenge.c_str(), digest);
            ForgetPassword();
            authAnswered_ = true;
            actions.push_back({SmtpAction::Send, Base64Line(settings_.logon + " " + digest)});
            SecureZeroMemory(digest, sizeof digest);
            return actions;
        }
        // LOGIN takes two rounds: the first 334 is answered with the logon, the second with the
        // password. The text of the server's prompts is not looked at.
        if (!cram_ && login_ && state_ == SMTP_STATE_AUTH) {
            actions.push_back({SmtpAction::Send, Base64Line(settings_.logon)});
            state_ = SMTP_STATE_AUTH_USER;
            return actions;
        }
        if (!cram_ && login_ && state_ == SMTP_STATE_AUTH_USER) {
            // The password has to be encoded into the action before ForgetPassword empties it.
            actions.push_back({SmtpAction::SendSecret, Base64Line(settings_.password)});
            ForgetPassword();
            authAnswered_ = true;
            return actions;
        }
        break;
    }
    case 354:
        // The reply code itself serves as the state, so the next 250 is taken as acceptance of the
        // uploaded message.
        state_ = 354;
        actions.push_back({SmtpAction::StartUpload, {}});
        return actions;
    default:
        break;
    }
    // Refusals, unknown codes and a 334 that no mechanism expected end up here. messageReached_ is
    // left as it stands: a refused MAIL finds it false, a refused RCPT finds it true.
    if (state_ == SMTP_STATE_STARTTLS)
        actions.push_back({SmtpAction::Log, kStartTlsRefused});
    // A refused EHLO gets HELO once; a 421 closes the channel, so nothing more is asked.
    if (state_ == IDS_SMTP_HELO && ehloMode_ && !closing_) {
        // Clearing the flag limits this to one try: state_ is IDS_SMTP_HELO again, so a second
        // refusal skips this block and quits.
        ehloMode_ = false;
        SendCommand(actions, IDS_SMTP_HELO, settings_.heloDomain.c_str());
        return actions;
    }
    Quit(actions);
    return actions;
}

std::vector<SmtpAction> SmtpDialogue::OnTlsEstablished() {
    std::vector<SmtpAction> actions;
    tlsOn_ = true;
    // When TLS was up before the greeting, only tlsOn_ is recorded and the 220 still to come
    // starts the dialogue. Start clears tlsOn_, so it has to be called before this.
    if (state_ != SMTP_STATE_STARTTLS)
        return actions;
    // Offers made before TLS no longer count (RFC 3207); they are collected afresh from the reply
    // to this EHLO.
    cram_ = login_ = startTls_ = false;
    ehloMode_ = true;
    SendCommand(actions, IDS_SMTP_EHLO, settings_.heloDomain.c_str());
    state_ = IDS_SMTP_HELO;
    return actions;
}
