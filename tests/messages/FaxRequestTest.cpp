/*
 * Builds fax, e-mail, broadcast and update requests and compares the queue files they leave with
 * exact header, directive and boundary text. A test fills a ComposeRecords or an INI list file,
 * runs one or more builds, then reads the messages back by name from the queue folder. The literal
 * names and ids (FXG000000001.MSG, PELLINOR0001) hold only if a test starts with an empty queue
 * and a reset message counter, because both numbers advance with each message. Other tests break a
 * build on purpose and check which messages, lock files, work files and temporary files remain.
 */
#include <gtest/gtest.h>

#include "messages/SubmissionFixture.h"

namespace {

using FaxRequest = SubmissionFixture;

// Plain substring search: a test pins the start or end of a line by putting the \r\n into the
// part.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The start of a Message-ID line with the given counter text (the year follows the counter).
std::string IdLine(const std::string& counter) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    // The year comes from the local clock at the moment of the check and follows the counter
    // unpadded, so counter 0001 in 2025 gives "Message-ID: <PELLINOR00012025". Having the year
    // there also pins where the counter ends.
    return "Message-ID: <PELLINOR" + counter + std::to_string(now.wYear);
}

// With no address passed to Build, everything goes out in one server message. The list is expected
// back to front: the last fax entry, 222, becomes FAXNUMBER and the earlier 111 a CCNUMBER, while
// the e-mail entry turns into an EMAILTO line.
TEST_F(FaxRequest, ServerPassForFaxAndEmailRecipients) {
    ComposeRecords r;
    r.parameters.Recipients.AddString("111, \"Ann\", \"A Co\"");
    r.parameters.Recipients.AddString("Email: bob@example.com");
    r.parameters.Recipients.AddString("222, \"Cid\", \"\"");
    strcpy(r.parameters.Subject, "Quote");
    ASSERT_TRUE(r.Build());

    ASSERT_EQ(QueuedMessages(), std::vector<std::string>{"FXG000000001.MSG"});
    // The comparison takes in the whole folder, so a leftover .LCK or .TMP fails it; HIWATER.MRK
    // is the one other file that stays after a build.
    EXPECT_EQ(QueueFiles(), (std::vector<std::string>{"FXG000000001.MSG", "HIWATER.MRK"})) << "no lock or work file";
    const std::string m = Queued("FXG000000001.MSG");
    EXPECT_TRUE(Has(m, "Received: from Pellinor for \"Pellinor Server\" <Pellinor>; "));
    // The id is checked in two halves, up to the counter here and from the @ below, because the
    // clock's year stands between them.
    EXPECT_TRUE(Has(m, "\r\nTo: \"Pellinor Server\" <Pellinor>\r\nFrom: \"Taro Yamada\" <taro@example.com>\r\n"
                       "Subject: Quote\r\nMessage-ID: <PELLINOR0001"));
    // Three line breaks precede the first boundary: the end of the last header, the blank line
    // that closes the headers, and one more. The broadcast message further down has only two at
    // that place.
    EXPECT_TRUE(Has(m, "@Pellinor>\r\nMime-Version: 1.0\r\n"
                       "Content-Type: multipart/mixed; boundary=\"Pellinor_Part_Break\"\r\n"
                       "X-Pellinor-Deliver-To: Pellinor\r\n\r\n\r\n--Pellinor_Part_Break\r\n"
                       "Content-Type: text/plain; charset=\"us-ascii\"\r\nContent-Disposition: inline\r\n\r\n"
                       "CLIENTVERSION: 7.2.2\r\nPRINTEDFAX: TRUE\r\nFAXNUMBER: 222, \"Cid\", \"\"\r\n"
                       "CCNUMBER: 111, \"Ann\", \"A Co\"\r\nEMAILTO: bob@example.com\r\nFROMLINE: taro@example.com\r\n"
                       "BILLINGCODE: <Default>\r\n"));
    // Without cover page, image or documents the closing boundary comes directly after the last
    // directive.
    EXPECT_TRUE(Has(m, "PRIORITY: 50\r\nFAXSUBJECT: Quote\r\n\r\n--Pellinor_Part_Break--\r\n"));
}

