/*
 * Checks how SubmitAutoFaxJob turns printed files and the values remembered in the FaxParms
 * section of an ini file into one queued message. A test first writes remembered values with Put,
 * then calls Submit, then reads the result from three places: the message text in the queue, the
 * ini file, and the semaphore file in the program folder. The order matters, because a submit may
 * clear the very values it has just used. The tests cover recipient choice, cover pages,
 * attachment order, extraction mode and the cases where nothing is queued.
 */
#include <gtest/gtest.h>

#include "KVClient/app/AutoFaxJob.h"
#include "messages/SubmissionFixture.h"

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A printed job as the driver leaves it, and the store as the last compose left it.
class AutoFaxJob : public SubmissionFixture {
protected:
    // The base SetUp has to run first, since the program folder and the printed page are both
    // created below root_.
    void SetUp() override {
        SubmissionFixture::SetUp();
        // The trailing backslash is needed because SemaphoreExists appends the file name directly
        // to this path.
        program_ = root_ + "\\program\\";
        CreateDirectoryA(program_.c_str(), nullptr);
        page_ = MakeFile(root_ + "\\job1.tif", 300);
        Put("FaxParms", "AutoFax", "Yes");
    }

    // An empty list is replaced by page_, so this helper cannot submit a job without files. A test
    // that needs that case calls SubmitAutoFaxJob itself.
    AutoFaxOutcome Submit(std::vector<std::string> files = {}) {
        if (files.empty())
            files.push_back(page_);
        return SubmitAutoFaxJob(*store_, files, program_.c_str());
    }

    // The "<missing>" default separates a key that is absent from one that is present but empty,
    // so comparing with "" proves that the key was blanked and not removed.
    std::string Get(const char* key, const char* section = "FaxParms") {
        char value[1000];
        GetPrivateProfileStringA(section, key, "<missing>", value, sizeof value, ini_.c_str());
        return value;
    }

    // The one queued message.
    std::string Message() {
        const std::vector<std::string> names = QueuedMessages();
        // EXPECT is used because gtest's ASSERT macros cannot return from a function with a
        // result. With an empty queue the caller gets "", on which every "must not contain" check
        // would pass, so this count is what makes such a test fail.
        EXPECT_EQ(names.size(), 1u);
        return names.empty() ? "" : Queued(names.front());
    }

