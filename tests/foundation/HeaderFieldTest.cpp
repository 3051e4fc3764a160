#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "KVClient/foundation/HeaderField.h"
#include "support/TestEnv.h"

namespace {

// A queued message as the client writes it: CR LF line ends, folded fields, a quoted display name
// with a comment, a repeated field, and a body with a line that looks like a header.
const char kMessage[] =
    "Received: from client by server;\r\n"
    "\tWed, 16 Dec 2026 10:00:00 +0900\r\n"
    "From: \"Tanaka, Taro\" (sales) <taro@example.jp>\r\n"
    "To: fax@example.jp\r\n"
    "To: \"Copy\" <copy@example.jp>\r\n"
    "Subject: Quarterly\r\n"
    "  figures\r\n"
    "\t and notes\r\n"
    "Comments: (only a comment)\r\n"
    "\r\n"
    "X-Missing: this is body text\r\n"
    "Second body line\r\n";

class HeaderFieldFile : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.File("FXG000000001.MSG");
        ASSERT_TRUE(testenv::WriteFileBytes(path_, kMessage));
        in_.open(path_);  // text mode: CR LF arrives as LF, as for the queue reader
        ASSERT_TRUE(in_.is_open());
    }
    testenv::TempDir dir_;
    std::string path_;
    std::ifstream in_;
    char out_[5000];
};

TEST_F(HeaderFieldFile, ReadsFieldsOfARealHeader) {
    static const struct {
        const char* field;
        bool strip;
        bool keepName;
        size_t outSize;
        bool found;
        const char* expected;
    } cases[] = {
        {"From:", true, false, 5000, true, "taro@example.jp"},
        {"from:", false, false, 5000, true, "\"Tanaka, Taro\" (sales) <taro@example.jp>"},
        {"Subject:", false, false, 255, true, "Quarterly figures and notes"},
        {"Subject:", false, true, 255, true, "Subject: Quarterly figures and notes"},
        {"Subject:", false, false, 12, true, "Quarterly"},      // continuations that do not fit are dropped
        {"Received:", false, false, 255, true, "from client by server; Wed, 16 Dec 2026 10:00:00 +0900"},
        {"To:", true, false, 5000, true, "fax@example.jp"},
        {"To:", true, false, 6, true, "fax@e"},                // cut to outSize - 1
        {"Comments:", true, false, 255, false, ""},             // only a comment: empty result
        {"X-Missing:", false, false, 255, false, ""},           // lives in the body only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " out " + std::to_string(c.outSize));
        EXPECT_EQ(ReadHeaderField(in_, c.field, out_, c.strip, c.outSize, true, c.keepName), c.found);
        EXPECT_STREQ(out_, c.expected);
    }
}

TEST_F(HeaderFieldFile, MissingFieldStopsAtTheBlankLineWithoutReadingTheBody) {
    EXPECT_FALSE(ReadHeaderField(in_, "Cc:", out_, true, sizeof out_, true, false));
    std::string next;
    std::getline(in_, next);
    EXPECT_EQ(next, "X-Missing: this is body text");
}

TEST_F(HeaderFieldFile, RepeatedFieldIsCollectedWithoutRewind) {
    ASSERT_TRUE(ReadHeaderField(in_, "To:", out_, true, sizeof out_, true, false));
    EXPECT_STREQ(out_, "fax@example.jp");
    ASSERT_TRUE(ReadHeaderField(in_, "To:", out_, true, sizeof out_, false, false));
    EXPECT_STREQ(out_, "copy@example.jp");
    EXPECT_FALSE(ReadHeaderField(in_, "To:", out_, true, sizeof out_, false, false));
}

TEST(HeaderField, EndOfInputAndEmptyFirstLine) {
    char out[64];
    std::istringstream empty("");
    EXPECT_FALSE(ReadHeaderField(empty, "From:", out, true, sizeof out, true, false));
    std::istringstream blankFirst("\nFrom: a@b\n");
    EXPECT_FALSE(ReadHeaderField(blankFirst, "From:", out, true, sizeof out, true, false));
    std::istringstream noBlank("To: x@y\nFrom: <a@b>");  // last line without LF
    EXPECT_TRUE(ReadHeaderField(noBlank, "From:", out, true, sizeof out, true, false));
    EXPECT_STREQ(out, "a@b");
    EXPECT_FALSE(ReadHeaderField(noBlank, "Subject:", out, false, sizeof out, true, false));
}

TEST(HeaderField, GetLineBounded) {
    std::istringstream in("short\n0123456789ABCDEF\nnext\n\nlast");
    char line[8];
    ASSERT_TRUE(GetLineBounded(in, line, sizeof line, true));
    EXPECT_STREQ(line, "short");
    ASSERT_TRUE(GetLineBounded(in, line, sizeof line, true));  // too long: rest skipped
    EXPECT_STREQ(line, "0123456");
    ASSERT_TRUE(GetLineBounded(in, line, sizeof line, true));
    EXPECT_STREQ(line, "next");
    ASSERT_TRUE(GetLineBounded(in, line, sizeof line, true));  // an empty line is a line
    EXPECT_STREQ(line, "");
    ASSERT_TRUE(GetLineBounded(in, line, sizeof line, true));  // no LF at the end
    EXPECT_STREQ(line, "last");
    EXPECT_FALSE(GetLineBounded(in, line, sizeof line, true));

    std::istringstream keep("0123456789\nx\n");
    ASSERT_TRUE(GetLineBounded(keep, line, sizeof line, false));  // rest stays for the next read
    EXPECT_STREQ(line, "0123456");
    ASSERT_TRUE(GetLineBounded(keep, line, sizeof line, false));
    EXPECT_STREQ(line, "789");
}

}  // namespace