TEST_F(FaxRequest, ScanToEmailWritesAnEmailPassThenTheServerPass) {
    ComposeRecords r;
    r.parameters.Recipients.AddString("Email: a@example.com");
    r.parameters.Recipients.AddString("Email: b@example.com");
    r.parameters.Recipients.AddString("333, \"Dan\", \"\"");
    strcpy(r.parameters.Comments, "line a\r\nline b");
    strcpy(r.parameters.Subject, "Scan");
    // The cover page is meant for the server pass; the e-mail pass must leave it out although both
    // are built from the same records.
    r.coverPages.SpecificCoverPage = 1;
    r.coverPages.CoverPages.AddString("Generic.cpe", true);
    MakeFile(covers_ + "Generic.cpe", 10);
    ASSERT_TRUE(r.Build("a@example.com"));

    ASSERT_EQ(QueuedMessages(), (std::vector<std::string>{"FXG000000001.MSG", "FXG000000002.MSG"}));
    const std::string mail = Queued("FXG000000001.MSG");
    EXPECT_TRUE(Has(mail, "Received: from Pellinor for <b@example.com>, <a@example.com>; "));
    EXPECT_TRUE(Has(mail, "\r\nTo: <b@example.com>, <a@example.com>\r\n"));
    EXPECT_TRUE(Has(mail, "X-Pellinor-Deliver-To: b@example.com\r\nX-Pellinor-Deliver-To: a@example.com\r\n\r\n"));
    EXPECT_TRUE(Has(mail, "inline\r\n\r\nline a\r\nline b\r\n\r\n--Pellinor_Part_Break--\r\n")) << "no cover part";
    EXPECT_FALSE(Has(mail, "CLIENTVERSION"));
    const std::string server = Queued("FXG000000002.MSG");
    EXPECT_TRUE(Has(server, "FAXNUMBER: 333, \"Dan\", \"\"\r\n"));
    // The e-mail pass has already taken these recipients, so the server pass must not name them
    // again.
    EXPECT_FALSE(Has(server, "EMAILTO: "));
    // A directive has to stay on one line, so the line break inside the comments becomes %e here,
    // while the e-mail pass sends the same text as two lines.
    EXPECT_TRUE(Has(server, "COMMENTS: line a%eline b\r\n"));
    EXPECT_TRUE(Has(server, "name=\"Generic.cpe\""));
    // The counter advances per message, not per call of Build: one call uses up 0001 and 0002.
    EXPECT_TRUE(Has(mail, IdLine("0001")));
    EXPECT_TRUE(Has(server, IdLine("0002")));
}

TEST_F(FaxRequest, ScanToEmailEdgeLists) {
    {
        SCOPED_TRACE("no fax entries: the e-mail pass alone");
        ComposeRecords r;
        r.parameters.Recipients.AddString("Email: a@example.com");
        ASSERT_TRUE(r.Build("a@example.com"));
        EXPECT_EQ(QueuedMessages().size(), 1u);
    }
    // Clears the first block's message so that the next block counts only its own. That block
    // reads names[0] instead of a fixed name, so it does not depend on which number comes next.
    for (const auto& name : QueuedMessages())
        DeleteFileA((queue_ + name).c_str());
    {
        SCOPED_TRACE("no e-mail entries: no e-mail pass (it could never be delivered), the server pass alone");
        ComposeRecords r;
        r.parameters.Recipients.AddString("444, \"\", \"\"");
        ASSERT_TRUE(r.Build("x@example.com"));
        const auto names = QueuedMessages();
        ASSERT_EQ(names.size(), 1u);
        const std::string fax = Queued(names[0]);
        EXPECT_TRUE(Has(fax, "\r\nX-Pellinor-Deliver-To: Pellinor\r\n"));
        EXPECT_TRUE(Has(fax, "FAXNUMBER: 444, "));
    }
}

