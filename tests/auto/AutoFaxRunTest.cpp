// The unattended path with the real program under Wine: the fax printer driver's start with a
// printed page and [FaxParms] AutoFax "Yes". The runs share the single-instance events, window
// titles and registry values with the other client runs, hence their common lock.
#include <gtest/gtest.h>
#include <windows.h>
#include <wincrypt.h>

#include <cstring>
#include <string>
#include <vector>

#include "KVClient/foundation/ClientPaths.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/foundation/SettingsStore.h"
#include "app/ClientProcess.h"
#include "smtp/Peer.h"
#include "support/TestEnv.h"

using namespace clienttest;

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The base64 body of the part whose Content-Type names the file, decoded.
std::string PartBody(const std::string& message, const std::string& name) {
    const size_t type = message.find("; name=\"" + name + "\"");
    if (type == std::string::npos)
        return {};
    const size_t start = message.find("\r\n\r\n", type);
    const size_t end = message.find("\r\n\r\n--Pellinor_Part_Break", start);
    if (start == std::string::npos || end == std::string::npos)
        return {};
    const std::string text = message.substr(start + 4, end - start - 4);
    DWORD size = 0;
    if (!CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64, nullptr, &size,
                              nullptr, nullptr))
        return {};
    std::string bytes(size, '\0');
    CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64,
                         reinterpret_cast<BYTE*>(bytes.data()), &size, nullptr, nullptr);
    bytes.resize(size);
    return bytes;
}

