// The dialogue's table: reply lines in, actions out, for the paths a session can take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KVClient/transport/SmtpDialogue.h"

namespace {

// Turns an action into one string, so a whole session can be compared as a list of strings and a
// failed comparison prints readable steps.
std::string Show(const SmtpAction& a) {
    switch (a.kind) {
    // The last two characters are cut because a command should end in CRLF: "DATA\r\n" shows as ">
    // DATA". A command without that ending gets the "<no CRLF>" mark, so it cannot match an
    // expected row. A text shorter than two characters makes the count wrap to a huge value, which
    // substr clamps to the text's length.
    case SmtpAction::Send: return "> " + a.text.substr(0, a.text.size() - 2) + (a.text.ends_with("\r\n") ? "" : "<no CRLF>");
    // The "(secret)" mark keeps this kind apart from Send: a password sent as an ordinary command
    // would give a different string and fail the row.
    case SmtpAction::SendSecret: return "> (secret) " + a.text.substr(0, a.text.size() - 2);
    case SmtpAction::ShowRecipient: return "show " + a.text;
    case SmtpAction::StartTls: return "tls";
    case SmtpAction::StartUpload: return "upload";
    case SmtpAction::Delivered: return "delivered";
    case SmtpAction::End: return "end";
    // The text is shown untrimmed, so a line ending inside a log message has to appear in the
    // expected string too.
    case SmtpAction::Log: return "log " + a.text;
    }
    // Reached only if kind holds a value that no case above names.
    return "?";
}

// Feeds lines ("TLS" stands for the handshake's completion) and lists every action.
std::vector<std::string> Feed(SmtpDialogue& d, const std::vector<std::string>& lines) {
    // Actions from all lines go into one flat list. A line that causes none, such as "250-peer" in
    // the middle of a reply, leaves no trace, and the list does not say which line caused which
    // action.
    std::vector<std::string> shown;
    for (const std::string& line : lines) {
        // The dialogue keeps its state between calls, so a test can feed one session in several
        // parts. Feeding does not stop at an End action; a line placed after it would still reach
        // the dialogue.
        const std::vector<SmtpAction> actions = line == "TLS" ? d.OnTlsEstablished() : d.OnReplyLine(line);
        for (const SmtpAction& a : actions)
            shown.push_back(Show(a));
    }
    return shown;
}

// The defaults describe a session without AUTH that wants STARTTLS. Logon and password are those
// of the CRAM-MD5 example in RFC 2195, so the expected digest answer can be checked against the
// published one. Changing either value means changing the encoded strings in the tables below as
// well.
SmtpSettings Settings(bool requireAuth = false, bool useStartTls = true) {
    SmtpSettings s;
    s.heloDomain = "client.example";
    s.sender = "taro@example.com";
    s.logon = "tim";
    s.password = "tanstaaftanstaaf";
    s.requireAuth = requireAuth;
    s.useStartTls = useStartTls;
    return s;
}

using Lines = std::vector<std::string>;

// One session: settings, recipients and canStartTls go to Start, replies go through Feed, and the
// last two fields are the outcome. Rows are filled by position, so a new field in the middle
// shifts the values in the existing rows.
struct Case {
    const char* name;
    SmtpSettings settings;
    Lines recipients;
    // Whether this side can do TLS at all, apart from settings.useStartTls, which says whether it
    // is wanted. In the rows STARTTLS goes out when both are true, the server has offered it and
    // TLS is not yet on.
    bool canStartTls;
    // Lines stand without CRLF. A hyphen after the code means that more of the same reply follows,
    // and a space marks its last line: "250-peer", "250-SIZE", "250 HELP" is one reply and leads
    // to one MAIL command. A row may stop in mid-session to test just the steps up to there.
    Lines replies;
    // The complete list in order. An extra action fails the row just as a missing one does, which
    // is how the rows prove that no AUTH or STARTTLS went out.
    Lines expected;
    // Follows the server's answer to the uploaded data, not the end of the session: in the last
    // row "250 taken" makes it true, and the later "500 eh" to QUIT does not take it back.
    bool delivered;
};

// Two rules are easy to break here. AUTH LOGIN goes out if TLS is on or useStartTls is false; if
// STARTTLS was wanted but did not happen, the session ends instead, while CRAM-MD5 is still used.
// And a 250 in place of 354 ends the session with the 503 line and no QUIT.
TEST(SmtpDialogue, Paths) {
    static const Case cases[] = {
        {"plain delivery to two addresses, one RCPT each in file order", Settings(), {"a@x.test", "b@y.test"}, false,
         {"220 hello", "250-peer", "250-SIZE", "250 HELP", "250 ok", "250 ok", "250 ok", "354 go", "250 taken", "221 bye"},
         {"> EHLO client.example", "> MAIL From:<taro@example.com>", "show a@x.test", "> RCPT To:<a@x.test>",
          "show b@y.test", "> RCPT To:<b@y.test>", "> DATA", "upload", "delivered", "> QUIT", "end"},
         true},
        {"STARTTLS, then EHLO again through TLS with the offers of that answer",
         Settings(true), {"a@x.test"}, true,
         {"220 hello", "250-AUTH CRAM-MD5", "250 STARTTLS", "220 go ahead", "TLS", "250-peer", "250 AUTH LOGIN", "334 VXNlcm5hbWU6",
          "334 UGFzc3dvcmQ6", "235 ok", "250 ok", "250 ok", "354 go", "250 taken", "221 bye"},
         {"> EHLO client.example", "> STARTTLS", "tls", "> EHLO client.example", "> AUTH LOGIN", "> dGlt",
          "> (secret) dGFuc3RhYWZ0YW5zdGFhZg==", "> MAIL From:<taro@example.com>", "show a@x.test", "> RCPT To:<a@x.test>",
          "> DATA", "upload", "delivered", "> QUIT", "end"},
         true},
        {"STARTTLS offered but not wanted", Settings(false, false), {"a@x.test"}, true,
         {"220 hello", "250 STARTTLS"}, {"> EHLO client.example", "> MAIL From:<taro@example.com>"}, false},
        {"STARTTLS offered but no security provider", Settings(), {"a@x.test"}, false,
         {"220 hello", "250 STARTTLS"}, {"> EHLO client.example", "> MAIL From:<taro@example.com>"}, false},
        {"implicit TLS: the greeting comes after the handshake, no STARTTLS inside TLS", Settings(), {"a@x.test"}, true,
         {"TLS", "220 hello", "250-STARTTLS", "250 ok"}, {"> EHLO client.example", "> MAIL From:<taro@example.com>"}, false},
        {"CRAM-MD5 preferred over LOGIN (RFC 2195's example)", Settings(true), {"a@x.test"}, false,
         {"220 hello", "250-AUTH=LOGIN CRAM-MD5", "250 ok", "334 PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+",
          "235 ok"},
         {"> EHLO client.example", "> AUTH CRAM-MD5", "> dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw",
          "> MAIL From:<taro@example.com>"},
         false},
        {"CRAM-MD5: a challenge after the response ends the session", Settings(true), {"a@x.test"}, false,
         {"220 hello", "250 AUTH CRAM-MD5", "334 PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+",
          "334 PDE+"},
         {"> EHLO client.example", "> AUTH CRAM-MD5", "> dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw",
          "log The server asked for more after the last AUTH step: the session ends.", "> QUIT", "end"},
         false},
        {"LOGIN: a challenge after the password ends the session", Settings(true, false), {"a@x.test"}, false,
         {"220 hello", "250 AUTH LOGIN", "334 VXNlcm5hbWU6", "334 UGFzc3dvcmQ6", "334 UGFzc3dvcmQ6"},
         {"> EHLO client.example", "> AUTH LOGIN", "> dGlt", "> (secret) dGFuc3RhYWZ0YW5zdGFhZg==",
          "log The server asked for more after the last AUTH step: the session ends.", "> QUIT", "end"},
         false},
        {"lower-case offer", Settings(true, false), {"a@x.test"}, false,
         {"220 hello", "250 auth login"}, {"> EHLO client.example", "> AUTH LOGIN"}, false},
        {"RequireAUTH No sends no AUTH", Settings(false), {"a@x.test"}, false,
         {"220 hello", "250-AUTH CRAM-MD5 LOGIN", "250 ok"}, {"> EHLO client.example", "> MAIL From:<taro@example.com>"}, false},
        {"refused credentials end with QUIT", Settings(true, false), {"a@x.test"}, false,
         {"220 hello", "250 AUTH LOGIN", "334 VXNlcm5hbWU6", "334 UGFzc3dvcmQ6", "535 Incorrect authentication data"},
         {"> EHLO client.example", "> AUTH LOGIN", "> dGlt", "> (secret) dGFuc3RhYWZ0YW5zdGFhZg==", "> QUIT", "end"}, false},
        {"STARTTLS refused: the session ends, nothing more in plain text", Settings(true), {"a@x.test"}, true,
         {"220 hello", "250-AUTH LOGIN", "250 STARTTLS", "454 not now"},
         {"> EHLO client.example", "> STARTTLS",
          "log STARTTLS was refused: the session ends without sending anything in plain text.", "> QUIT", "end"},
         false},
        {"STARTTLS answered with 250: the session ends too", Settings(true), {"a@x.test"}, true,
         {"220 hello", "250-AUTH LOGIN", "250 STARTTLS", "250 ok"},
         {"> EHLO client.example", "> STARTTLS",
          "log STARTTLS was refused: the session ends without sending anything in plain text.", "> QUIT", "end"},
         false},
        {"STARTTLS wanted but not offered: no AUTH LOGIN in plain text", Settings(true), {"a@x.test"}, true,
         {"220 hello", "250 AUTH LOGIN"},
         {"> EHLO client.example",
          "log STARTTLS was not offered: AUTH LOGIN would send the password in plain text, so the session ends.",
          "> QUIT", "end"},
         false},
        {"STARTTLS wanted, no security provider: no AUTH LOGIN either", Settings(true), {"a@x.test"}, false,
         {"220 hello", "250-AUTH LOGIN", "250 STARTTLS"},
         {"> EHLO client.example",
          "log STARTTLS was not offered: AUTH LOGIN would send the password in plain text, so the session ends.",
          "> QUIT", "end"},
         false},
        {"STARTTLS wanted but not offered: CRAM-MD5 reveals no password and is still used", Settings(true),
         {"a@x.test"}, true, {"220 hello", "250 AUTH LOGIN CRAM-MD5"}, {"> EHLO client.example", "> AUTH CRAM-MD5"},
         false},
        {"EHLO refused: HELO once, a second refusal ends", Settings(), {"a@x.test"}, false,
         {"220 hello", "500 what", "500 what"}, {"> EHLO client.example", "> HELO client.example", "> QUIT", "end"}, false},
        {"EHLO refused, HELO accepted", Settings(), {"a@x.test"}, false,
         {"220 hello", "502 no", "250 ok"},
         {"> EHLO client.example", "> HELO client.example", "> MAIL From:<taro@example.com>"}, false},
        {"250 where 354 is due", Settings(), {"a@x.test"}, false,
         {"220 hello", "250 ok", "250 ok", "250 ok", "250 not 354"},
         {"> EHLO client.example", "> MAIL From:<taro@example.com>", "show a@x.test", "> RCPT To:<a@x.test>", "> DATA",
          "> 503 Unexpected command or sequence of commands.", "end"},
         false},
        {"no delivery address: the session ends before MAIL", Settings(), {}, false,
         {"220 hello", "250 ok"},
         {"> EHLO client.example", "log No delivery address in the message: it is not sent.", "> QUIT", "end"}, false},
        {"a parenthesised part and blanks leave the address", Settings(), {"  Taro (office) <t@x.test> "}, false,
         {"220 hello", "250 ok", "250 ok"},
         {"> EHLO client.example", "> MAIL From:<taro@example.com>", "show   Taro (office) <t@x.test> ",
          "> RCPT To:<Taro  <t@x.test>>"},
         false},
        {"an address too long for the command buffer is not sent", Settings(), {std::string(600, 'a') + "@x.test"}, false,
         {"220 hello", "250 ok", "250 ok"},
         {"> EHLO client.example", "> MAIL From:<taro@example.com>", "show " + std::string(600, 'a') + "@x.test",
          "log Delivery address too long for the RCPT command: the message is not sent.", "> QUIT", "end"},
         false},
        {"accepted data counts as delivered when QUIT gets a strange answer", Settings(), {"a@x.test"}, false,
         {"220 hello", "250 ok", "250 ok", "250 ok", "354 go", "250 taken", "500 eh"},
         {"> EHLO client.example", "> MAIL From:<taro@example.com>", "show a@x.test", "> RCPT To:<a@x.test>", "> DATA",
          "upload", "delivered", "> QUIT", "> QUIT", "end"},
         true},
    };
    for (const Case& c : cases) {
        // Adds the row's name to failure messages, which would otherwise all point at the same
        // lines of the loop.
        SCOPED_TRACE(c.name);
        // A new dialogue for each row, so that offers, TLS state or the delivered flag of one row
        // cannot help or harm the next.
        SmtpDialogue d;
        d.Start(c.settings, c.recipients, c.canStartTls);
        // EXPECT rather than ASSERT lets the loop go on, so one run reports all failing rows. The
        // delivered flag has to be read after this line, since feeding the replies is what sets
        // it.
        EXPECT_EQ(Feed(d, c.replies), c.expected);
        EXPECT_EQ(d.IsDelivered(), c.delivered);
    }
}

// A reply of up to 1,000 lines is read; the 1,000th continuation line ends the session, and the
// count starts again with every reply.
TEST(SmtpDialogue, TheLinesOfOneReplyAreBounded) {
    SmtpDialogue d;
    d.Start(Settings(), {"a@x.test"}, false);
    Lines longest{"220 hello"};
    // The greeting is a reply of its own. The EHLO answer is then 999 continuation lines plus the
    // final "250 ok", exactly 1,000 lines.
    longest.insert(longest.end(), 999, "250-SIZE 0");
    longest.push_back("250 ok");
    // MAIL going out shows that the reply of 1,000 lines was accepted as a normal EHLO answer.
    EXPECT_EQ(Feed(d, longest), (Lines{"> EHLO client.example", "> MAIL From:<taro@example.com>"}));
    // These lines answer MAIL in the same session. Had the count not started again after the EHLO
    // reply, the limit would be met within these 999 lines and the next check would find actions.
    Lines tooLong(999, "250-more");
    EXPECT_EQ(Feed(d, tooLong), Lines{});
    // The 1,000th continuation line of the MAIL reply. The session ends at this line, without
    // waiting for a last line that might not come.
    EXPECT_EQ(Feed(d, {"250-one too many"}),
              (Lines{"log The server's reply has too many lines: the session ends.", "> QUIT", "end"}));
}

// The password is wiped once it has gone out, or when the connection ends without it.
TEST(SmtpDialogue, ThePasswordIsForgottenOnceUsed) {
    struct PasswordCase {
        const char* name;
        // False in both rows: with STARTTLS wanted but not available, the dialogue would end
        // before AUTH LOGIN and the password would not be sent.
        bool useStartTls;
        // Each list ends with the challenge that makes the dialogue send its last AUTH step. No
        // 235 follows, so the test requires the wipe at sending, not at the server's acceptance.
        Lines replies;
    };
    static const PasswordCase cases[] = {
        {"LOGIN", false, {"220 hello", "250 AUTH LOGIN", "334 VXNlcm5hbWU6", "334 UGFzc3dvcmQ6"}},
        {"CRAM-MD5", false, {"220 hello", "250 AUTH CRAM-MD5", "334 PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+"}},
    };
    for (const PasswordCase& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpDialogue d;
        d.Start(Settings(true, c.useStartTls), {"a@x.test"}, false);
        // Without this check the one after Feed would also pass for a dialogue that had not stored
        // the password at all.
        EXPECT_TRUE(d.HoldsPassword());
        // The actions are dropped on purpose; Paths compares them for the same exchanges, and here
        // only the state afterwards matters.
        Feed(d, c.replies);
        EXPECT_FALSE(d.HoldsPassword());
    }
    // No reply is fed, so the password is still unused. This is the case of a connection that ends
    // early, where ForgetPassword has to do the wiping.
    SmtpDialogue unused;
    unused.Start(Settings(true), {"a@x.test"}, false);
    unused.ForgetPassword();
    EXPECT_FALSE(unused.HoldsPassword());
}

// One dialogue serves several messages through repeated Start calls, so Start has to clear what
// the previous server offered. Old offers would make it send AUTH or STARTTLS to a server that
// supports neither.
TEST(SmtpDialogue, OffersAreForgottenForEveryConnection) {
    SmtpDialogue d;
    d.Start(Settings(true), {"a@x.test"}, true);
    Feed(d, {"220 hello", "250-AUTH CRAM-MD5 LOGIN", "250 STARTTLS"});
    // Makes sure the first connection left an offer behind; otherwise the check after the second
    // Start would prove nothing.
    EXPECT_TRUE(d.CramOffered());
    // The next message's server offers nothing: no AUTH, no STARTTLS.
    d.Start(Settings(true), {"a@x.test"}, true);
    EXPECT_FALSE(d.CramOffered() || d.LoginOffered() || d.StartTlsOffered() || d.TlsOn());
    // Although AUTH is required and STARTTLS wanted, a server that offers neither gets MAIL
    // straight away. This differs from an offer of AUTH LOGIN without TLS, which ends the session
    // to protect the password.
    EXPECT_EQ(Feed(d, {"220 hello", "250 SIZE"}), (Lines{"> EHLO client.example", "> MAIL From:<taro@example.com>"}));
}

// Where a failed session leaves the run: a failure before the server took the sender (the greeting,
// EHLO, STARTTLS, AUTH, MAIL refused or unanswered) would meet every queued message, as would a 421
// at any step (the server closes the channel); from the accepted MAIL on, or for a message refused
// for itself, it is the message's alone.
TEST(SmtpDialogue, WhetherTheMessageWasReached) {
    // STARTTLS is off so that it cannot end the session before AUTH is considered. The flag
    // matters once the server offers AUTH: of the two rows using these settings, the one whose
    // EHLO answer is a bare "250 ok" goes on to MAIL.
    SmtpSettings unreadable = Settings(true, false);
    unreadable.authUnreadable = true;
    struct ReachCase {
        const char* name;
        SmtpSettings settings;
        Lines recipients;
        Lines replies;
        Lines expected;
        // Independent of everyMessage. A refused recipient gives true and false, a 421 at the same
        // step true and true, a refused MAIL false and true. A missing address counts as reached
        // even though MAIL was not sent.
        bool reached;
        bool everyMessage;
    };
    // The rows copy the settings, so authUnreadable has to be set before the table is built.
    const ReachCase cases[] = {
        {"closed before the greeting", Settings(), {"a@x.test"}, {}, {}, false, true},
        {"EHLO and HELO refused", Settings(), {"a@x.test"}, {"220 hello", "500 what", "500 what"},
         {"> EHLO client.example", "> HELO client.example", "> QUIT", "end"}, false, true},
        {"STARTTLS refused", Settings(), {"a@x.test"}, {"220 hello", "250 STARTTLS", "454 not now"},
         {"> EHLO client.example", "> STARTTLS", "log STARTTLS was refused: the session ends without sending anything in plain text.",
          "> QUIT", "end"},
         false, true},
        {"AUTH refused", Settings(true, false), {"a@x.test"}, {"220 hello", "250 AUTH LOGIN", "535 no"},
         {"> EHLO client.example", "> AUTH LOGIN", "> QUIT", "end"}, false, true},
        {"an AUTH password that cannot be read here: AUTH is not tried", unreadable, {"a@x.test"},
         {"220 hello", "250 AUTH CRAM-MD5 LOGIN"},
         {"> EHLO client.example", "log The stored AUTH logon or password cannot be read here: AUTH is not tried.",
          "> QUIT", "end"},
         false, true},
        {"MAIL sent, its reply not yet read", unreadable, {"a@x.test"}, {"220 hello", "250 ok"},
         {"> EHLO client.example", "> MAIL From:<taro@example.com>"}, false, true},
        {"MAIL refused", Settings(), {"a@x.test"}, {"220 hello", "250 ok", "550 no"},
         {"> EHLO client.example", "> MAIL From:<taro@example.com>", "> QUIT", "end"}, false, true},
        {"MAIL refused for now", Settings(), {"a@x.test"}, {"220 hello", "250 ok", "451 try later"},
         {"> EHLO client.example", "> MAIL From:<taro@example.com>", "> QUIT", "end"}, false, true},
        {"MAIL refused without AUTH", Settings(), {"a@x.test"},
         {"220 hello", "250 ok", "530 5.7.0 Authentication required"},
         {"> EHLO client.example", "> MAIL From:<taro@example.com>", "> QUIT", "end"}, false, true},
        {"the recipient refused", Settings(), {"a@x.test"}, {"220 hello", "250 ok", "250 ok", "550 no such user"},
         {"> EHLO client.example", "> MAIL From:<taro@example.com>", "show a@x.test", "> RCPT To:<a@x.test>", "> QUIT",
          "end"},
         true, false},
        {"the server closing at the recipient", Settings(), {"a@x.test"},
         {"220 hello", "250 ok", "250 ok", "421 closing"},
         {"> EHLO client.example", "> MAIL From:<taro@example.com>", "show a@x.test", "> RCPT To:<a@x.test>", "> QUIT",
          "end"},
         true, true},
        {"the server closing at the data", Settings(), {"a@x.test"},
         {"220 hello", "250 ok", "250 ok", "250 ok", "421-busy", "421 closing"},
         {"> EHLO client.example", "> MAIL From:<taro@example.com>", "show a@x.test", "> RCPT To:<a@x.test>", "> DATA",
          "> QUIT", "end"},
         true, true},
        {"the server closing at the greeting", Settings(), {"a@x.test"}, {"421 not now"}, {"> QUIT", "end"}, false,
         true},
        {"the server closing at EHLO: no HELO on a closed channel", Settings(), {"a@x.test"},
         {"220 hello", "421 shutting down"}, {"> EHLO client.example", "> QUIT", "end"}, false, true},
        {"no delivery address, found after EHLO", Settings(), {}, {"220 hello", "250 ok"},
         {"> EHLO client.example", "log No delivery address in the message: it is not sent.", "> QUIT", "end"}, true,
         false},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpDialogue d;
        // TLS is available in all rows, so whether STARTTLS goes out depends on the row's settings
        // and on the server's offer.
        d.Start(c.settings, c.recipients, true);
        EXPECT_EQ(Feed(d, c.replies), c.expected);
        // In the first row no reply is fed, so these checks also fix the values right after Start:
        // not reached, and a failure that would meet every message.
        EXPECT_EQ(d.MessageReached(), c.reached);
        EXPECT_EQ(d.FailsEveryMessage(), c.everyMessage);
        EXPECT_FALSE(d.IsDelivered());
    }
}

// Without a delivery address a message ends before any connection; with one, nothing happens.
TEST(SmtpDialogue, AMessageWithoutAddressEndsBeforeConnecting) {
    SmtpDialogue d;
    d.Start(Settings(), {}, false);
    std::vector<std::string> shown;
    // BeforeConnecting takes no reply line, so its actions are collected here instead of through
    // Feed.
    for (const SmtpAction& a : d.BeforeConnecting())
        shown.push_back(Show(a));
    // The list ends without "> QUIT", unlike the same failure found after EHLO, because there is
    // no connection yet to send it on.
    EXPECT_EQ(shown, (Lines{"log No delivery address in the message: it is not sent.", "end"}));
    EXPECT_TRUE(d.MessageReached());
    // Starting the same dialogue again must also clear the reached flag, or the failure of the
    // first message would be carried over to this one.
    d.Start(Settings(), {"a@x.test"}, false);
    // An empty list is the sign to go on and connect.
    EXPECT_TRUE(d.BeforeConnecting().empty());
    EXPECT_FALSE(d.MessageReached());
}

// A message file that cannot be read ends before any connection, saying so, as a failure of that
// message alone.
TEST(SmtpDialogue, AnUnreadableFileEndsBeforeConnecting) {
    SmtpDialogue d;
    // The recipients are empty, as in the previous test, yet the expected log names the file and
    // not the missing address: FileUnreadable gives its own reason.
    d.Start(Settings(), {}, false);
    std::vector<std::string> shown;
    for (const SmtpAction& a : d.FileUnreadable())
        shown.push_back(Show(a));
    // This log text carries its own CRLF, which Show leaves in place. As before any other
    // connection, no QUIT is expected.
    EXPECT_EQ(shown, (Lines{"log Error reading the message file; the message is not sent.\r\n", "end"}));
    EXPECT_TRUE(d.MessageReached());
    EXPECT_FALSE(d.IsDelivered());
}

// Tests the parser on single lines, without a session around it. Keywords match in either case and
// as whole words, so AUTHX, LOGINX and CRAM-MD5X count for nothing. "AUTH=" works like "AUTH ",
// both separators after the code are read, and a code other than 250, here 251, is ignored.
TEST(SmtpDialogue, EhloLines) {
    struct Line {
        const char* text;
        bool cram, login, startTls;
    };
    static const Line lines[] = {
        {"250-AUTH=LOGIN CRAM-MD5", true, true, false},
        {"250 AUTH LOGIN", false, true, false},
        {"250-auth cram-md5", true, false, false},
        {"250-starttls", false, false, true},
        {"250-AUTHX LOGIN", false, false, false},
        {"251 AUTH LOGIN", false, false, false},
        {"250-AUTH LOGINX CRAM-MD5X", false, false, false},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.text);
        // Offers add up over the lines of one EHLO answer, so a shared dialogue would carry the
        // flags of earlier rows into later ones.
        SmtpDialogue d;
        d.Start(Settings(), {}, true);
        d.ParseEhloLine(l.text);
        EXPECT_EQ(d.CramOffered(), l.cram);
        EXPECT_EQ(d.LoginOffered(), l.login);
        EXPECT_EQ(d.StartTlsOffered(), l.startTls);
    }
}

}  // namespace
