#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KVClient/messages/MessageText.h"
#include "KVClient/transport/QueuedMessageHeader.h"
#include "support/TestEnv.h"

namespace {

class QueuedHeader : public ::testing::Test {
protected:
    // Writes a message file (header, then a body that must never be read) and parses it.
    QueuedMessageHeader Parse(const std::string& header, size_t maxLength = 255) {
        const std::string path = dir.File("FXG000000001.MSG");
        const std::string body = "\r\nFAXNUMBER: 123\r\nFrom: body@example.com\r\nX-Pellinor-Deliver-To: body@example.com\r\n";
        EXPECT_TRUE(testenv::WriteFileBytes(path, header + body));
        QueuedMessageHeader h(path.c_str());
        EXPECT_TRUE(h.Parse(maxLength));
        return h;
    }
    testenv::TempDir dir;
};

MessageHeader BuilderHeader() {
    MessageHeader h;
    h.receivedFor = "fax@server.example";
    h.date = "Wed, 16 Dec 2026 09:05:07 +0900";
    h.to = "fax@server.example";
    h.fromName = "Yamada, Taro";
    h.fromEmail = "taro@example.com";
    h.subject = "Quarterly figures";
    h.messageId = "<PELLINOR.1@example.com>";
    h.contentType = MultipartContentType();
    h.deliverTo = {"fax@server.example", "copy@server.example (archive)", "third@server.example"};
    return h;
}

TEST_F(QueuedHeader, ReadsWhatTheMessageBuilderWrites) {
    const QueuedMessageHeader h = Parse(HeaderBlockText(BuilderHeader()));
    EXPECT_EQ(h.GetFrom(), "taro@example.com");
    EXPECT_EQ(h.GetSubject(), "Quarterly figures");
    EXPECT_EQ(h.GetMessageId(), "<PELLINOR.1@example.com>");
    // Delivery lines in file order; the comment goes with the stripping of the address reader.
    EXPECT_EQ(h.GetRecipients(),
              (std::vector<std::string>{"fax@server.example", "copy@server.example", "third@server.example"}));
}

TEST_F(QueuedHeader, BuilderMessageWithoutSenderName) {
    MessageHeader b = BuilderHeader();
    b.fromName.clear();
    b.deliverTo.clear();
    const QueuedMessageHeader h = Parse(HeaderBlockText(b));
    EXPECT_EQ(h.GetFrom(), "taro@example.com");
    EXPECT_TRUE(h.GetRecipients().empty());
}

TEST_F(QueuedHeader, HandMadeEdgeCases) {
    static const struct {
        const char* name;
        const char* header;
        const char* from;
        const char* subject;
        std::vector<std::string> recipients;
    } cases[] = {
        {"first of several senders",
         "From: \"Doe (Sales)\" (office) <john@example.com>; other@example.com\r\nSubject: s\r\n",
         "john@example.com", "s", {}},
        {"missing sender", "To: x@example.com\r\nSubject: no sender\r\nX-Pellinor-Deliver-To: a@example.com\r\n",
         "", "no sender", {"a@example.com"}},
        {"folded fields",
         "From:\r\n  <folded@example.com>\r\nSubject: one\r\n\ttwo\r\n   three\r\n"
         "X-Pellinor-Deliver-To:\r\n b@example.com\r\n",
         "folded@example.com", "one two three", {"b@example.com"}},
        {"names ignore case, Subj wins",
         "fROM: a@example.com\r\nSubj: short form\r\nSUBJECT: long form\r\nx-pellinor-deliver-to: c@example.com\r\n"
         "X-Pellinor-Deliver-To: d@example.com\r\n",
         "a@example.com", "short form", {"c@example.com", "d@example.com"}},
        {"bare LF line ends", "From: lf@example.com\nSubject: lf\nX-Pellinor-Deliver-To: e@example.com\n",
         "lf@example.com", "lf", {"e@example.com"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QueuedMessageHeader h = Parse(c.header);
        EXPECT_EQ(h.GetFrom(), c.from);
        EXPECT_EQ(h.GetSubject(), c.subject);
        EXPECT_EQ(h.GetRecipients(), c.recipients);
    }
}

TEST_F(QueuedHeader, LongValuesAreCut) {
    const std::string s255(255, 's');
    const std::string s256(256, 't');
    EXPECT_EQ(Parse("Subject: " + s255 + "\r\n").GetSubject(), s255);
    EXPECT_EQ(Parse("Subject: " + s256 + "\r\n").GetSubject(), std::string(254, 't'));
    EXPECT_EQ(Parse("Subject: " + s256 + "\r\n", 0).GetSubject().size(), 255u);
    const std::string longSender(600, 'x');
    EXPECT_EQ(Parse("From: " + longSender + "@example.com\r\n").GetFrom(), std::string(254, 'x'));
    EXPECT_EQ(Parse("From: " + longSender + "@example.com\r\n", 0).GetFrom(), longSender + "@example.com");
}

TEST_F(QueuedHeader, MissingFileGivesEmptyValues) {
    QueuedMessageHeader h(dir.File("FXG000000404.MSG").c_str());
    EXPECT_TRUE(h.Parse(255));
    EXPECT_EQ(h.GetPath(), dir.File("FXG000000404.MSG"));
    EXPECT_EQ(h.GetFrom(), "");
    EXPECT_EQ(h.GetSubject(), "");
    EXPECT_TRUE(h.GetRecipients().empty());
}

}  // namespace
