// The plain side of cover pages: the class map of the file, the version check, reads of damaged
// bytes, the field texts and the system cover page's sender address.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "KVClient/cover/CoverFile.h"
#include "KVClient/cover/CoverPage.h"
#include "KVClient/cover/FaxMsg.h"
#include "KVClient/cover/FieldText.h"
#include "cover/CoverFileBuilder.h"
#include "support/TestEnv.h"

namespace {

using coverfile::Builder;

// Builds small byte strings with the cover file builder, hands them to the readers in the cover
// namespace and compares what comes out. For the class map, Tags makes object bytes without the
// file header, and ClassIndexes runs them through one ClassTable, because a back-reference has
// meaning only against the classes the same table met earlier. The damage cases read single
// structures straight from memory, while the version cases go through real files in a temporary
// folder. The text cases start from the job filled in by Job and change the fields they test.
std::vector<int> ClassIndexes(const std::string& tags) {
    cover::ByteReader reader(reinterpret_cast<const std::uint8_t*>(tags.data()), tags.size());
    cover::ClassTable table;
    std::vector<int> indexes;
    // Reads on after an unknown class too (the tables must hold), but never past a read that took
    // no byte.
    while (reader.Remaining() > 0) {
        const std::size_t before = reader.Remaining();
        indexes.push_back(table.ReadClassTag(reader));
        // The index is already stored at this point, so a read that is refused still shows as the
        // last entry; without the break it would repeat for ever.
        if (reader.Remaining() == before)
            break;
    }
    return indexes;
}

// Cutting off the header puts the reader directly on the first class tag or value, as the readers
// called here expect no header.
std::string Tags(const std::function<void(Builder&)>& write) {
    Builder b;
    write(b);
    return b.Build().substr(cover::kHeaderSize);
}

// A class and the object after it each take a number, so three classes in a row are 1, 3 and 5 and
// are referred to as 0x8001, 0x8003 and 0x8005. An OLE object moves what follows by two more: a
// rectangle class after it is 0x8005 instead of 0x8003.
TEST(CoverClassMap, TagsFollowTheArchiveNumbering) {
    const struct {
        const char* what;
        std::string tags;
        std::vector<int> indexes;
    } cases[] = {
        {"two rectangles: the second refers back with 0x8001",
         Tags([](Builder& b) { b.NewClass("CDrawRect").Tag(0x8001); }), {0, 0}},
        {"an OLE class first takes two places: a new rectangle class records 0x8000 + 3 + 2",
         Tags([](Builder& b) { b.NewClass("CDrawOleObj").NewClass("CDrawRect").Tag(0x8005).Tag(0x8001); }),
         {7, 0, 0, 7}},
        {"three classes, then back-references to each",
         Tags([](Builder& b) {
             b.NewClass("CDrawEllipse").NewClass("CDrawText").NewClass("CFaxProp");
             b.Tag(0x8001).Tag(0x8003).Tag(0x8005);
         }),
         {2, 4, 6, 2, 4, 6}},
        {"every known name", Tags([](Builder& b) {
             for (const char* n : {"CDrawRect", "CDrawRoundRect", "CDrawEllipse", "CDrawLine", "CDrawText",
                                   "CDrawPoly", "CFaxProp", "CDrawOleObj"})
                 b.NewClass(n);
         }),
         {0, 1, 2, 3, 4, 5, 6, 7}},
        {"a stored name agrees over its own length: 'CDraw' is the first class",
         Tags([](Builder& b) { b.NewClass("CDraw"); }), {0}},
        {"a name longer than every known one is none of them",
         Tags([](Builder& b) { b.NewClass("CDrawRectangleX"); }), {cover::kUnknownClass}},
        {"an unknown class", Tags([](Builder& b) { b.NewClass("CBogus"); }), {cover::kUnknownClass}},
        {"a back-reference before any class", Tags([](Builder& b) { b.Tag(0x8001); }), {cover::kUnknownClass}},
        {"an unknown class records no tag", Tags([](Builder& b) { b.NewClass("CBogus").Tag(0x8001); }),
         {cover::kUnknownClass, cover::kUnknownClass}},
    };
    // Comparing whole lists also checks how many reads were made. CBogus followed by a tag must
    // give exactly two entries, which shows that the unknown name was consumed to its end.
    for (const auto& c : cases)
        EXPECT_EQ(ClassIndexes(c.tags), c.indexes) << c.what;
}

TEST(CoverClassMap, NameLongerThanTheFileEndsTheReading) {
    // A new-class tag, the number 1 and a name length of 65535, with only nine bytes behind it.
    // The explicit size 6 is needed because the zero byte would otherwise end the literal after
    // three bytes.
    const std::string tags = std::string("\xFF\xFF\x01\x00\xFF\xFF", 6) + "CDrawRect";
    // Only the first index is checked; what later reads make of the leftover bytes is not laid
    // down here.
    EXPECT_EQ(ClassIndexes(tags).front(), cover::kUnknownClass);
}

// The version is the 15th byte, straight after 14 characters of signature, so 15 bytes are enough
// and 14 are not. The case with a differing signature is padded to 35 bytes so that its text, and
// not its length, causes the refusal.
TEST(CoverFile, VersionFromTheSignature) {
    testenv::TempDir dir;
    const struct {
        const char* what;
        std::string bytes;
        char version;
    } cases[] = {
        {"drawing", Builder('4').Build(), '4'},
        {"system", Builder('5').Build(), '5'},
        {"other version byte", Builder('6').Build(), 0},
        {"signature differs", "FAXCOVER-VER1x4" + std::string(20, '\0'), 0},
        {"only 15 bytes", "FAXCOVER-VER0x4", '4'},
        {"14 bytes", "FAXCOVER-VER0x", 0},
        {"empty", "", 0},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File("v.cpe");
        // The same path is rewritten for each case. A failed write has to stop the test, or the
        // version of the previous case's file would be read.
        ASSERT_TRUE(testenv::WriteFileBytes(path, c.bytes));
        EXPECT_EQ(CCoverPage::CheckVersion(path.c_str()), c.version) << c.what;
    }
    // A file that does not exist gives the same 0 as an unrecognised one, so callers cannot tell
    // the two apart by this result.
    EXPECT_EQ(CCoverPage::CheckVersion(dir.File("missing.cpe").c_str()), 0);
}

TEST(CoverFile, DamagedObjectDataIsRefused) {
    // The pointer stays valid only as long as the string does, which is why every block keeps its
    // bytes in a named local.
    auto bytes = [](const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); };
    {
        // The count byte stands in a literal of its own because a hex escape takes all hex digits
        // that follow: in "\x05abc" the letters would become part of the number.
        const std::string s = std::string("\x05", 1) + "abc";  // five bytes announced, three there
        cover::ByteReader r(bytes(s), s.size());
        std::string text;
        EXPECT_FALSE(r.CountedText(text));
    }
    {
        // A first byte of 0xFF means that a 16-bit length follows. 0xFFFF there is the length
        // itself, 65535, and does not announce a longer form.
        const std::string s = std::string("\xFF\xFF\xFF", 3) + std::string(65535, 'x');
        cover::ByteReader r(bytes(s), s.size());
        std::string text;
        EXPECT_TRUE(r.CountedText(text));
        EXPECT_EQ(text.size(), 65535u);
    }
    {
        const std::string s = Tags([](Builder& b) { b.I32(-5); });
        cover::ByteReader r(bytes(s), s.size());
        // The list starts with a point in it, so the test also shows that a negative count empties
        // the caller's list instead of leaving old points behind.
        std::vector<POINT> points{{1, 1}};
        EXPECT_TRUE(cover::ReadPoints(r, points));
        EXPECT_TRUE(points.empty());
    }
    {
        // 0x7FFF0003 has 3 in its low 16 bits, and the six values that follow are exactly three
        // points.
        const std::string s = Tags([](Builder& b) { b.U32(0x7FFF0003).I32(1).I32(2).I32(3).I32(4).I32(5).I32(6); });
        cover::ByteReader r(bytes(s), s.size());
        std::vector<POINT> points;
        ASSERT_TRUE(cover::ReadPoints(r, points));  // only the low 16 bits count
        EXPECT_EQ(points.size(), 3u);
    }
    {
        // Three points need 24 bytes and only 8 are there, so the read fails instead of giving a
        // shorter list.
        const std::string s = Tags([](Builder& b) { b.U32(3).I32(1).I32(2); });
        cover::ByteReader r(bytes(s), s.size());
        std::vector<POINT> points;
        EXPECT_FALSE(cover::ReadPoints(r, points));
    }
    {
        // OLE data size far beyond the file.
        const std::string s = Tags([](Builder& b) {
            // The size field ends at byte 40 and announces 0xFFFFFFF0 bytes where four follow. A
            // check adding the two in 32 bits would wrap round to 24 and accept it, so the size
            // has to be compared with what remains.
            b.Bytes(std::string(8, '\0')).U16(0xFFFF).U16(1).U16(4).Bytes("Item").Bytes(std::string(18, '\0'));
            b.U32(0xFFFFFFF0).Bytes("tiny");
        });
        cover::ByteReader r(bytes(s), s.size());
        cover::OleObject object;
        EXPECT_FALSE(cover::ReadOleObject(r, object));
    }
    {
        // A face name without terminator, a format asking to modify the string.
        Builder b;
        LOGFONTA f{};
        // Fills all 32 bytes of the face name, leaving no room for a terminator.
        std::memset(f.lfFaceName, 'A', sizeof f.lfFaceName);
        b.Bytes(std::string(reinterpret_cast<const char*>(&f), sizeof f)).U32(DT_MODIFYSTRING | DT_END_ELLIPSIS);
        b.Counted("text").U32(0).Counted("");
        const std::string s = b.Build().substr(cover::kHeaderSize);
        cover::ByteReader r(bytes(s), s.size());
        cover::TextObject text;
        ASSERT_TRUE(cover::ReadTextObject(r, false, text));
        // 31 letters remain because the last byte has to become the terminator; without one, this
        // string would be read on past the field.
        EXPECT_EQ(std::string(text.font.lfFaceName), std::string(31, 'A'));
        // DT_MODIFYSTRING would let DrawText write into the text buffer, so that flag is dropped
        // while the other one is kept.
        EXPECT_EQ(text.format, static_cast<UINT>(DT_END_ELLIPSIS));
        EXPECT_EQ(text.text, "text");
    }
}