    bool SemaphoreExists() const {
        return GetFileAttributesA((program_ + kAutoFaxSemaphoreName).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    std::string program_;
    std::string page_;
};

TEST_F(AutoFaxJob, LastFaxRecipientGetsThePrintedPage) {
    Put("FaxParms", "LastFaxNumber", "03-1234-5678");
    Put("FaxParms", "LastRecipientName", "Hanako Sato");
    Put("FaxParms", "LastRecipientCompany", "Sato Shoji");
    Put("FaxParms", "LastFaxSubject", "Invoice");
    Put("FaxParms", "LastPriority", "70");

    EXPECT_EQ(Submit(), AutoFaxOutcome::Queued);
    const std::string m = Message();
    // Matching both lines as one string also pins their order and that nothing stands between
    // them.
    EXPECT_TRUE(Has(m, "PRINTEDFAX: TRUE\r\nFAXNUMBER: 03-1234-5678, \"Hanako Sato\", \"Sato Shoji\"\r\n")) << m;
    EXPECT_FALSE(Has(m, "EMAILTO: "));
    EXPECT_TRUE(Has(m, "PRIORITY: 70\r\n"));
    EXPECT_TRUE(Has(m, "FAXSUBJECT: Invoice\r\n"));
    EXPECT_TRUE(Has(m, "Content-Type: application/octet-stream; name=\"job1.tif\""));
    EXPECT_FALSE(SemaphoreExists());
}

// With both an address and a number saved, the message carries an EMAILTO line and no FAXNUMBER
// line at all.
TEST_F(AutoFaxJob, SavedEmailAddressWinsOverTheNumber) {
    Put("FaxParms", "LastFaxToEmail", "boss@example.com");
    Put("FaxParms", "LastFaxNumber", "0311112222");
    EXPECT_EQ(Submit(), AutoFaxOutcome::Queued);
    const std::string m = Message();
    EXPECT_TRUE(Has(m, "PRINTEDFAX: TRUE\r\nEMAILTO: boss@example.com\r\n")) << m;
    EXPECT_FALSE(Has(m, "FAXNUMBER: "));
}

// For a fax the separators and quotes stay even when the parts are empty, so nothing saved gives a
// comma and two empty quoted strings. An address replaces number, name and company together, and
// gets an "Email: " prefix here that the EMAILTO line of the message does not have.
TEST_F(AutoFaxJob, RecipientEntryForms) {
    static const struct {
        const char* name;
        const char* email;
        const char* number;
        const char* recipient;
        const char* company;
        const char* expected;
    } cases[] = {
        {"fax", "", "123", "Ann", "A Co", "123, \"Ann\", \"A Co\""},
        {"fax without name", "", "123", "", "", "123, \"\", \"\""},
        {"nothing saved", "", "", "", "", ", \"\", \"\""},
        {"e-mail", "a@b.example", "123", "Ann", "A Co", "Email: a@b.example"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LastRecipientEntry(c.email, c.number, c.recipient, c.company), c.expected);
    }
}

// SaveSettings decides whether remembered values survive a submit, and a missing entry counts as
// No. SaveSubject matters only once SaveSettings is Yes: with No and Yes the subject is still
// cleared, with Yes and No only the subject is.
TEST_F(AutoFaxJob, RememberedValuesFollowSaveSettings) {
    static const struct {
        const char* name;
        const char* saveSettings;  // nullptr: not in the file
        const char* saveSubject;
        bool subjectKept;
        bool othersKept;
    } cases[] = {
        {"SaveSettings missing", nullptr, nullptr, false, false},
        {"SaveSettings No", "No", "Yes", false, false},
        {"SaveSettings Yes, SaveSubject No", "Yes", "No", false, true},
        {"SaveSettings Yes, SaveSubject Yes", "Yes", "Yes", true, true},
    };
    // Every value is written again for each case, because the submit of the case before may have
    // cleared it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put("FaxParms", "AutoFax", "Yes");
        Put("FaxParms", "SaveSettings", c.saveSettings);
        Put("FaxParms", "SaveSubject", c.saveSubject);
        Put("FaxParms", "LastFaxToEmail", "x@example.com");
        Put("FaxParms", "LastFaxNumber", "555");
        Put("FaxParms", "LastRecipientName", "Name");
        Put("FaxParms", "LastRecipientCompany", "Co");
        Put("FaxParms", "LastComments", "hello");
        Put("FaxParms", "LastFaxSubject", "Subj");
        Put("FaxParms", "LastCoverPage", "Generic.cpe");
        Put("FaxParms", "LastSchedule", "12/24/2026 02:05 PM");
        Put("FaxParms", "LastPriority", "90");
        Put("FaxParms", "ConfirmSend", "Yes");
        Put("FaxParms", "AttachFax", "Yes");
        Put("FaxParms", "NoCoverPage", "Yes");
        Put("FaxParms", "DefaultCoverPage", "No");
        Put("FaxParms", "SpecificCoverPage", "Yes");
        page_ = MakeFile(root_ + "\\job1.tif", 300);

        EXPECT_EQ(Submit(), AutoFaxOutcome::Queued);
        // AutoFax is switched to No in all four cases, even when the other settings are kept,
        // which is why the loop sets it to Yes again each time.
        EXPECT_EQ(Get("AutoFax"), "No");
        EXPECT_EQ(Get("LastFaxSubject"), c.subjectKept ? "Subj" : "");
        // Cleared does not always mean empty: LastPriority goes back to 50, the option words to
        // No, and DefaultCoverPage to Yes. The values put in above differ from these, so kept and
        // cleared cannot be confused.
        static const struct {
            const char* key;
            const char* kept;
            const char* cleared;
        } keys[] = {
            {"LastFaxToEmail", "x@example.com", ""}, {"LastFaxNumber", "555", ""},
            {"LastRecipientName", "Name", ""},       {"LastRecipientCompany", "Co", ""},
            {"LastComments", "hello", ""},           {"LastCoverPage", "Generic.cpe", ""},
            {"LastSchedule", "12/24/2026 02:05 PM", ""}, {"LastPriority", "90", "50"},
            {"ConfirmSend", "Yes", "No"},            {"AttachFax", "Yes", "No"},
            {"NoCoverPage", "Yes", "No"},            {"DefaultCoverPage", "No", "Yes"},
            {"SpecificCoverPage", "Yes", "No"},
        };
        for (const auto& k : keys) {
            SCOPED_TRACE(k.key);
            EXPECT_EQ(Get(k.key), c.othersKept ? k.kept : k.cleared);
        }
        // Removes this case's message so that the next case starts without it.
        for (const auto& name : QueuedMessages())
            DeleteFileA((queue_ + name).c_str());
    }
}

// The message must be built from the remembered values before they are cleared: the comments
// appear in the queued text, yet read back as empty afterwards.
TEST_F(AutoFaxJob, ThisRunStillUsesTheValuesItClears) {
    Put("FaxParms", "LastFaxNumber", "0399998888");
    Put("FaxParms", "LastComments", "first line%esecond line");
    Put("FaxParms", "LastFaxSubject", "Order");
    Put("FaxParms", "ConfirmSend", "Yes");
    Put("FaxParms", "SpecificCoverPage", "Yes");
    Put("FaxParms", "DefaultCoverPage", "No");
    Put("FaxParms", "LastCoverPage", "Urgent.cpe");
    MakeFile(covers_ + "Urgent.cpe", 40);

    EXPECT_EQ(Submit(), AutoFaxOutcome::Queued);
    const std::string m = Message();
    EXPECT_TRUE(Has(m, "FAXNUMBER: 0399998888, \"\", \"\"\r\n")) << m;
    EXPECT_TRUE(Has(m, "CONFIRMSEND: TRUE\r\n"));
    // The %e in the saved comments reaches the message unchanged and is not turned into a line
    // break.
    EXPECT_TRUE(Has(m, "FAXSUBJECT: Order\r\nCOMMENTS: first line%esecond line\r\n"));
    EXPECT_TRUE(Has(m, "Content-Type: application/octet-stream; name=\"Urgent.cpe\""));
    EXPECT_LT(m.find("name=\"Urgent.cpe\""), m.find("name=\"job1.tif\"")) << "cover page first";
    EXPECT_EQ(Get("LastComments"), "");
    EXPECT_EQ(Get("SpecificCoverPage"), "No");
}

TEST_F(AutoFaxJob, CoverPageFollowsTheRadioWords) {
    // The last cover page is offered, but only the specific-cover choice attaches it.
    Put("FaxParms", "LastCoverPage", "Urgent.cpe");
    Put("FaxParms", "NoCoverPage", "Yes");
    Put("FaxParms", "DefaultCoverPage", "No");
    MakeFile(covers_ + "Urgent.cpe", 40);
    EXPECT_EQ(Submit(), AutoFaxOutcome::Queued);
    const std::string m = Message();
    EXPECT_FALSE(Has(m, "Urgent.cpe"));
    EXPECT_TRUE(Has(m, "NOCOVERPAGE: TRUE\r\n"));
}

TEST_F(AutoFaxJob, SpecificCoverWithoutASavedNameStillSends) {
    // The compose left the specific-cover choice but no name: there is no cover page to attach.
    Put("FaxParms", "SpecificCoverPage", "Yes");
    Put("FaxParms", "DefaultCoverPage", "No");
    EXPECT_EQ(Submit(), AutoFaxOutcome::Queued);
    const std::string m = Message();
    EXPECT_TRUE(Has(m, "name=\"job1.tif\""));
    // The first and the last match share an offset only if the header does not occur twice. No
    // match at all would also compare equal, so the check for job1.tif above is needed too.
    EXPECT_EQ(m.find("Content-Disposition: attachment"), m.rfind("Content-Disposition: attachment")) << "one part";
}

TEST_F(AutoFaxJob, AutoExtractLeavesTheIniFileAlone) {
    AutoExtractMode = true;
    Put("FaxParms", "LastFaxNumber", "0311112222");
    Put("FaxParms", "LastFaxSubject", "Not for extraction");
    Put("FaxParms", "LastCoverPage", "Urgent.cpe");
    Put("FaxParms", "SpecificCoverPage", "Yes");
    MakeFile(covers_ + "Urgent.cpe", 40);
    // With null section, key and value this call asks Windows to flush its cached copy of the ini
    // file, so the bytes read next include the values put above.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini_.c_str());
    const std::string before = testenv::ReadFileBytes(ini_);

    EXPECT_EQ(Submit(), AutoFaxOutcome::Queued);
    // Comparing bytes covers the whole file, so even the AutoFax entry, which an ordinary submit
    // sets to No, must stay as it was.
    EXPECT_EQ(testenv::ReadFileBytes(ini_), before);
    const std::string m = Message();
    EXPECT_TRUE(Has(m, "AUTOEXTRACT: TRUE\r\n")) << m;
    EXPECT_FALSE(Has(m, "FAXNUMBER: "));
    EXPECT_FALSE(Has(m, "EMAILTO: "));
    EXPECT_FALSE(Has(m, "PRINTEDFAX: "));
    EXPECT_FALSE(Has(m, "FAXSUBJECT: "));
    EXPECT_FALSE(Has(m, "Urgent.cpe")) << "no cover entry in extraction";
    EXPECT_TRUE(Has(m, "name=\"job1.tif\""));
}

TEST_F(AutoFaxJob, PrintedFilesAreAttachedInOrder) {
    const std::string second = MakeFile(root_ + "\\job2.tif", 200, 2);
    // job2.tif is passed before job1.tif, so sorting by name would fail here; the attachments must
    // follow the order of the list.
    EXPECT_EQ(Submit({second, page_}), AutoFaxOutcome::Queued);
    const std::string m = Message();
    const size_t first = m.find("name=\"job2.tif\"");
    ASSERT_NE(first, std::string::npos) << m;
    EXPECT_LT(first, m.find("name=\"job1.tif\""));
}

TEST_F(AutoFaxJob, NoPrintedFileQueuesNothingAndChangesNothing) {
    Put("FaxParms", "LastFaxNumber", "0311112222");
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini_.c_str());
    const std::string before = testenv::ReadFileBytes(ini_);
    static const struct {
        const char* name;
        std::vector<std::string> files;
    } cases[] = {
        {"no start file", {}},
        {"printed file missing", {"C:\\nowhere\\KVX0009.tif"}},
        {"a folder only", {"C:\\windows"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Called directly because Submit would put page_ in place of the empty list. A folder
        // exists on disk but still does not count as a printed file.
        EXPECT_EQ(SubmitAutoFaxJob(*store_, c.files, program_.c_str()), AutoFaxOutcome::NothingToSend);
        EXPECT_TRUE(QueueFiles().empty());
        EXPECT_EQ(testenv::ReadFileBytes(ini_), before);
        EXPECT_FALSE(SemaphoreExists());
    }
}

TEST_F(AutoFaxJob, UnreadablePrintedFileIsNotQueued) {
    // Held open without sharing, as a driver still writing it would.
    HANDLE held = CreateFileA(page_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Submit(), AutoFaxOutcome::NotQueued);
    // Must come before the size check below, which opens the same file and would be blocked by
    // this handle as well.
    CloseHandle(held);
    EXPECT_TRUE(QueuedMessages().empty());
    EXPECT_FALSE(SemaphoreExists());
    EXPECT_EQ(testenv::ReadFileBytes(page_).size(), 300u) << "the printed document is kept";
}

TEST_F(AutoFaxJob, OwnTemporaryPrintedFileGoesWithTheQueuedFax) {
    // A file the client made itself in the temporary folder is removed once queued; others stay.
    char temp[MAX_PATH];
    // The returned path ends with a backslash, so the file name can be appended directly.
    GetTempPathA(sizeof temp, temp);
    const std::string own = MakeFile(std::string(temp) + "KVXautotest.tif", 50);
    // Both kinds of file go into one submit, which shows that removal is decided for each file and
    // not for the whole job.
    EXPECT_EQ(Submit({own, page_}), AutoFaxOutcome::Queued);
    EXPECT_EQ(GetFileAttributesA(own.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesA(page_.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