// Waits until the client's thread has handled everything in its queue and waits for input.
void WaitIdle(const ClientProcess& client) {
    ScopedKernelHandle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, client.Pid()));
    ASSERT_TRUE(process);
    WaitForInputIdle(process.Get(), 30000);
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class AutoFaxRun : public ::testing::Test {
protected:
    AutoFaxRun() : world_(root_.Path()) {}

    // The last compose's values, remembered in the INI file, and the driver's auto-fax request.
    void SetUp() override {
        world_.WriteIni("");
        world_.Set("Personal", "RealName", "Taro Yamada");
        world_.Set("Personal", "Email", "taro@example.com");
        world_.Set("Directories", "CoverPages", root_.Path() + "\\covers\\");
        world_.Set("FaxParms", "AutoFax", "Yes");
        world_.Set("FaxParms", "LastFaxNumber", "03-5555-0101");
        world_.Set("FaxParms", "LastRecipientName", "Hanako Sato");
        world_.Set("FaxParms", "LastRecipientCompany", "Sato Shoji");
        world_.Set("FaxParms", "LastFaxSubject", "Monthly report");
        world_.Set("FaxParms", "LastCoverPage", "Urgent.cpe");
        world_.Set("FaxParms", "SpecificCoverPage", "Yes");
        world_.Set("FaxParms", "DefaultCoverPage", "No");
        CreateDirectoryA((root_.Path() + "\\covers").c_str(), nullptr);
        cover_ = "cover page drawing\r\n";
        testenv::WriteFileBytes(root_.Path() + "\\covers\\Urgent.cpe", cover_);
        page_ = testenv::ReadFileBytes(testenv::SourceDir() + "\\tests\\auto\\fixtures\\page1.tif");
        ASSERT_FALSE(page_.empty());
    }

    // Delivery by SMTP to the test mail server: STARTTLS, then AUTH as the peer's user.
    void UseMailServer(const char* password) {
        ASSERT_TRUE(peer::TrustTestCa());
        ASSERT_NE(peer::PlainPort(), 0) << "the mail server runs";
        // Every request goes to the server's address; one of its own for each run, as the peer's
        // mail folder keeps what earlier runs delivered.
        mailAddress_ = peer::UniqueAddress("autofax", "pellinor.test");
        world_.Set("Domain", "PellinorAddress", mailAddress_);
        world_.Set("MailServer", "Server", "localhost");
        world_.Set("Ports", "SmtpOut", std::to_string(peer::PlainPort()));
        world_.Set("MailServer", "SSLSendWithSTARTTLS", "Yes");
        world_.Set("FaxParms", "RequireAUTH", "Yes");
        world_.Set("FaxParms", "VerifyTransfer", "No");
        // The logon is kept protected for this user; the store writes it so.
        SetClientDirectories(world_.program.c_str(), world_.queue.c_str());
        {
            SettingsStore store(world_.Ini().c_str());
            store.SetAuthLogon(peer::kUser);
            store.SetAuthPassword(password);
        }
        SetClientDirectories("", "");
    }

    void UsePickupFolder() { world_.Set("Domain", "PellinorPath", world_.pickup); }

    // The driver's documents (jobN.tif with its ".GRP" companion) in the temporary folder and the
    // page list naming them; returns the page list's path.
    std::string PrintJob() {
        const std::string spool = root_.Path() + "\\spool";
        CreateDirectoryA(spool.c_str(), nullptr);
        EXPECT_TRUE(testenv::WriteFileBytes(Job(), page_));
        EXPECT_TRUE(testenv::WriteFileBytes(Job("GRP"), "group\r\n"));
        const std::string list = testenv::ReadFileBytes(testenv::SourceDir() + "\\tests\\auto\\fixtures\\pagelist.ini");
        EXPECT_FALSE(list.empty());
        const std::string path = spool + "\\pagelist.ini";
        EXPECT_TRUE(testenv::WriteFileBytes(path, Replace(list, "@DIR@", spool)));
        return path;
    }
    std::string Job(const char* extension = "tif") const { return root_.Path() + "\\spool\\job1." + extension; }

    // The driver's six-argument start: the page list second, the mode word third, the page fourth.
    bool StartPrinted(ClientProcess& client, const std::string& pageList, const char* mode = "Fax") {
        return client.Start(world_, "PellinorPrinter \"" + pageList + "\" " + mode + " 1 0 0");
    }

    bool SemaphoreExists() const { return Exists(world_.program + "AutoFaxing.sem"); }
    std::vector<std::string> Queued() const { return FileNames(world_.queue, "*.MSG"); }
    std::vector<std::string> WaitForPickup() const {
        std::vector<std::string> names;
        WaitUntil([&] { return !(names = FileNames(world_.pickup, "FXG*.MSG")).empty(); }, 60000);
        return names;
    }

    // The fax as the last compose described it, with the printed page.
    void ExpectTheSavedFax(const std::string& m) {
        EXPECT_TRUE(Has(m, "PRINTEDFAX: TRUE\r\nFAXNUMBER: 03-5555-0101, \"Hanako Sato\", \"Sato Shoji\"\r\n")) << m;
        EXPECT_TRUE(Has(m, "\r\nSubject: Monthly report\r\n"));
        EXPECT_TRUE(Has(m, "FAXSUBJECT: Monthly report\r\n"));
        EXPECT_EQ(PartBody(m, "Urgent.cpe"), cover_) << "the saved cover page";
        EXPECT_EQ(PartBody(m, "job1.tif"), page_) << "the printed page";
    }

    // After the run: the driver's request is used up, the remembered values are cleared (no
    // SaveSettings), and nothing of the job is left behind.
    void ExpectCleanedUp() {
        EXPECT_EQ(world_.Get("FaxParms", "AutoFax"), "No");
        EXPECT_EQ(world_.Get("FaxParms", "LastFaxNumber"), "");
        EXPECT_FALSE(SemaphoreExists());
        EXPECT_FALSE(Exists(Job())) << "printed page";
        EXPECT_FALSE(Exists(Job("GRP"))) << "its companion";
        EXPECT_TRUE(Queued().empty());
        EXPECT_TRUE(FileNames(world_.queue, "*.lck").empty());
    }

    testenv::TempDir root_;
    ClientWorld world_;
    std::string mailAddress_;
    std::string cover_;
    std::string page_;
};

