// Broadcast list files written from hostile values (line breaks in the recipient source, in the
// subject, the sender fields, the image and the billing code), checked here by bytes and left in
// the build tree's broadcast-list-corpus folder, one file per case, with the broadcast request
// built from one of them; check_list_files.py then reads them with Python's configparser (strict
// sections) and email parser. Run by ctest before that check.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "ListFileWriting.h"
#include "KVClient/app/broadcast/BroadcastListFile.h"
#include "KVClient/messages/SubmissionMessage.h"
#include "messages/SubmissionFixture.h"
#include "support/TestEnv.h"

using testenv::ReadFileBytes;
using testenv::WriteFileBytes;

namespace {

std::string Corpus() {
    const std::string corpus = testenv::BinaryDir() + "\\broadcast-list-corpus\\";
    CreateDirectoryA(corpus.c_str(), nullptr);
    return corpus;
}

using listfiletest::WriteAll;

// A source of these bytes, no cover page, no image.
std::string SourceOnly(const std::string& name, const std::string& sourceBytes) {
    const std::string source = Corpus() + name + ".source";
    EXPECT_TRUE(WriteFileBytes(source, sourceBytes));
    BroadcastRecords records;
    records.Image.CoverOnly = 1;
    records.Cover.NoCoverPage = 1;
    SET(records.Source.SourcePath, source);
    return WriteAll(Corpus() + name + ".ini", records);
}

const char kNoValues[] = "[FaxParms]\r\nPriority=80\r\nBillingCode=<Default>\r\n[Recipients]\r\nCurrentIndex=1\r\n";

TEST(BroadcastListCorpus, BareCarriageReturnsInASourceLineEndRecipientLines) {
    EXPECT_EQ(std::string(kNoValues) +
                  "1=5551001\r\n"
                  "2=[FaxParms]\r\n"
                  "3=Image=C:\\secret\\secret.txt\r\n"
                  "4=5551002\r\n"
                  "TotalRecipients=4\r\n",
              SourceOnly("bare_cr", "5551001\r[FaxParms]\rImage=C:\\secret\\secret.txt\r\n5551002\r\n"));
}

TEST(BroadcastListCorpus, EveryLineEndConventionEndsARecipientLine) {
    std::string crOnly, expected = kNoValues;
    for (int i = 1; i <= 32; ++i) {
        crOnly += "55510" + std::to_string(10 + i) + "\r";
        expected += std::to_string(i) + "=55510" + std::to_string(10 + i) + "\r\n";
    }
    EXPECT_EQ(expected + "TotalRecipients=32\r\n", SourceOnly("cr_only", crOnly));
    EXPECT_EQ(std::string(kNoValues) + "1=a\r\n2=b\r\n3=c\r\n4=d\r\n5=e\r\nTotalRecipients=5\r\n",
              SourceOnly("mixed", "a\nb\r\nc\rd\r\r\n\n\re"));
}

class BroadcastRequestCorpus : public SubmissionFixture {
protected:
    BroadcastRequestCorpus() : SubmissionFixture(Corpus() + "request") {}
};

// Line breaks in every value the wizard's pages hold (pasted, or set by another program): each
// value stays on its line. The request built from that list keeps its own header.
TEST_F(BroadcastRequestCorpus, LineBreaksInTheWizardsValuesAddNoLines) {
    BroadcastRecords records;
    SET(records.Image.Image, root_ + "\\doc.tif\nInjected=1");
    records.Cover.CoverPages.AddString("plain.cpe\r\n[Recipients]\r\n98=injected", true);
    SET(records.Cover.Subject, "Hello\r\nBcc: victim@evil.test");
    SET(records.Cover.Comments, "one\r\ntwo");
    SET(records.Sender.SenderName, "Ann\r\n[FaxParms]\r\nImage=C:\\windows\\win.ini");
    SET(records.Sender.SenderEmail, "ann@example.com\r\n[Recipients]\r\n99=injected");
    SET(records.Sender.Priority, "80\r\n");
    SET(records.Sender.BillingCode, "B-7\rX=1");
    const std::string source = root_ + "\\source.txt";
    ASSERT_TRUE(WriteFileBytes(source, "555-0100\r\n"));
    SET(records.Source.SourcePath, source);
    const std::string list = root_ + "\\KVX000000001.DAT";
    EXPECT_EQ("[FaxParms]\r\n"
              "Image=" + root_ + "\\doc.tif Injected=1\r\n"
              "CoverPage=plain.cpe  [Recipients]  98=injected\r\n"
              "LastFaxSubject=Hello  Bcc: victim@evil.test\r\n"
              "LastComments=one%etwo\r\n"
              "SendersName=Ann  [FaxParms]  Image=C:\\windows\\win.ini\r\n"
              "SendersEmail=ann@example.com  [Recipients]  99=injected\r\n"
              "Priority=80\r\n"  // the profile functions drop trailing blanks
              "BillingCode=B-7 X=1\r\n"
              "[Recipients]\r\n"
              "CurrentIndex=1\r\n"
              "1=555-0100\r\n"
              "TotalRecipients=1\r\n",
              WriteAll(list, records));
    ASSERT_TRUE(WriteFileBytes(Corpus() + "values.ini", ReadFileBytes(list)));

    for (const std::string& name : QueuedMessages())  // from an earlier run of this program
        DeleteFileA((queue_ + name).c_str());
    ASSERT_TRUE(BuildBroadcastRequest(list.c_str()));
    ASSERT_EQ(1u, QueuedMessages().size());
    ASSERT_TRUE(WriteFileBytes(Corpus() + "request.eml", Queued(QueuedMessages().front())));
}

}  // namespace
