/*
 * Checks the text pieces a submission is put together from: the directive block, the header block,
 * the openings of the MIME parts, the comments body and the message id. Most tests run a table of
 * inputs against exact expected text, since order and CR LF line ends are part of the format.
 * Recipients pass through SplitRecipients first and FaxDirectivesText then writes them out, so
 * several directive cases depend on both. A rule that returns throughout is that a line break or
 * NUL inside a value must not start a new line.
 */
#include <gtest/gtest.h>

#include "KVClient/messages/SubmissionText.h"

namespace {

// A server pass's directive block with the sender lines shown as one marker line.
FaxDirectiveInputs BaseInputs() {
    // Alone, these inputs give just the version, PRINTEDFAX, sender and PRIORITY lines, so
    // whatever else a case expects comes from its own setUp.
    FaxDirectiveInputs in;
    in.senderLines = "FROMLINE: me@example.com\r\n";
    in.billingCode = "<Default>";
    in.priority = "50";
    in.maxFaxRecipients = 10;
    return in;
}

// Literals end at their first NUL here; a case that needs a NUL inside an entry builds a
// std::string with an explicit length instead.
std::vector<std::string> Entries(std::initializer_list<const char*> list) { return {list.begin(), list.end()}; }

TEST(FaxDirectives, BlockFollowsTheRecordsAndSettings) {
    struct Case {
        const char* name;
        void (*setUp)(FaxDirectiveInputs&);
        const char* expected;
    };
    // In the recipient cases, what stands before the first quote is the number: it is trimmed,
    // loses its trailing comma and has its inner commas turned into %. So " 123,45, " followed by
    // quoted fields becomes 123%45, and an entry with no quote ends after the comma and space.
    static const Case cases[] = {
        {"two fax and one e-mail recipient",
         [](FaxDirectiveInputs& in) {
             // SplitRecipients hands the fax entries back last first, and the first of its list
             // becomes FAXNUMBER while the others become CCNUMBER. Entries 111 and 222 therefore
             // give FAXNUMBER 222 and CCNUMBER 111. The e-mail entry goes to its own list without
             // its prefix.
             const auto lists = SplitRecipients(
                 Entries({"111, \"Ann\", \"A Co\"", "Email: bob@example.com", "222, \"Cid\", \"\""}));
             in.faxList = lists.fax;
             in.emailList = lists.email;
         },
         "CLIENTVERSION: 7.2.2\r\nPRINTEDFAX: TRUE\r\nFAXNUMBER: 222, \"Cid\", \"\"\r\n"
         "CCNUMBER: 111, \"Ann\", \"A Co\"\r\nEMAILTO: bob@example.com\r\nFROMLINE: me@example.com\r\n"
         "PRIORITY: 50\r\n"},
        {"number with commas and a trailing comma",
         [](FaxDirectiveInputs& in) { in.faxList = {" 123,45, \"N\", \"C\""}; },
         "CLIENTVERSION: 7.2.2\r\nPRINTEDFAX: TRUE\r\nFAXNUMBER: 123%45, \"N\", \"C\"\r\n"
         "FROMLINE: me@example.com\r\nPRIORITY: 50\r\n"},
        {"entry without a quote has an empty rest",
         [](FaxDirectiveInputs& in) { in.faxList = {"\t555 1234 "}; },
         "CLIENTVERSION: 7.2.2\r\nPRINTEDFAX: TRUE\r\nFAXNUMBER: 555 1234, \r\n"
         "FROMLINE: me@example.com\r\nPRIORITY: 50\r\n"},
        {"page billing code other than <Default>, every optional line",
         [](FaxDirectiveInputs& in) {
             in.billingCode = "B-7";
             in.schedule = "12/24/2026 02:05 PM";
             // An empty priority drops the PRIORITY line, which BaseInputs would otherwise bring
             // in.
             in.priority = "";
             in.confirmSend = in.attachFax = true;
             in.noCoverPage = in.hasDocuments = true;
             in.subject = "Quote";
             in.comments = "a\r\nb";
         },
         "CLIENTVERSION: 7.2.2\r\nPRINTEDFAX: TRUE\r\nFROMLINE: me@example.com\r\nBILLINGCODE: B-7\r\n"
         "SCHEDULE: 12/24/2026 02:05 PM\r\nCONFIRMSEND: TRUE\r\nATTACHFAXFILE: TRUE\r\nNOCOVERPAGE: TRUE\r\n"
         "FAXSUBJECT: Quote\r\nCOMMENTS: a%eb\r\n"},
        {"<Default> in another case, attach fax without confirm, no cover without documents",
         [](FaxDirectiveInputs& in) {
             // The comparison with <Default> ignores case, so no BILLINGCODE line appears.
             // ATTACHFAXFILE needs confirmSend as well, and NOCOVERPAGE needs documents, so
             // neither flag has an effect here.
             in.billingCode = "<dEFAULT>";
             in.attachFax = true;
             in.noCoverPage = true;
         },
         "CLIENTVERSION: 7.2.2\r\nPRINTEDFAX: TRUE\r\nFROMLINE: me@example.com\r\nPRIORITY: 50\r\n"},
        {"auto-extract keeps priority, confirm and no-cover but drops recipients, schedule, subject, comments",
         [](FaxDirectiveInputs& in) {
             // With autoExtract set, the marker lines take the place of PRINTEDFAX, and the
             // recipient lists, schedule, subject and comments are filled in only to show that
             // they are ignored.
             in.autoExtract = true;
             in.markers = {"FAXTO:", "EMAILTO:", "NAME:", "COMPANY:", "SUBJECT:", "BODY:", true};
             in.faxList = {"1, \"x\", \"y\""};
             in.emailList = {"a@b"};
             in.schedule = "later";
             in.subject = "subj";
             in.comments = "note";
             in.confirmSend = true;
             in.noCoverPage = in.hasDocuments = true;
         },
         "CLIENTVERSION: 7.2.2\r\nAUTOEXTRACT: TRUE\r\nAUTOEXTRACTKEY: FAXTO:\r\nAUTOEXTRACTEMAIL: EMAILTO:\r\n"
         "AUTOEXTRACTNAME: NAME:\r\nAUTOEXTRACTCOMPANY: COMPANY:\r\nAUTOEXTRACTSUBJECT: SUBJECT:\r\n"
         "AUTOEXTRACTFILE: BODY:\r\nAUTOEXTRACTEACHPAGESEPARATE: TRUE\r\nFROMLINE: me@example.com\r\n"
         "PRIORITY: 50\r\nCONFIRMSEND: TRUE\r\nNOCOVERPAGE: TRUE\r\n"},
        {"injection: line breaks and NUL in values stay inside their line",
         [](FaxDirectiveInputs& in) {
             // Split entries are cut at their first line break or NUL, so entry 7 keeps its
             // opening quote but loses the rest, and entry 9 has an empty rest.
             const auto lists = SplitRecipients(
                 {"Email: a@b\r\nEMAILTO: evil@x", "9\n\"n\"", std::string("7, \"a\0b\"", 8)});
             in.faxList = lists.fax;
             // Added behind SplitRecipients, this entry is not cut; its NUL becomes a space when
             // the line is written. It also stays last, which shows that FaxDirectivesText itself
             // keeps the list order.
             in.faxList.push_back(std::string("8, \"a\0SCHEDULE: now\"", 20));
             in.emailList = lists.email;
             in.billingCode = "B\rPRIORITY: 1";
             in.subject = "s\nCOMMENTS: x";
             in.comments = std::string("one\rtwo\nthree\r\nfour\0five", 24);
         },
         "CLIENTVERSION: 7.2.2\r\nPRINTEDFAX: TRUE\r\nFAXNUMBER: 7, \"a\r\nCCNUMBER: 9, \r\n"
         "CCNUMBER: 8, \"a SCHEDULE: now\"\r\nEMAILTO: a@b\r\nFROMLINE: me@example.com\r\n"
         "BILLINGCODE: B PRIORITY: 1\r\nPRIORITY: 50\r\nFAXSUBJECT: s COMMENTS: x\r\n"
         "COMMENTS: one%etwo%ethree%efour five\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaxDirectiveInputs in = BaseInputs();
        c.setUp(in);
        EXPECT_EQ(FaxDirectivesText(in), c.expected);
    }
}

// With a limit of 10, the reversed list 12, 11, ... 1 is cut after its tenth entry, so 12 down to
// 3 remain and 2 and 1 are dropped.
TEST(FaxDirectives, FaxLimitKeepsTheLastEntriesOfTheList) {
    std::vector<std::string> entries;
    for (int i = 1; i <= 12; ++i)
        entries.push_back(std::to_string(i) + ", \"\", \"\"");
    FaxDirectiveInputs in = BaseInputs();
    in.faxList = SplitRecipients(entries).fax;
    const std::string limited = FaxDirectivesText(in);
    EXPECT_NE(limited.find("FAXNUMBER: 12, "), std::string::npos);
    EXPECT_NE(limited.find("CCNUMBER: 3, "), std::string::npos);
    EXPECT_EQ(limited.find("CCNUMBER: 2, "), std::string::npos);
    EXPECT_EQ(limited.find("NUMBER: 1, "), std::string::npos);

    // Zero means no limit, not no recipients.
    in.maxFaxRecipients = 0;
    const std::string unlimited = FaxDirectivesText(in);
    EXPECT_NE(unlimited.find("CCNUMBER: 1, "), std::string::npos);
}

// The same input goes through three rules. LineValue replaces each CR, LF or NUL with one space,
// so CR LF gives two. RecipientEntryText cuts at the first of them. CommentsDirectiveValue writes
// %e for a break, counting CR LF as one but LF CR as two, and a space for NUL.
TEST(MessageTextSafety, ValuesNeverStartALine) {
    static const struct {
        const char* name;
        std::string input, line, entry, comments;
    } cases[] = {
        {"plain", "abc", "abc", "abc", "abc"},
        {"CR LF", "a\r\nb", "a  b", "a", "a%eb"},
        {"lone CR and LF", "a\rb\nc", "a b c", "a", "a%eb%ec"},
        {"LF CR is two breaks", "a\n\rb", "a  b", "a", "a%e%eb"},
        {"NUL", std::string("a\0b", 3), "a b", "a", "a b"},
        {"leading break", "\r\nx", "  x", "", "%ex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LineValue(c.input), c.line);
        EXPECT_EQ(RecipientEntryText(c.input), c.entry);
        EXPECT_EQ(CommentsDirectiveValue(c.input), c.comments);
    }
}

// Both the %e marker, in either case, and a raw break of any kind become CR LF, and one more CR LF
// closes the body. A marker next to a break counts separately, which leaves an empty line. A line
// that reads like the closing boundary gets a leading space, because a MIME reader would otherwise
// end the part there.
TEST(MessageTextSafety, EmailPassBodyHasOnlyCrLfLineEnds) {
    static const struct {
        const char* name;
        std::string comments, body;
    } cases[] = {
        {"empty", "", "\r\n"},
        {"marker either case", "a%eb%Ec", "a\r\nb\r\nc\r\n"},
        {"mixed breaks", "a\r\nb\rc\nd", "a\r\nb\r\nc\r\nd\r\n"},
        {"marker beside a break", "a%e\r\nb", "a\r\n\r\nb\r\n"},
        {"boundary text cannot end the part", "x\r\n--Pellinor_Part_Break--", "x\r\n --Pellinor_Part_Break--\r\n"},
        {"lone percent", "100%", "100%\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommentsBodyText(c.comments), c.body);
    }
}

TEST(MessageHeaderText, BlockInItsOrder) {
    MessageHeader h;
    h.receivedFor = "<a@b>, <c@d>";
    h.date = "Wed, 16 Dec 2026 21:54:34 +0900";
    h.to = h.receivedFor;
    h.fromName = "Me";
    h.fromEmail = "me@x";
    h.subject = "";
    h.messageId = "<id@x>";
    h.contentType = MultipartContentType();
    h.deliverTo = {"a@b", "c@d"};
    EXPECT_EQ(HeaderBlockText(h),
              "Received: from Pellinor for <a@b>, <c@d>; Wed, 16 Dec 2026 21:54:34 +0900\r\n"
              "Date: Wed, 16 Dec 2026 21:54:34 +0900\r\n"
              "To: <a@b>, <c@d>\r\n"
              "From: \"Me\" <me@x>\r\n"
              "Subject: \r\n"
              "Message-ID: <id@x>\r\n"
              "Mime-Version: 1.0\r\n"
              "Content-Type: multipart/mixed; boundary=\"Pellinor_Part_Break\"\r\n"
              "X-Pellinor-Deliver-To: a@b\r\n"
              "X-Pellinor-Deliver-To: c@d\r\n"
              "\r\n");

    // With no name, the From line also loses the quotes and leaves just the angle brackets.
    h.fromName.clear();
    h.fromEmail.clear();
    h.subject = "x\r\nBcc: victim@y";
    // The LF turns into one space, so this remains a single deliver-to line; the CR LF in the
    // subject turns into two.
    h.deliverTo = {"a@b\nX-Pellinor-Deliver-To: evil@z"};
    const std::string text = HeaderBlockText(h);
    EXPECT_NE(text.find("\r\nFrom: <>\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nSubject: x  Bcc: victim@y\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nX-Pellinor-Deliver-To: a@b X-Pellinor-Deliver-To: evil@z\r\n"), std::string::npos);
}

TEST(MessageHeaderText, PartOpenings) {
    EXPECT_EQ(TextPartOpening("iso-2022-jp"),
              "\r\n--Pellinor_Part_Break\r\nContent-Type: text/plain; charset=\"iso-2022-jp\"\r\n"
              "Content-Disposition: inline\r\n\r\n");
    EXPECT_EQ(FilePartOpening(FilePartKind::CoverPage, "Generic.cpe"),
              "\r\n--Pellinor_Part_Break\r\nContent-Type: application/octet-stream; name=\"Generic.cpe\"\r\n"
              "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment\r\n\r\n");
    EXPECT_EQ(FilePartOpening(FilePartKind::ScannedImage, "fax.tif"),
              "\r\n--Pellinor_Part_Break\r\nContent-Type: image/tiff; name=\"fax.tif\"\r\n"
              "Content-Transfer-Encoding: base64\r\n\r\n");
    // The last argument marks the first part, whose boundary comes without the leading CR LF. The
    // 23 characters compared are the 21 of the boundary line and its CR LF.
    EXPECT_EQ(FilePartOpening(FilePartKind::Attachment, "Broadcast.ini", true).substr(0, 23),
              "--Pellinor_Part_Break\r\n");
    EXPECT_EQ(ClosingBoundary(), "\r\n--Pellinor_Part_Break--\r\n");
    EXPECT_EQ(FileNamePart("C:\\a\\b.doc"), "b.doc");
    EXPECT_EQ(FileNamePart("b.doc"), "b.doc");
}

TEST(MessageId, TextAndCounterWrap) {
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 3;
    t.wDay = 4;
    t.wHour = 5;
    t.wMinute = 6;
    t.wSecond = 7;
    t.wMilliseconds = 8;
    EXPECT_EQ(MessageIdText(1, t, "Pellinor"), "<PELLINOR0001202603040506.AA0607008@Pellinor>");
    EXPECT_EQ(MessageIdText(10000, t, "d"), "<PELLINOR10000202603040506.AA0607008@d>");

    // The counter runs up to 10000 inclusive and then returns to 0; a value already beyond that,
    // such as 12345, also goes to 0.
    static const struct {
        int before, after;
    } steps[] = {{0, 1}, {1, 2}, {9999, 10000}, {10000, 0}, {12345, 0}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.before);
        int counter = s.before;
        EXPECT_EQ(AdvanceMessageIdCounter(counter), s.after);
        EXPECT_EQ(counter, s.after);
    }
}

}  // namespace
