#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/transport/QueuedMessageHeader.h"
#include "messages/SubmissionFixture.h"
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

// Messages written by the submission builders into a fresh queue.
using BuiltMessage = SubmissionFixture;

TEST_F(BuiltMessage, HeaderOfAServerPass) {
    ComposeRecords r;
    r.parameters.Recipients.AddString("111, \"Ann\", \"A Co\"");
    strcpy(r.parameters.Subject, "Quarterly figures");
    ASSERT_TRUE(r.Build());
    ASSERT_EQ(QueuedMessages(), std::vector<std::string>{"FXG000000001.MSG"});
    QueuedMessageHeader h((queue_ + "FXG000000001.MSG").c_str());
    EXPECT_TRUE(h.Parse(255));
    EXPECT_EQ(h.GetFrom(), "taro@example.com");
    EXPECT_EQ(h.GetSubject(), "Quarterly figures");
    EXPECT_EQ(h.GetMessageId().rfind("<PELLINOR0001", 0), 0u) << h.GetMessageId();
    EXPECT_EQ(h.GetRecipients(), std::vector<std::string>{"Pellinor"});
}

TEST_F(BuiltMessage, SeveralDeliveryAddressesInFileOrderAndNoSenderName) {
    Put("Personal", "RealName", "");
    store_ = std::make_unique<SettingsStore>(ini_.c_str());
    SettingsStore::SetInstance(store_.get());
    ComposeRecords r;
    r.parameters.Recipients.AddString("Email: a@example.com");
    r.parameters.Recipients.AddString("Email: b@example.com");
    r.parameters.Recipients.AddString("Email: c@example.com");
    ASSERT_TRUE(r.Build("a@example.com"));
    ASSERT_EQ(QueuedMessages(), std::vector<std::string>{"FXG000000001.MSG"});
    const std::string path = queue_ + "FXG000000001.MSG";
    QueuedMessageHeader h(path.c_str());
    EXPECT_TRUE(h.Parse(255));
    EXPECT_EQ(h.GetFrom(), "taro@example.com");
    // The order the file holds them in, whatever it is.
    std::vector<std::string> inFile;
    const std::string text = testenv::ReadFileBytes(path);
    for (size_t at = 0; (at = text.find("X-Pellinor-Deliver-To: ", at)) != std::string::npos;) {
        at += strlen("X-Pellinor-Deliver-To: ");
        inFile.push_back(text.substr(at, text.find("\r\n", at) - at));
    }
    EXPECT_EQ(inFile.size(), 3u);
    EXPECT_EQ(h.GetRecipients(), inFile);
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
        {"an empty Subj wins too", "From: a@example.com\r\nSubject: long form\r\nSubj:\r\n", "a@example.com", "", {}},
        {"an empty Subj wins before Subject", "From: a@example.com\r\nSubj: \r\nSubject: long form\r\n",
         "a@example.com", "", {}},
        {"bare LF line ends", "From: lf@example.com\nSubject: lf\nX-Pellinor-Deliver-To: e@example.com\n",
         "lf@example.com", "lf", {"e@example.com"}},
        {"empty delivery lines are passed over",
         "From: a@example.com\r\nX-Pellinor-Deliver-To: \r\nX-Pellinor-Deliver-To: f@example.com\r\n"
         "X-Pellinor-Deliver-To:\r\nX-Pellinor-Deliver-To: <>\r\nX-Pellinor-Deliver-To: g@example.com\r\n",
         "a@example.com", "", {"f@example.com", "g@example.com"}},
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

// Japanese subjects and identifiers at the cut: 254 bytes, never half a double-byte character.
TEST_F(QueuedHeader, LongJapaneseValuesAreCutAtACharacter) {
    const std::string kanji = "\x95\x5c";  // one double-byte character
    static const struct {
        size_t leadingBytes;  // ASCII before the run of kanji
        size_t keptBytes;
    } cases[] = {
        {0, 254},  // the cut falls between two characters
        {1, 253},  // it would fall inside one: that character goes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leadingBytes);
        std::string value(c.leadingBytes, 'a');
        while (value.size() < 300)
            value += kanji;
        const QueuedMessageHeader h = Parse("Subject: " + value + "\r\nMessage-Id: " + value + "\r\n");
        EXPECT_EQ(h.GetSubject(), value.substr(0, c.keptBytes));
        EXPECT_EQ(h.GetMessageId(), value.substr(0, c.keptBytes));
    }
}

TEST_F(QueuedHeader, MissingFileGivesEmptyValues) {
    QueuedMessageHeader h(dir.File("FXG000000404.MSG").c_str());
    EXPECT_TRUE(h.Parse(255));
    EXPECT_EQ(h.GetPath(), dir.File("FXG000000404.MSG"));
    EXPECT_EQ(h.GetFrom(), "");
    EXPECT_EQ(h.GetSubject(), "");
    EXPECT_TRUE(h.GetRecipients().empty());
    EXPECT_FALSE(h.Readable());
}

// A file that cannot be opened (missing, or held by another program without sharing) does not
// read; an empty one or one without a header does, and has no delivery address.
TEST_F(QueuedHeader, WhetherTheFileCouldBeRead) {
    const std::string held = dir.File("FXG000000002.MSG");
    ASSERT_TRUE(testenv::WriteFileBytes(held, "X-Pellinor-Deliver-To: a@example.com\r\n\r\nbody\r\n"));
    const ScopedKernelHandle holder(
        CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder);
    const std::string empty = dir.File("FXG000000003.MSG");
    const std::string bodyOnly = dir.File("FXG000000004.MSG");
    ASSERT_TRUE(testenv::WriteFileBytes(empty, ""));
    ASSERT_TRUE(testenv::WriteFileBytes(bodyOnly, "\r\nonly a body\r\n"));
    const struct {
        const char* name;
        std::string path;
        bool readable;
    } cases[] = {
        {"missing", dir.File("FXG000000404.MSG"), false},
        {"held without sharing", held, false},
        {"empty", empty, true},
        {"no header", bodyOnly, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QueuedMessageHeader h(c.path.c_str());
        EXPECT_TRUE(h.Parse(255));
        EXPECT_EQ(h.Readable(), c.readable);
        EXPECT_TRUE(h.GetRecipients().empty());
    }
}

// A file whose header never ends (gigabytes of zero bytes, one endless line) is read only as far
// as a header can reach: it gives its answer (no delivery address) at once, where reading it
// through took 16 s for 2 GB. A header that ends within that reach reads as ever, also with a body
// of any length behind it; one whose delivery lines go on past it gives no address rather than part
// of them.
TEST_F(QueuedHeader, AHeaderThatNeverEndsIsReadOnlyAsFarAsAHeaderReaches) {
    const std::string deliver = "X-Pellinor-Deliver-To: a@example.com\r\n";
    std::string manyLines;
    while (manyLines.size() < 9 * 1024 * 1024)
        manyLines += deliver;
    static const struct {
        const char* name;
        const char* head;            // written first
        unsigned long long zeros;    // then so many zero bytes (a sparse file)
        bool manyDeliveryLines;      // then 9 MB of delivery lines and a body
        size_t recipients;
    } cases[] = {
        {"2 GB of zero bytes", "", 2ULL << 30, false, 0},
        {"4 GB of zero bytes after a delivery line", "X-Pellinor-Deliver-To: a@example.com\r\n", 4ULL << 30, false, 0},
        {"a header, then a 2 GB body of zero bytes", "X-Pellinor-Deliver-To: a@example.com\r\n\r\n", 2ULL << 30, false, 1},
        {"9 MB of delivery lines", "", 0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("FXG000000005.MSG");
        ASSERT_TRUE(testenv::WriteFileBytes(path, std::string(c.head) + (c.manyDeliveryLines ? manyLines + "\r\nbody\r\n" : "")));
        if (c.zeros) {
            const ScopedKernelHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                                      FILE_ATTRIBUTE_NORMAL, nullptr));
            LARGE_INTEGER end;
            end.QuadPart = static_cast<LONGLONG>(std::strlen(c.head) + c.zeros);
            ASSERT_TRUE(file && SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(file.Get()));
        }
        const ULONGLONG start = GetTickCount64();
        QueuedMessageHeader h(path.c_str());
        EXPECT_TRUE(h.Parse(255));
        EXPECT_LT(GetTickCount64() - start, 5000u) << "read far past any header";
        EXPECT_TRUE(h.Readable());
        EXPECT_EQ(h.GetRecipients().size(), c.recipients);
        DeleteFileA(path.c_str());
    }
}

}  // namespace