TEST_F(AutoFaxRun, PrintedPageIsDeliveredIntoThePickupFolder) {
    UsePickupFolder();
    ClientProcess client;
    ASSERT_TRUE(StartPrinted(client, PrintJob()));
    const std::vector<std::string> delivered = WaitForPickup();
    ASSERT_EQ(delivered.size(), 1u);
    ExpectTheSavedFax(testenv::ReadFileBytes(world_.pickup + delivered[0]));
    EXPECT_TRUE(FileNames(world_.pickup, "*.LCK").empty());
    // A move into the pickup folder is no mail session: this client stays as the running one.
    ASSERT_NE(client.WaitForPane(), nullptr);
    client.Command(kExitClient);
    DWORD code = 1;
    EXPECT_TRUE(client.WaitExit(30000, &code));
    EXPECT_EQ(code, 0u);
    ExpectCleanedUp();
}

TEST_F(AutoFaxRun, PrintedPageIsDeliveredToTheMailServerAndTheClientEnds) {
    UseMailServer(peer::kPassword);
    ClientProcess client;
    ASSERT_TRUE(StartPrinted(client, PrintJob()));
    DWORD code = 1;
    EXPECT_TRUE(client.WaitExit(120000, &code)) << "the client ends after the delivery";
    EXPECT_EQ(code, 0u);
    const std::vector<std::string> mails = peer::Delivered(mailAddress_);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(peer::Header(mails[0], "X-Peer-Tls"), "none");
    EXPECT_TRUE(Has(peer::Header(mails[0], "X-Peer-Auth"), peer::kUser)) << peer::Header(mails[0], "X-Peer-Auth");
    ExpectTheSavedFax(testenv::ReadFileBytes(mails[0]));
    ExpectCleanedUp();
}

TEST_F(AutoFaxRun, FailedDeliveryKeepsTheClientAndItsNotice) {
    UseMailServer("not-the-password");
    ClientProcess client;
    ASSERT_TRUE(StartPrinted(client, PrintJob()));
    ASSERT_NE(client.WaitForPane(), nullptr);
    EXPECT_TRUE(WaitUntil([&] { return !DialogsOf(client.Pid()).empty() || !client.Running(); }, 120000));
    WaitIdle(client);  // an exit command would have been handled by now
    EXPECT_TRUE(client.Running()) << "the failure notice stays";
    EXPECT_FALSE(DialogsOf(client.Pid()).empty());
    EXPECT_EQ(Queued().size(), 1u) << "the fax waits in the queue";
    EXPECT_TRUE(peer::Delivered(mailAddress_, 0).empty());
    client.Stop();
}

TEST_F(AutoFaxRun, SecondAutoStartHandsTheFaxToTheRunningClientAndEnds) {
    UsePickupFolder();
    ClientProcess running;
    ASSERT_TRUE(running.Start(world_));
    ASSERT_NE(running.WaitForPane(), nullptr);

    ClientProcess printed;
    ASSERT_TRUE(StartPrinted(printed, PrintJob()));
    DWORD code = 1;
    EXPECT_TRUE(printed.WaitExit(60000, &code)) << "the printing client ends by itself";
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(Exists(Job())) << "its printed page went with it";
    // The running client delivers what the other one queued.
    const std::vector<std::string> delivered = WaitForPickup();
    ASSERT_EQ(delivered.size(), 1u);
    ExpectTheSavedFax(testenv::ReadFileBytes(world_.pickup + delivered[0]));
    EXPECT_TRUE(running.Running());
    running.Stop();
    ExpectCleanedUp();
}

TEST_F(AutoFaxRun, RecognitionJobGoesOutForExtractionAndLeavesTheIniAlone) {
    UsePickupFolder();
    world_.Set("FaxParms", "AutoFax", "No");  // the mode word alone asks for it
    ClientProcess client;
    ASSERT_TRUE(StartPrinted(client, PrintJob(), "FaxOCR"));
    const std::vector<std::string> delivered = WaitForPickup();
    ASSERT_EQ(delivered.size(), 1u);
    const std::string m = testenv::ReadFileBytes(world_.pickup + delivered[0]);
    EXPECT_TRUE(Has(m, "CLIENTVERSION: 7.2.2\r\nAUTOEXTRACT: TRUE\r\n")) << m;
    EXPECT_FALSE(Has(m, "FAXNUMBER: "));
    EXPECT_FALSE(Has(m, "FAXSUBJECT: "));
    EXPECT_EQ(PartBody(m, "job1.tif"), page_);
    EXPECT_EQ(PartBody(m, "Urgent.cpe"), "") << "no cover page entry for extraction";
    EXPECT_EQ(world_.Get("FaxParms", "LastFaxNumber"), "03-5555-0101") << "the INI file is not changed";
    EXPECT_EQ(world_.Get("FaxParms", "AutoFax"), "No");
    client.Stop();
    EXPECT_FALSE(Exists(Job()));
    EXPECT_FALSE(SemaphoreExists());
}

