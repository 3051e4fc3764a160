// The four writers of the broadcast list file, run in order on records as the wizard leaves them,
// and the file read back as bytes. The expected files are written out by hand.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "ListFileWriting.h"
#include "KVClient/app/broadcast/BroadcastListFile.h"
#include "support/TestEnv.h"

using testenv::ReadFileBytes;
using testenv::TempDir;
using testenv::WriteFileBytes;

namespace {

// A row's source is a C string, so its bytes end at the first NUL.
struct ListCase {
    const char* name;
    void (*fill)(BroadcastRecords&);
    const char* source;  // the recipient source's bytes; null: no source file
    std::string expected;
};


void Everything(BroadcastRecords& r) {
    SET(r.Image.Image, "C:\\faxes\\doc.tif");
    r.Cover.CoverPages.AddString("a.cpe");
    r.Cover.CoverPages.AddString("b.cov", true);
    SET(r.Cover.Subject, "Hello");
    SET(r.Cover.Comments, "line one\r\nline two\r\n");
    SET(r.Sender.SenderName, "Ann Sender");
    SET(r.Sender.SenderEmail, "ann@example.com");
    SET(r.Sender.Priority, "100");
}

// The image path and a selected cover page are both set, so their absence from the file comes from
// the two flags. An emptied billing code drops its line altogether, unlike the untouched one in
// Everything.
void CoverOnlyNoCoverPage(BroadcastRecords& r) {
    SET(r.Image.Image, "C:\\faxes\\doc.tif");
    r.Image.CoverOnly = 1;
    r.Cover.CoverPages.AddString("a.cpe", true);
    r.Cover.NoCoverPage = 1;
    SET(r.Cover.Subject, "Still sent");
    SET(r.Sender.Priority, "1");
    SET(r.Sender.BillingCode, "");
}

// A cover page that is listed but not selected writes no CoverPage line, while an image that was
// not set still writes an empty Image line. A lone LF and a lone CR each become one %e, so the
// bracketed text after them cannot start a section.
void NoSelection(BroadcastRecords& r) {
    r.Cover.CoverPages.AddString("a.cpe");
    SET(r.Cover.Comments, "lone\nfeed\rand [Recipients]");
}

// In recipient lines just a quote at the very start or very end is doubled, and inner quotes stay
// single: "both" becomes ""both"", while the first line gains one at its end. Profile reading
// strips one enclosing pair of quotes, which would otherwise eat part of the value. The empty
// second line uses up no number, so "Quoted" is recipient 2.
const ListCase kCases[] = {
    {"quotes doubled, an empty line taking no number, comments on one line", Everything,
     "555-1234, \"Bob\", \"Acme\"\r\n"
     "\r\n"
     "\"Quoted\" first, 555-9\r\n"
     "\"both\"\r\n"
     "Email: carol@example.com\r\n",
     "[FaxParms]\r\n"
     "Image=C:\\faxes\\doc.tif\r\n"
     "CoverPage=b.cov\r\n"
     "LastFaxSubject=Hello\r\n"
     "LastComments=line one%eline two%e\r\n"
     "SendersName=Ann Sender\r\n"
     "SendersEmail=ann@example.com\r\n"
     "Priority=100\r\n"
     "BillingCode=<Default>\r\n"
     "[Recipients]\r\n"
     "CurrentIndex=1\r\n"
     "1=555-1234, \"Bob\", \"Acme\"\"\r\n"
     "2=\"\"Quoted\" first, 555-9\r\n"
     "3=\"\"both\"\"\r\n"
     "4=Email: carol@example.com\r\n"
     "TotalRecipients=4\r\n"},
    {"cover only and no cover page: no image, no cover, the subject still written", CoverOnlyNoCoverPage,
     "555-1\n555-2\n",
     "[FaxParms]\r\n"
     "LastFaxSubject=Still sent\r\n"
     "Priority=1\r\n"
     "[Recipients]\r\n"
     "CurrentIndex=1\r\n"
     "1=555-1\r\n"
     "2=555-2\r\n"
     "TotalRecipients=2\r\n"},
    {"a missing source gives no recipients; no selection no cover; lone line ends stay inside the value",
     NoSelection, nullptr,
     "[FaxParms]\r\n"
     "Image=\r\n"
     "LastComments=lone%efeed%eand [Recipients]\r\n"
     "Priority=80\r\n"
     "BillingCode=<Default>\r\n"
     "[Recipients]\r\n"
     "CurrentIndex=1\r\n"
     "TotalRecipients=0\r\n"},
};

// The file name is fixed, so each list needs a TempDir of its own.
std::string WriteAll(const TempDir& dir, BroadcastRecords& records) {
    return listfiletest::WriteAll(dir.File("KVX000000001.DAT"), records);
}

TEST(BroadcastListFile, WritersGiveTheServersFormat) {
    for (const ListCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        BroadcastRecords records;
        c.fill(records);
        const std::string source = dir.File("source.txt");
        if (c.source) {
            ASSERT_TRUE(WriteFileBytes(source, c.source));
        }
        // The path is set even when no file was written, so the null row runs the writer against a
        // missing file, which must give a total of 0 and still count as success.
        SET(records.Source.SourcePath, source);
        EXPECT_EQ(c.expected, WriteAll(dir, records));
    }
}

TEST(BroadcastListFile, LongLinesAreCutAt254WithoutSplittingACharacter) {
    TempDir dir;
    BroadcastRecords records;
    // Both long lines end at a different byte: 300 sevens are cut to 254, but the other line stops
    // at 253, because its 254th byte is the first half of a character.
    const std::string longLine(300, '7');
    // 253 bytes, then a double-byte character that would straddle the 254th byte.
    const std::string kanjiLine = std::string(253, 'k') + "\x93\xfa" + "tail";
    ASSERT_TRUE(WriteFileBytes(dir.File("s.txt"), longLine + "\r\n" + kanjiLine + "\r\nlast\r\n"));
    SET(records.Source.SourcePath, dir.File("s.txt"));
    const std::string bytes = WriteAll(dir, records);
    // The cut-off rest is dropped and does not become a recipient of its own, so "last" is number
    // 3.
    const std::string recipients = "[Recipients]\r\nCurrentIndex=1\r\n1=" + std::string(254, '7') + "\r\n2=" +
                                   std::string(253, 'k') + "\r\n3=last\r\nTotalRecipients=3\r\n";
    EXPECT_EQ("[FaxParms]\r\nImage=\r\nPriority=80\r\nBillingCode=<Default>\r\n" + recipients, bytes);
}

TEST(BroadcastListFile, AListFileThatCannotBeWrittenIsReported) {
    TempDir dir;
    BroadcastRecords records;
    const std::string inMissingFolder = dir.File("no\\such\\folder\\KVX.DAT");
    EXPECT_FALSE(WriteBroadcastSender(records.Sender, inMissingFolder.c_str()));
    EXPECT_FALSE(WriteBroadcastRecipients(records.Source, inMissingFolder.c_str(), nullptr));
}

TEST(BroadcastListFile, EveryLineReadLetsTheCallerPump) {
    // A lambda without captures can reach only static storage, hence the static counter. It is
    // reset here so that a repeated run of the test in one process starts from 0.
    static int pumped;
    pumped = 0;
    TempDir dir;
    BroadcastRecords records;
    ASSERT_TRUE(WriteFileBytes(dir.File("s.txt"), "1\r\n\r\n3\r\n"));
    SET(records.Source.SourcePath, dir.File("s.txt"));
    WriteFileBytes(dir.File("l.dat"), "");
    WriteBroadcastRecipients(records.Source, dir.File("l.dat").c_str(), [] { ++pumped; });
    // The empty line counts too: three lines read give three calls, though only two recipients.
    EXPECT_EQ(3, pumped);
}

}  // namespace