TEST_F(FaxRequest, LongValuesAreWrittenWhole) {
    const std::string name(498, 'N');
    // 7 characters before the name, 498 in it and 6 after it make 511.
    const std::string faxEntry = "1234, \"" + name + "\", \"C\"";  // 511 characters
    // 300 characters plus the 12 of "@example.com" give an address of 312.
    const std::string address = std::string(300, 'a') + "@example.com";
    // 5 + 249 = 254 characters.
    const std::string domain = "mail." + std::string(249, 'd');  // the longest the store returns
    Put("Domain", "HeloDomainName", domain.c_str());
    ComposeRecords r;
    r.parameters.Recipients.AddString(faxEntry);
    r.parameters.Recipients.AddString("Email: " + address);
    // Guards the test itself: an edit to the literals above that changes the length stops here,
    // before the build.
    ASSERT_EQ(faxEntry.size(), 511u);
    // The argument is no address at all; it only switches the e-mail pass on, and the long address
    // still comes from the list.
    ASSERT_TRUE(r.Build("scan"));
    const auto names = QueuedMessages();
    ASSERT_EQ(names.size(), 2u);
    const std::string mail = Queued(names[0]);
    EXPECT_TRUE(Has(mail, "Received: from Pellinor for <" + address + ">; "));
    // The configured domain closes the Message-ID, in the place where the first test has Pellinor.
    EXPECT_TRUE(Has(mail, "@" + domain + ">\r\n"));
    EXPECT_TRUE(Has(Queued(names[1]), "\r\nFAXNUMBER: 1234, \"" + name + "\", \"C\"\r\n"));
}

TEST_F(FaxRequest, AutoExtractCarriesTheMarkersInsteadOfRecipients) {
    Put("FaxParms", "EachPageSeparate", "Yes");
    ComposeRecords r;
    r.autoExtract = true;
    // A recipient and a subject are supplied on purpose, so their absence below shows that
    // auto-extract suppresses them and not that there was nothing to write.
    r.parameters.Recipients.AddString("555, \"\", \"\"");
    strcpy(r.parameters.Subject, "S");
    ASSERT_TRUE(r.Build());
    const std::string m = Queued("FXG000000001.MSG");
    EXPECT_TRUE(Has(m, "CLIENTVERSION: 7.2.2\r\nAUTOEXTRACT: TRUE\r\nAUTOEXTRACTKEY: FAXTO:\r\n"
                       "AUTOEXTRACTEMAIL: EMAILTO:\r\nAUTOEXTRACTNAME: NAME:\r\nAUTOEXTRACTCOMPANY: COMPANY:\r\n"
                       "AUTOEXTRACTSUBJECT: SUBJECT:\r\nAUTOEXTRACTFILE: BODY:\r\n"
                       "AUTOEXTRACTEACHPAGESEPARATE: TRUE\r\nFROMLINE: "));
    EXPECT_FALSE(Has(m, "FAXNUMBER"));
    // AUTOEXTRACTSUBJECT does not contain this text, so the marker line cannot trip the check.
    EXPECT_FALSE(Has(m, "FAXSUBJECT"));
}

// The counter holds the last number used and is raised before it is written: from 9999 the ids run
// 10000, 0000, 0001. Four digits are the minimum width, so 10000 is the one id that takes five.
TEST_F(FaxRequest, MessageIdCounterWrapsAfter10000) {
    MessageIdCounter = 9999;
    EXPECT_TRUE(BuildUpdateRequest());
    EXPECT_TRUE(BuildUpdateRequest());
    EXPECT_TRUE(BuildUpdateRequest());
    const auto names = QueuedMessages();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_TRUE(Has(Queued(names[0]), IdLine("10000")));
    // PELLINOR stands right before the counter in the searched text, so 0000 cannot match inside
    // 10000.
    EXPECT_TRUE(Has(Queued(names[1]), IdLine("0000")));
    EXPECT_TRUE(Has(Queued(names[2]), IdLine("0001")));
}