TEST_F(AutoFaxRun, MissingPrintedPageQueuesNothing) {
    UsePickupFolder();
    const std::string list = PrintJob();
    DeleteFileA(Job().c_str());

    ClientProcess client;
    ASSERT_TRUE(StartPrinted(client, list));
    ASSERT_NE(client.WaitForPane(), nullptr);
    WaitIdle(client);  // the start-up stage that would have submitted the fax has run
    EXPECT_TRUE(Queued().empty());
    EXPECT_FALSE(SemaphoreExists());
    EXPECT_EQ(world_.Get("FaxParms", "AutoFax"), "Yes") << "nothing was sent, so the request is not used up";
    EXPECT_EQ(world_.Get("FaxParms", "LastFaxNumber"), "03-5555-0101");
    EXPECT_TRUE(client.Running()) << "runs on as the tray client";
    // It is the one client: a plain start now hands over to it and ends.
    ClientProcess second;
    ASSERT_TRUE(second.Start(world_));
    DWORD code = 1;
    EXPECT_TRUE(second.WaitExit(60000, &code)) << "a second client stayed";
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(client.Running());
    client.Stop();
    EXPECT_TRUE(FileNames(world_.pickup, "*.MSG").empty());
}

// An auto start that has nothing to send, or whose fax could not be queued, while a client runs:
// it ends like any other second start and leaves the queue to the running client.
TEST_F(AutoFaxRun, AutoStartThatQueuesNothingEndsWhenAClientRuns) {
    UsePickupFolder();
    ClientProcess running;
    ASSERT_TRUE(running.Start(world_));
    ASSERT_NE(running.WaitForPane(), nullptr);

    const std::string list = PrintJob();
    DeleteFileA(Job().c_str());
    ClientProcess printed;
    ASSERT_TRUE(StartPrinted(printed, list));
    DWORD code = 1;
    EXPECT_TRUE(printed.WaitExit(60000, &code)) << "the auto start stayed as a second client";
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(running.Running());
    running.Stop();
    EXPECT_TRUE(Queued().empty());
}

TEST_F(AutoFaxRun, FaxThatCannotBeQueuedIsReportedAndThePageKept) {
    UsePickupFolder();
    const std::string list = PrintJob();
    // The driver still holds the page: the client cannot read it.
    ScopedKernelHandle held(CreateFileA(Job().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);

    ClientProcess client;
    ASSERT_TRUE(StartPrinted(client, list));
    HWND box = WaitForDialog(client.Pid(), "Pellinor SMTP Client", 60000);
    held.Reset();
    ASSERT_NE(box, nullptr) << "the user is told";
    const std::string text = BoxText(box);
    EXPECT_TRUE(Has(text, Job())) << text;
    PostMessageA(box, WM_COMMAND, IDOK, 0);

    ASSERT_NE(client.WaitForPane(), nullptr);
    EXPECT_TRUE(WaitUntil([&] { return DialogsOf(client.Pid()).empty(); }));
    WaitIdle(client);  // an exit command would have been handled by now
    EXPECT_TRUE(client.Running()) << "no automatic exit";
    EXPECT_TRUE(Queued().empty());
    client.Stop();
    EXPECT_EQ(testenv::ReadFileBytes(Job()), page_) << "the printed page is kept";
    EXPECT_TRUE(Exists(Job("GRP")));
    EXPECT_FALSE(SemaphoreExists());
}

}  // namespace
