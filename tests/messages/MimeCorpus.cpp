// Writes real queue messages into the build tree, one folder per case, each with the expectations
// that check_messages.py verifies afterwards with Python's own MIME parser. Run by ctest before
// that check (a fixture), never as part of the discovered unit tests.
#include <gtest/gtest.h>

#include <fstream>
#include <utility>

#include "KVClient/messages/SubmissionText.h"
#include "messages/SubmissionFixture.h"

namespace {

std::string CaseRoot() {
    // Google Test sets the current test before it constructs the fixture, so this works from the
    // constructor; outside a running test the pointer would be null. The test name becomes the
    // folder name, which keeps the cases apart.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string corpus = testenv::BinaryDir() + "\\messages-corpus";
    // Fails when an earlier case has already made the folder, which is fine, so the result is not
    // looked at.
    CreateDirectoryA(corpus.c_str(), nullptr);
    return corpus + "\\" + info->name();
}

// Spaces inside a field of a "part" statement.
std::string Field(std::string text) {
    // Blanks separate the fields of a statement, so "page one.tif" is written as one field with
    // \x01 between the words, and the reader has to turn it back. An empty field becomes "-" to
    // keep the number of fields constant.
    for (char& c : text)
        if (c == ' ')
            c = '\x01';
    return text.empty() ? "-" : text;
}

// Base of the corpus cases. A test builds real messages, then describes them through the helpers,
// which only append statements to expect_; nothing is compared here, so a wrong expectation shows
// up in the Python check and not in this run. Message opens a block and the statements after it
// belong to that message, so the order of calls matters, and the parts are listed in the order
// they have in the message.
class Corpus : public SubmissionFixture {
protected:
    Corpus() : SubmissionFixture(CaseRoot()) {}

    void SetUp() override {
        // The base has to run first, because the docs folder is created below its root.
        SubmissionFixture::SetUp();
        docs_ = root_ + "\\docs\\";
        CreateDirectoryA(docs_.c_str(), nullptr);
    }
    void TearDown() override {
        // Binary mode keeps the \n line ends and passes the code page 932 bytes of file names
        // through unchanged. The temporary stream closes at the end of the statement, so the file
        // is complete before the base class tears down. It lands beside the messages it describes.
        std::ofstream(queue_ + "expect.txt", std::ios::binary) << expect_;
        SubmissionFixture::TearDown();
    }

    void Message(const std::string& name) { expect_ += "message " + name + "\n"; }
    void Header(const std::string& field, const std::string& value) { expect_ += "header " + field + ": " + value + "\n"; }
    void Deliver(const std::string& address) { expect_ += "deliver " + address + "\n"; }
    // Marks a message that has no multipart structure.
    void Single() { expect_ += "single\n"; }
    // The given lines must be present but need not be all: the tests leave out directives such as
    // PRIORITY that the message also carries.
    void TextPart(std::initializer_list<std::string> lines = {}) {
        expect_ += "part text/plain - inline -\n";
        for (const std::string& line : lines)
            expect_ += "textline " + line + "\n";
    }
    // The order is type, name, disposition, source, with "-" where the message has none. The
    // source path comes last and is not passed through Field, so it may contain blanks as it
    // stands.
    void FilePart(const char* type, const std::string& name, const char* disposition, const std::string& source) {
        expect_ += std::string("part ") + type + " " + Field(name) + " " + disposition + " " + source + "\n";
    }
    void NoTextLine(const std::string& line) { expect_ += "notextline " + line + "\n"; }
    // Documents, cover pages and the broadcast list all go out under this one type, whatever their
    // extension.
    void Attachment(const std::string& name, const std::string& source) {
        FilePart("application/octet-stream", name, "attachment", source);
    }