TEST_F(FaxRequest, OwnTemporaryFilesGoAfterSendingOnly) {
    testenv::TempDir inTemp;  // a folder inside the temporary directory
    const std::string own = MakeFile(inTemp.File("KVX000000001.TIF"), 100);
    const std::string ownLock = inTemp.File("KVX000000001.LCK");
    // The lock shares the base name of the temporary file; it has to go together with it.
    MakeFile(ownLock, 0);
    const std::string user = MakeFile(root_ + "\\report.doc", 100);

    ComposeRecords failing;
    failing.attachments.Files.AddString(own);
    failing.attachments.Files.AddString(user);
    // A queue directory that cannot be made: a file stands where it should be.
    RemoveDirectoryA(queue_.c_str());
    // RemoveDirectoryA takes only an empty folder, so this step has to come before any build has
    // queued a message.
    MakeFile(root_ + "\\queue", 1);
    // The same file goes in as a document and as the image, so it must survive until both parts
    // are written. The records name no recipient, which does not stop a build.
    EXPECT_FALSE(failing.Build("", own.c_str()));
    EXPECT_NE(GetFileAttributesA(own.c_str()), INVALID_FILE_ATTRIBUTES) << "kept after a failure";

    DeleteFileA((root_ + "\\queue").c_str());
    CreateDirectoryA(queue_.c_str(), nullptr);
    // The retry uses the same records: a failed build must leave both the list and the files as
    // they were, or this one would have nothing to send.
    EXPECT_TRUE(failing.Build("", own.c_str()));
    EXPECT_EQ(GetFileAttributesA(own.c_str()), INVALID_FILE_ATTRIBUTES) << "own temporary file deleted";
    EXPECT_EQ(GetFileAttributesA(ownLock.c_str()), INVALID_FILE_ATTRIBUTES) << "with its lock";
    EXPECT_NE(GetFileAttributesA(user.c_str()), INVALID_FILE_ATTRIBUTES) << "the user's document stays";
}