CFaxMsg Job() {
    CFaxMsg job;
    job.recipientName = "Ann Lee";
    job.recipientFaxNumber = "0312345678";
    job.recipientCompany = "Lee & Sons";
    job.subject = "Q3 & Q4";
    job.comments = "See attached";
    job.senderRealName = "Bo Tan";
    job.senderEmail = "bo@example.jp";
    // The four numbers differ so that a mix-up of home with business, or of phone with fax, shows
    // in the result.
    job.senderHomePhone = "111";
    job.senderHomeFax = "222";
    job.senderBusinessPhone = "333";
    job.senderBusinessFax = "444";
    job.senderCompany = "Tan KK";
    job.senderStreet1 = "1-2-3 Chuo";
    job.senderStreet2 = "Bldg 4";
    job.senderCity = "Sendai";
    job.senderState = "Miyagi";
    job.senderZip = "980-0021";
    job.pageCount = 3;
    return job;
}

TEST(CoverFieldText, ByPropertyId) {
    const CFaxMsg job = Job();
    // 101 gives a fixed text that no job field holds, and 2043 returns the time text passed in, so
    // the result does not depend on the clock. The ids listed last must give an empty text.
    const struct {
        int id;
        const char* text;
    } cases[] = {
        {101, "Pellinor"},
        {2001, "Ann Lee"},
        {2003, "0312345678"},
        {2005, "Lee && Sons"},
        {2023, "Bo Tan"},
        {2025, "444"},
        {2027, "Tan KK"},
        {2029, "1-2-3 Chuo\r\nBldg 4\r\nSendai Miyagi, 980-0021"},
        {2037, "111"},
        {2039, "333"},
        {2041, "Q3 && Q4"},
        {2043, "16/12/2026, 10:11"},
        {2045, "3"},
        {2063, "See attached"},
        {2007, ""}, {2021, ""}, {2031, ""}, {2033, ""}, {2035, ""}, {2047, ""}, {2053, ""}, {2059, ""},
        {0, ""}, {9999, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cover::FieldText(job, c.id, "16/12/2026, 10:11"), c.text) << c.id;
}

TEST(CoverFieldText, SenderVariantsAndLongTexts) {
    CFaxMsg job = Job();
    // With no real name, the sender field falls back to the e-mail address.
    job.senderRealName.clear();
    job.senderBusinessFax.clear();
    job.zipCity = 1;
    job.senderStreet2.clear();
    EXPECT_EQ(cover::FieldText(job, 2023, ""), "bo@example.jp");
    EXPECT_EQ(cover::FieldText(job, 2025, ""), "222");  // business fax empty: the home fax
    // The empty second street keeps its line here, hence two line breaks in a row;
    // SystemCoverSenderAddress drops such a line.
    EXPECT_EQ(cover::FieldText(job, 2029, ""), "1-2-3 Chuo\r\n\r\n980-0021 Sendai Miyagi");
    job.senderStreet1 = std::string(480, 's');
    job.senderCity = std::string(22, 'c');  // 480 + 22 + 6 + 8 = 516 >= 502
    // An address over the limit gives an empty text, not a shortened one. The 6 and 8 in the sum
    // are the lengths of Miyagi and 980-0021.
    EXPECT_EQ(cover::FieldText(job, 2029, ""), "");

    // A text of 512 characters or more keeps its ampersands; a shorter one is doubled within 512
    // bytes, stopping before a doubling that would not fit.
    job.comments = std::string(509, 'x') + " & ";
    // 509 + 3 characters make 512, the first length left alone; doubling would have given 513.
    EXPECT_EQ(cover::FieldText(job, 2063, "").size(), 512u);
    job.comments = std::string(507, 'x') + " & ";  // 510 characters: " && " makes 511, fits
    EXPECT_EQ(cover::FieldText(job, 2063, ""), std::string(507, 'x') + " && ");
    job.comments = std::string(508, 'x') + " & ";  // 511 characters: 512 would not fit the NUL
    EXPECT_EQ(cover::FieldText(job, 2063, ""), std::string(508, 'x') + " & ");
    job.comments = "a & b & c";
    EXPECT_EQ(cover::FieldText(job, 2063, ""), "a && b && c");
    job.comments = "a&b &c";
    // Neither ampersand has a space on both sides, so both stay single.
    EXPECT_EQ(cover::FieldText(job, 2063, ""), "a&b &c");
}

// Kind 0 prefers the business number and takes the home one when that is empty. Kinds 1 and 2 name
// one number and return it even when it is empty, with no fallback to the other.
TEST(CoverFaxMsg, PhoneAndFaxKinds) {
    CFaxMsg job = Job();
    const struct {
        int kind;
        const char* home;
        const char* business;
        const char* result;
    } cases[] = {
        {1, "h", "b", "h"}, {2, "h", "b", "b"}, {0, "h", "b", "b"}, {0, "h", "", "h"},
        {7, "", "", ""},    {2, "h", "", ""},   {1, "", "b", ""},
    };
    for (const auto& c : cases) {
        // Phone and fax get equal values so that one expected result serves both getters;
        // ByPropertyId is where they are told apart.
        job.senderHomePhone = job.senderHomeFax = c.home;
        job.senderBusinessPhone = job.senderBusinessFax = c.business;
        EXPECT_EQ(job.GetSenderPhone(c.kind), c.result) << c.kind << c.home << c.business;
        EXPECT_EQ(job.GetSenderFax(c.kind), c.result) << c.kind << c.home << c.business;
    }
}

// Each part brings its own separator, so an empty part leaves none behind: without a state, the
// comma goes too and "City 12345" remains. In the last case neither zip nor city is there to start
// a new line, so the state follows the street after a space.
TEST(CoverSystemAddress, PartsWithTheirSeparators) {
    const struct {
        const char *street1, *street2, *city, *state, *zip;
        unsigned char zipCity;
        const char* address;
    } cases[] = {
        {"S1", "S2", "City", "ST", "12345", 0, "S1\nS2\nCity, ST 12345"},
        {"S1", "", "City", "", "12345", 0, "S1\nCity 12345"},
        {"S1", "S2", "City", "ST", "12345", 1, "S1\nS2\n12345 City ST"},
        {"S1", "", "", "", "", 0, "S1"},
        {"S1", "", "", "ST", "", 1, "S1 ST"},
    };
    for (const auto& c : cases) {
        CFaxMsg job;
        job.senderStreet1 = c.street1;
        job.senderStreet2 = c.street2;
        job.senderCity = c.city;
        job.senderState = c.state;
        job.senderZip = c.zip;
        job.zipCity = c.zipCity;
        EXPECT_EQ(cover::SystemCoverSenderAddress(job), c.address) << c.address;
    }
}

}  // namespace