    std::string docs_;
    std::string expect_;
};

TEST_F(Corpus, FaxWithEveryKindOfPart) {
    ComposeRecords r;
    r.parameters.Recipients.AddString("111, \"Ann\", \"A Co\"");
    r.parameters.Recipients.AddString("Email: bob@example.com");
    r.parameters.Recipients.AddString("222, \"Cid\", \"\"");
    strcpy(r.parameters.Subject, "Quarterly figures");
    strcpy(r.parameters.Comments, "first\r\nsecond");
    r.coverPages.SpecificCoverPage = 1;
    r.coverPages.CoverPages.AddString("Generic.cpe", true);
    const std::string cover = MakeFile(covers_ + "Generic.cpe", 700, 7);
    const std::string image = MakeFile(docs_ + "scan.tif", 46, 8);
    // From an empty file, which must still produce a part of its own, over each remainder of a
    // division by three, up to one byte more than 3 MiB.
    static const size_t sizes[] = {0, 1, 2, 3, 45, 46, 3 * 1024 * 1024 + 1};
    // Each document with the part name it must go out under, written out.
    std::vector<std::pair<std::string, std::string>> named;
    for (size_t n : sizes) {
        const std::string name = "doc" + std::to_string(n) + ".bin";
        // Name and path stay paired in list order; the same order serves for the attachments and
        // for the expectations at the end.
        named.emplace_back(name, MakeFile(docs_ + name, n, static_cast<unsigned>(n)));
    }
    // A Japanese file name (code page 932 bytes) with a blank in it.
    const std::string japanese = "\x8c\xa9\x90\xcf \x8f\x91.pdf";
    named.emplace_back(japanese, MakeFile(docs_ + japanese, 1000, 9));
    std::vector<std::string> docs;
    for (const auto& [name, path] : named)
        docs.push_back(path);
    for (const std::string& doc : docs)
        r.attachments.Files.AddString(doc);
    ASSERT_TRUE(r.Build("", image.c_str()));

    Message("FXG000000001.MSG");
    Header("To", "\"Pellinor Server\" <Pellinor>");
    Header("From", "\"Taro Yamada\" <taro@example.com>");
    Header("Subject", "Quarterly figures");
    Deliver("Pellinor");
    TextPart({"CLIENTVERSION: 7.2.2", "FAXNUMBER: 222, \"Cid\", \"\"", "CCNUMBER: 111, \"Ann\", \"A Co\"",
              "EMAILTO: bob@example.com", "COMMENTS: first%esecond"});
    // The parts follow a fixed order: text, cover page, image, documents.
    Attachment("Generic.cpe", cover);
    // The image loses its own name, scan.tif, and is sent as fax.tif without a disposition.
    FilePart("image/tiff", "fax.tif", "-", image);
    for (const auto& [name, path] : named)
        Attachment(name, path);
}

TEST_F(Corpus, ScanToEmailThenServerPass) {
    ComposeRecords r;
    r.parameters.Recipients.AddString("Email: a@example.com");
    r.parameters.Recipients.AddString("333, \"Dan\", \"D Ltd\"");
    r.parameters.Recipients.AddString("Email: b@example.com");
    strcpy(r.parameters.Subject, "Scanned");
    // Three things at once: a literal %e breaks the line in the e-mail text, so Hello and World
    // come out apart; a real line break does the same; and a comment line that looks like the
    // closing boundary must not end the part, so it is sent with a blank in front.
    strcpy(r.parameters.Comments, "Hello%eWorld\r\n--Pellinor_Part_Break--\r\nafter");
    r.coverPages.SpecificCoverPage = 1;
    r.coverPages.CoverPages.AddString("Generic.cpe", true);
    const std::string cover = MakeFile(covers_ + "Generic.cpe", 10, 3);
    const std::string image = MakeFile(docs_ + "scan.tif", 5000, 4);
    const std::string doc = MakeFile(docs_ + "notes.txt", 2, 5);
    r.attachments.Files.AddString(doc);
    ASSERT_TRUE(r.Build("a@example.com", image.c_str()));

    Message("FXG000000001.MSG");
    Header("To", "<b@example.com>, <a@example.com>");
    Deliver("b@example.com");
    Deliver("a@example.com");
    TextPart({"Hello", "World", " --Pellinor_Part_Break--", "after"});
    FilePart("image/tiff", "fax.tif", "-", image);
    Attachment("notes.txt", doc);
    // The server pass repeats the image and the document and is the only one with the cover page.
    Message("FXG000000002.MSG");
    Header("To", "\"Pellinor Server\" <Pellinor>");
    Deliver("Pellinor");
    TextPart({"FAXNUMBER: 333, \"Dan\", \"D Ltd\""});
    Attachment("Generic.cpe", cover);
    FilePart("image/tiff", "fax.tif", "-", image);
    Attachment("notes.txt", doc);
}

TEST_F(Corpus, InjectionAttemptsStayInTheirLines) {
    ComposeRecords r;
    // Recipient entries are cut at the first line break: the address ends after example.com and
    // the number below after 444, so the rest appears nowhere.
    r.parameters.Recipients.AddString("Email: a@example.com\r\nX-Pellinor-Deliver-To: evil@example.com");
    r.parameters.Recipients.AddString("444\r\nEMAILTO: evil@example.com");
    strcpy(r.parameters.Subject, "Hi\r\nBcc: evil@example.com");
    strcpy(r.parameters.BillingCode, "B\nPRIORITY: 1");
    // A lone \r and a lone \n each count as a line break: three lines in the e-mail, a%eb%ec in
    // the directive.
    strcpy(r.parameters.Comments, "a\rb\nc");
    Put("Personal", "RealName", "Eve\" <x@y>");
    ASSERT_TRUE(r.Build("a@example.com"));

    Message("FXG000000001.MSG");
    Header("To", "<a@example.com>");
    // Subject and billing code are not cut; each control character becomes one blank. The \r\n
    // therefore leaves two blanks after "Hi", and the single \n in the billing code leaves one.
    Header("Subject", "Hi  Bcc: evil@example.com");
    Deliver("a@example.com");
    TextPart({"a", "b", "c"});
    Message("FXG000000002.MSG");
    Deliver("Pellinor");
    // The number is followed by a comma and a blank even when the entry has no name.
    TextPart({"FAXNUMBER: 444, ", "BILLINGCODE: B PRIORITY: 1", "COMMENTS: a%eb%ec"});
}

TEST_F(Corpus, BroadcastRequest) {
    const std::string list = root_ + "\\KVX000000001.DAT";
    // WritePrivateProfileStringA merges into an existing file, so keys of an older list would
    // survive; deleting it first leaves exactly what is written below.
    DeleteFileA(list.c_str());
    WritePrivateProfileStringA("Recipients", "Count", "2", list.c_str());
    WritePrivateProfileStringA("Recipients", "1", "555-1234, \"A\", \"B\"", list.c_str());
    const std::string image = MakeFile(docs_ + "page one.tif", 4096, 11);
    WritePrivateProfileStringA("FaxParms", "Image", image.c_str(), list.c_str());
    const std::string cover = MakeFile(covers_ + "Fancy.cpe", 333, 12);
    WritePrivateProfileStringA("FaxParms", "CoverPage", "Fancy.cpe", list.c_str());
    ASSERT_TRUE(BuildBroadcastRequest(list.c_str()));

    Message("FXG000000001.MSG");
    Header("Subject", "Broadcast fax request");
    Header("To", "\"Pellinor Server\" <Pellinor>");
    Deliver("Pellinor");
    // The source is the list file itself, so it has to stay on disk until the Python check has
    // compared it.
    Attachment("Broadcast.ini", list);
    Attachment("Fancy.cpe", cover);
    Attachment("page one.tif", image);
}

// Names whose characters have the trail byte 0x5C (the byte of a backslash), in a folder whose name
// ends in such a character: the part names keep every character. Written out as code page 932.
constexpr char kJuShinSo[] = "\x8e\xf3\x90\x4d\x83\x5c";           // a folder name ending in 0x5C
// Cutting at the last 0x5C byte would leave only ".xls" of this name, because that byte is the
// second half of the character before the dot.
constexpr char kYoteiHyo[] = "\x97\x5c\x92\xe8\x95\x5c.xls";       // schedule sheet
// Here such a cut would fall inside the name and lose just its first character.
constexpr char kMoushikomi[] = "\x90\x5c\x8d\x9e\x8f\x91.pdf";     // application form
// Both characters end in 0x5C.
constexpr char kNoJu[] = "\x94\x5c\x8f\x5c.txt";

TEST_F(Corpus, JapaneseFileNamesKeepEveryCharacter) {
    // The folder path ends in two 0x5C bytes: the first belongs to the character, and only the
    // second is a separator.
    const std::string folder = docs_ + kJuShinSo + "\\";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ComposeRecords r;
    r.parameters.Recipients.AddString("111");
    const std::string yotei = MakeFile(folder + kYoteiHyo, 10, 21);
    const std::string moushikomi = MakeFile(folder + kMoushikomi, 11, 22);
    const std::string noju = MakeFile(folder + kNoJu, 12, 23);
    for (const std::string& doc : {yotei, moushikomi, noju})
        r.attachments.Files.AddString(doc);
    ASSERT_TRUE(r.Build());

    Message("FXG000000001.MSG");
    Deliver("Pellinor");
    TextPart({"FAXNUMBER: 111, "});
    Attachment(kYoteiHyo, yotei);
    Attachment(kMoushikomi, moushikomi);
    Attachment(kNoJu, noju);
}

// The broadcast list names its image in a Japanese folder, and a cover page that is a folder: the
// folder is passed over as the fax request does, the image keeps its whole name.
TEST_F(Corpus, BroadcastWithAFolderForCoverPageAndAJapaneseImageName) {
    const std::string folder = docs_ + kJuShinSo + "\\";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    // The covers folder has to be there before a folder can be made inside it; it may exist
    // already, so the result is ignored.
    CreateDirectoryA(covers_.c_str(), nullptr);
    // The name exists on disk, so testing for existence alone would take this folder for a cover
    // page and then fail to read it.
    ASSERT_TRUE(CreateDirectoryA((covers_ + "Folder.cpe").c_str(), nullptr));
    const std::string list = root_ + "\\KVX000000002.DAT";
    DeleteFileA(list.c_str());
    WritePrivateProfileStringA("Recipients", "Count", "1", list.c_str());
    WritePrivateProfileStringA("Recipients", "1", "555-1234, \"A\", \"B\"", list.c_str());
    const std::string image = MakeFile(folder + kYoteiHyo, 99, 24);
    WritePrivateProfileStringA("FaxParms", "Image", image.c_str(), list.c_str());
    WritePrivateProfileStringA("FaxParms", "CoverPage", "Folder.cpe", list.c_str());
    ASSERT_TRUE(BuildBroadcastRequest(list.c_str()));

    Message("FXG000000001.MSG");
    Header("Subject", "Broadcast fax request");
    Deliver("Pellinor");
    Attachment("Broadcast.ini", list);
    Attachment(kYoteiHyo, image);
}

// Empty e-mail addresses are left out: with no address left no e-mail pass is written, and the
// server pass carries no empty EMAILTO line.
TEST_F(Corpus, EmptyEmailAddressesAreLeftOut) {
    ComposeRecords r;
    r.parameters.Recipients.AddString("Email: ");
    r.parameters.Recipients.AddString("777");
    r.parameters.Recipients.AddString("Email:   ");
    // An e-mail pass is asked for, but both addresses are blank, so this call writes the server
    // message alone.
    ASSERT_TRUE(r.Build("someone@example.com"));
    ComposeRecords mixed;
    mixed.parameters.Recipients.AddString("Email: ");
    mixed.parameters.Recipients.AddString("Email: c@example.com");
    mixed.parameters.Recipients.AddString("888");
    ASSERT_TRUE(mixed.Build(""));

    Message("FXG000000001.MSG");
    Header("To", "\"Pellinor Server\" <Pellinor>");
    Deliver("Pellinor");
    TextPart({"FAXNUMBER: 777, "});
    NoTextLine("EMAILTO: ");
    // What the third entry would give if its blanks were kept: "Email: " taken off leaves two
    // blanks, which follow "EMAILTO: ".
    NoTextLine("EMAILTO:   ");
    Message("FXG000000002.MSG");
    Deliver("Pellinor");
    TextPart({"FAXNUMBER: 888, ", "EMAILTO: c@example.com"});
    NoTextLine("EMAILTO: ");
}

// Control bytes from the INI file or the composer never reach a header or directive line.
TEST_F(Corpus, ControlBytesAreBlankedInHeadersAndDirectives) {
    Put("Personal", "RealName", "Taro\x07Yamada");
    // The literal is split because a hex escape takes every hex digit that follows: "\x01Co" would
    // read the C as part of the number. The same goes for the split literals below.
    Put("Personal", "Company", "Ya\x1bmada\x01" "Co");
    ComposeRecords r;
    r.parameters.Recipients.AddString("555\x0b" "1234");
    strcpy(r.parameters.Subject, "A\x01" "B\x1f" "C\tD");
    strcpy(r.parameters.BillingCode, "B\x1b" "X");
    ASSERT_TRUE(r.Build());

    Message("FXG000000001.MSG");
    Header("From", "\"Taro Yamada\" <taro@example.com>");
    Header("Subject", "A B C D");
    Deliver("Pellinor");
    // Each control byte, the tab included, turns into exactly one blank, so "Ya\x1bmada" becomes
    // "Ya mada" and no character is lost.
    TextPart({"FAXNUMBER: 555 1234, ", "FROMCOMPANY: Ya mada Co", "BILLINGCODE: B X", "FAXSUBJECT: A B C D"});
}

TEST_F(Corpus, ClientUpdateRequest) {
    // Set before the build, this replaces the us-ascii that the update request names by default.
    Put("MailServer", "CharSet", "iso-2022-jp");
    ASSERT_TRUE(BuildUpdateRequest());
    Message("FXG000000001.MSG");
    Header("Subject", "Client update request <7.2.2>");
    Header("Content-Type", "text/plain; charset=\"iso-2022-jp\"");
    Deliver("Pellinor");
    Single();
}

}  // namespace