TEST_F(FaxRequest, UnreadableDocumentFailsWithoutLeavingItsMessage) {
    const std::string doc = MakeFile(root_ + "\\locked.pdf", 1000);
    testenv::TempDir inTemp;
    const std::string own = MakeFile(inTemp.File("KVX000000009.TIF"), 10);
    ComposeRecords r;
    r.parameters.Recipients.AddString("Email: a@example.com");
    r.parameters.Recipients.AddString("666, \"\", \"\"");
    r.attachments.Files.AddString(own);
    r.attachments.Files.AddString(doc);
    // Held open without sharing: it exists but cannot be read.
    HANDLE held = CreateFileA(doc.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // If the file were not held, the document would be readable and the failure expected next
    // would not come about.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(r.Build("a@example.com"));
    CloseHandle(held);
    EXPECT_EQ(QueueFiles(), (std::vector<std::string>{"HIWATER.MRK"})) << "the broken e-mail pass is gone";
    EXPECT_NE(GetFileAttributesA(own.c_str()), INVALID_FILE_ATTRIBUTES) << "temporary files kept";

    // Unreadable only for the server pass: the complete e-mail pass stays queued.
    ComposeRecords second;
    second.parameters.Recipients = r.parameters.Recipients;
    second.attachments.Files.AddString(doc);
    // Only the server pass carries a cover page, so holding that file lets the e-mail pass finish
    // first and then breaks the second one.
    second.coverPages.SpecificCoverPage = 1;
    second.coverPages.CoverPages.AddString("Locked.cpe", true);
    MakeFile(covers_ + "Locked.cpe", 10);
    held = CreateFileA((covers_ + "Locked.cpe").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // False does not mean that nothing was queued: one failed pass fails the call, although the
    // e-mail message before it stays and will be sent.
    EXPECT_FALSE(second.Build("a@example.com"));
    CloseHandle(held);
    const auto names = QueuedMessages();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(Has(Queued(names[0]), "To: <a@example.com>\r\n"));
    EXPECT_EQ(QueueFiles("*.LCK"), std::vector<std::string>{});
    EXPECT_EQ(QueueFiles("*.TMP"), std::vector<std::string>{});
}

// Two conditions must both hold before a file is deleted: its name starts with KVX in either case,
// and its resolved path lies below the temporary directory, at any depth. The extension plays no
// part.
TEST_F(FaxRequest, DeleteOwnTempFileTakesOnlyTheClientsOwnFiles) {
    testenv::TempDir inTemp;
    char temp[MAX_PATH];
    // The returned path ends in a backslash, so the dot-dot case can append to it directly. As
    // text that path begins with the temporary directory, yet it resolves to the folder above, so
    // comparing prefixes without resolving would delete the file.
    GetTempPathA(sizeof temp, temp);
    struct Case {
        const char* name;
        std::string path;
        bool deleted;
    };
    const Case cases[] = {
        {"own file", inTemp.File("KVX1.TIF"), true},
        {"lower case prefix", inTemp.File("kvx2.dat"), true},
        {"other prefix", inTemp.File("ABC3.TIF"), false},
        {"prefix inside the name", inTemp.File("xKVX4.TIF"), false},
        {"dot-dot out of the temporary directory", std::string(temp) + "..\\KVXescape.TIF", false},
        {"outside the temporary directory", testenv::BinaryDir() + "\\KVX5.TIF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFile(c.path, 3);
        DeleteOwnTempFile(c.path.c_str());
        EXPECT_EQ(GetFileAttributesA(c.path.c_str()) == INVALID_FILE_ATTRIBUTES, c.deleted);
        // Removes the files that were rightly kept; two of them lie outside inTemp.
        DeleteFileA(c.path.c_str());
    }
    // Empty, null and missing paths must simply be ignored; the test passes by getting through
    // these calls.
    DeleteOwnTempFile("");
    DeleteOwnTempFile(nullptr);
    DeleteOwnTempFile(inTemp.File("KVXmissing.TIF").c_str());
}

TEST_F(FaxRequest, UpdateRequestsInARow) {
    ASSERT_TRUE(BuildUpdateRequest());
    ASSERT_TRUE(BuildUpdateRequest());
    ASSERT_EQ(QueuedMessages(), (std::vector<std::string>{"FXG000000001.MSG", "FXG000000002.MSG"}));
    const std::string m = Queued("FXG000000002.MSG");
    EXPECT_TRUE(Has(m, "Received: from Pellinor for <Pellinor>; "));
    EXPECT_TRUE(Has(m, "\r\nSubject: Client update request <7.2.2>\r\nMessage-ID: <PELLINOR0002"));
    const std::string tail = "\r\nMime-Version: 1.0\r\nContent-Type: text/plain; charset=\"us-ascii\"\r\n"
                             "X-Pellinor-Deliver-To: Pellinor\r\n\r\n";
    // Without this check a shorter message would make the unsigned subtraction below wrap round,
    // and substr would throw instead of reporting a failed comparison.
    ASSERT_GE(m.size(), tail.size());
    // Comparing the very end shows that the message stops at the blank line after its headers: no
    // body and no parts.
    EXPECT_EQ(m.substr(m.size() - tail.size()), tail);
    EXPECT_TRUE(Has(Queued("FXG000000001.MSG"), "Message-ID: <PELLINOR0001"));
}

TEST_F(FaxRequest, BroadcastPartsFollowTheListFile) {
    const std::string list = root_ + "\\KVX000000001.DAT";
    // The list is given with its full path because the profile functions look for a bare name in
    // the Windows directory.
    WritePrivateProfileStringA("Recipients", "Count", "1", list.c_str());
    const std::string image = MakeFile(root_ + "\\page.tif", 50);
    WritePrivateProfileStringA("FaxParms", "Image", image.c_str(), list.c_str());
    MakeFile(covers_ + "Generic.cpe", 7);
    // The cover page is named without a folder and looked up in covers_, whereas the image is
    // given by its full path.
    WritePrivateProfileStringA("FaxParms", "CoverPage", "Generic.cpe", list.c_str());
    ASSERT_TRUE(BuildBroadcastRequest(list.c_str()));
    std::string m = Queued("FXG000000001.MSG");
    EXPECT_TRUE(Has(m, "\r\nSubject: Broadcast fax request\r\n"));
    // There is no text part; the list itself comes first, named Broadcast.ini whatever its file is
    // called.
    EXPECT_TRUE(Has(m, "X-Pellinor-Deliver-To: Pellinor\r\n\r\n--Pellinor_Part_Break\r\n"
                       "Content-Type: application/octet-stream; name=\"Broadcast.ini\"\r\n"));
    EXPECT_TRUE(Has(m, "name=\"Generic.cpe\""));
    EXPECT_TRUE(Has(m, "name=\"page.tif\""));
    EXPECT_NE(GetFileAttributesA(list.c_str()), INVALID_FILE_ATTRIBUTES) << "the caller deletes the list";

    // A null value removes the key, so the second request has no cover page at all.
    WritePrivateProfileStringA("FaxParms", "CoverPage", nullptr, list.c_str());
    // The Image key still names the deleted file. A missing image is passed over and the request
    // succeeds, unlike a document that exists but cannot be read, which fails a fax build.
    DeleteFileA(image.c_str());
    ASSERT_TRUE(BuildBroadcastRequest(list.c_str()));
    m = Queued("FXG000000002.MSG");
    EXPECT_TRUE(Has(m, "name=\"Broadcast.ini\""));
    EXPECT_FALSE(Has(m, "Generic.cpe"));
    EXPECT_FALSE(Has(m, "page.tif"));

    EXPECT_FALSE(BuildBroadcastRequest((root_ + "\\missing.DAT").c_str())) << "no list, no request";
    EXPECT_EQ(QueuedMessages().size(), 2u);
}

// The store's getters share one result buffer: a request that took the fax password for its sender
// lines leaves no part of it there.
TEST_F(FaxRequest, ServerRequestsLeaveNoPartOfTheFaxPasswordInTheSharedBuffer) {
    const std::string password = "Zq9xK2wV7mP4 long fax secret";
    store_->SetFaxPassword(password.c_str());
    const std::string list = root_ + "\\KVX000000009.DAT";
    WritePrivateProfileStringA("Recipients", "Count", "1", list.c_str());
    // Lambdas without captures convert to plain function pointers, which gives both requests one
    // signature; the update request ignores the list.
    static const struct {
        const char* what;
        bool (*build)(const std::string& list);
    } requests[] = {
        {"update request", [](const std::string&) { return BuildUpdateRequest(); }},
        {"broadcast request", [](const std::string& l) { return BuildBroadcastRequest(l.c_str()); }},
    };
    for (const auto& r : requests) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(r.build(list));
        // The buffer as a whole, after a short read (which overwrites only its start).
        const std::string shared(store_->GetLastPriority(), SettingsStore::kResultSize);
        // Slides a window of four characters over the password, 25 pieces for its 28 characters,
        // so a remnant is found even when its beginning was overwritten. The copy was made with an
        // explicit length, so text behind a terminating zero is searched too.
        for (size_t at = 0; at + 4 <= password.size(); ++at)
            EXPECT_EQ(shared.find(password.substr(at, 4)), std::string::npos) << password.substr(at, 4);
    }
}

}  // namespace
