// The real client delivering its queue by SMTP: to exim with STARTTLS and AUTH, to a server that
// refuses the session, which leaves the fax queued under the notice until Resend, a fax whose
// file cannot be read whole or at all, a fax changed or replaced while it is sent, and the
// confirmation of a composed fax, which holds neither the queue nor the user's eyes elsewhere.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ClientProcess.h"
#include "EditorWindow.h"
#include "KVClient/foundation/ContentDigest.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/res/ids_compose.h"
#include "KVClient/res/ids_queue.h"
#include "KVClient/res/ids_transport.h"
#include "smtp/Peer.h"
#include "support/ChildMode.h"
#include "support/LinuxSide.h"
#include "support/TestEnv.h"
#include "support/TestWindow.h"

using namespace clienttest;
using testenv::ReadFileBytes;
using testenv::TempDir;

namespace {

// The user's INI for delivery by SMTP to 127.0.0.1:port with STARTTLS and AUTH.
void WriteSmtpIni(const ClientWorld& world, int port) {
    CreateDirectoryA(world.queue.c_str(), nullptr);
    SettingsStore store(world.Ini().c_str());
    world.UseMailServer("localhost", std::to_string(port), true);
    world.Set("Domain", "PellinorPath", "");
    world.Set("FaxParms", "RequireAUTH", "Yes");
    store.SetAuthLogon(peer::kUser);
    store.SetAuthPassword(peer::kPassword);
}

constexpr int kNoticeText = 1280;  // the notice's text, with the transcript's last lines

// The run's one notice names the fax and says that its file cannot be read, not that it has no
// delivery address.
void ExpectOneNoticeThatTheFileCannotBeRead(DWORD pid, const std::string& fax) {
    const auto notices = DialogsOf(pid);
    EXPECT_EQ(1u, notices.size()) << "the notice";
    if (notices.empty())
        return;
    EXPECT_EQ(fax, NoticeQueuedFile(notices[0].first));
    const std::string noticeText = testenv::ItemText(notices[0].first, kNoticeText);
    EXPECT_NE(std::string::npos, noticeText.find("Error reading the message file")) << noticeText;
    EXPECT_EQ(std::string::npos, noticeText.find("No delivery address")) << noticeText;
}

TEST(SmtpFlush, QueuedFaxesGoToTheMailServerOverStartTlsWithAuth) {
    ASSERT_TRUE(peer::TrustTestCa());
    TempDir root;
    ClientWorld world(root.Path());
    WriteSmtpIni(world, peer::PlainPort());
    const std::string address = peer::UniqueAddress("app-smtp");
    const std::string first = world.QueueMessage("FXG000000001.MSG", MailMessage(address, "first"));
    const std::string second = world.QueueMessage("FXG000000002.MSG", MailMessage(address, "second"));

    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    HWND pane = client.WaitForPane();
    ASSERT_NE(nullptr, pane);
    ASSERT_TRUE(SendCommand(pane, kSendQueued));

    const std::vector<std::string> delivered = peer::Delivered(address, 2);
    ASSERT_EQ(2u, delivered.size());
    for (const std::string& file : delivered) {
        EXPECT_EQ("cram faxuser", peer::Header(file, "X-Peer-Auth")) << "AUTH CRAM-MD5";
        EXPECT_NE("none", peer::Header(file, "X-Peer-Tls"));
    }
    EXPECT_TRUE(FileNames(world.queue, "FXG*").empty()) << "delivered files leave the queue with their locks";
    EXPECT_TRUE(DialogsOf(client.Pid()).empty()) << "no notice";
}

TEST(SmtpFlush, ARefusedSessionLeavesTheFaxQueuedUnderTheNoticeUntilResend) {
    ASSERT_TRUE(peer::TrustTestCa());
    TempDir root;
    ClientWorld world(root.Path());
    WriteSmtpIni(world, peer::ScriptedPort("ehlo500helo500"));
    const std::string address = peer::UniqueAddress("app-refused");
    const std::string fax = world.QueueMessage("FXG000000001.MSG", MailMessage(address, "refused"));

    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    HWND pane = client.WaitForPane();
    ASSERT_NE(nullptr, pane);
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    auto notices = DialogsOf(client.Pid());
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(fax, NoticeQueuedFile(notices[0].first));
    EXPECT_EQ((std::vector<std::string>{"FXG000000001.MSG"}), FileNames(world.queue, "FXG*"));

    // The server is good now, but the notice holds the queue.
    world.Set("Ports", "SmtpOut", std::to_string(peer::PlainPort()));
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    EXPECT_EQ((std::vector<std::string>{"FXG000000001.MSG"}), FileNames(world.queue, "FXG*"));

    DWORD_PTR answer = 0;
    SendMessageTimeoutA(notices[0].first, WM_COMMAND, IDOK, 0, SMTO_NORMAL, 30000, &answer);
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    EXPECT_EQ(1u, peer::Delivered(address, 1).size());
    EXPECT_TRUE(FileNames(world.queue, "FXG*").empty());
}

// The file system of the failing_volume fixture (failing/failing_fs.py): a pass-through whose
// reads of the files named in its rules file fail (EIO) at and past an offset.
std::string FailingVolume() { return testenv::BinaryDir() + "\\tests\\app\\failing"; }
bool HaveFailingVolume() { return !ReadFileBytes(FailingVolume() + "\\ready").empty(); }

// The file system's one rule: for the file (a path on the volume), an offset from which its reads
// fail, or "unlink" for a delete it refuses.
bool SetFailingRule(const std::string& file, const std::string& rule) {
    const std::string mount = FailingVolume() + "\\mnt";
    std::string below = file.substr(mount.size());
    for (char& c : below)
        if (c == '\\')
            c = '/';
    return testenv::WriteFileBytes(FailingVolume() + "\\rules", below + " " + rule + "\n");
}
// Reads of the file fail from that offset on; none other fail.
bool FailReadsFrom(const std::string& file, long offset) { return SetFailingRule(file, std::to_string(offset)); }
void NoFailingReads() { testenv::WriteFileBytes(FailingVolume() + "\\rules", ""); }

// A queued message of exactly size bytes: the header, then lines of text.
std::string MailMessageOfSize(const std::string& address, const std::string& subject, size_t size) {
    std::string text = MailMessage(address, subject);
    const std::string line = std::string(78, 'f') + "\r\n";
    while (text.size() + 2 * line.size() <= size)
        text += line;
    text += std::string(size - text.size() - 2, 'g') + "\r\n";
    return text;
}

// A queued fax whose file fails to read part-way, as on a failing disk, is not sent cut short: the
// server gets no end of data and drops what it received, and the fax stays queued under the notice.
TEST(SmtpFlush, AFaxWhoseFileFailsToReadStaysQueuedAndIsNotDelivered) {
    if (!HaveFailingVolume())
        GTEST_SKIP() << "the failing file system needs root and python3-fusepy (failing/failing_up.sh)";
    ASSERT_TRUE(peer::TrustTestCa());
    constexpr size_t kFaxSize = 1040222;  // four upload batches of 256 kB, the last one short
    static const struct {
        const char* name;
        long offset;
    } cases[] = {
        {"the whole file (its header too)", 0},
        {"the upload's first read", 65536},
        {"a later batch", 262144},
        {"the last batch", 786432},
        {"inside the last batch", 1040000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        TempDir volume(FailingVolume() + "\\mnt");
        ClientWorld world(root.Path());
        world.appdata = volume.Path() + "\\appdata";
        world.queue = world.appdata + "\\Pellinor\\";
        ASSERT_TRUE(CreateDirectoryA(world.appdata.c_str(), nullptr));
        WriteSmtpIni(world, peer::PlainPort());
        const std::string address = peer::UniqueAddress("app-unreadable");
        const std::string text = MailMessageOfSize(address, c.name, kFaxSize);
        ASSERT_EQ(kFaxSize, text.size());
        const std::string fax = world.QueueMessage("FXG000000001.MSG", text);
        ASSERT_TRUE(FailReadsFrom(fax, c.offset));
        {
            ClientProcess client;
            ASSERT_TRUE(client.Start(world));
            HWND pane = client.WaitForPane();
            ASSERT_NE(nullptr, pane);
            ASSERT_TRUE(SendCommand(pane, kSendQueued));
            EXPECT_TRUE(peer::Delivered(address, 1).empty()) << "exim accepted a fax cut short";
            EXPECT_EQ((std::vector<std::string>{"FXG000000001.MSG"}), FileNames(world.queue, "FXG*"))
                << "the fax stays queued, its lock file goes";
            // At the header (offset 0) or in the upload: the notice says the file cannot be read.
            ExpectOneNoticeThatTheFileCannotBeRead(client.Pid(), fax);
            client.Stop();
        }
        NoFailingReads();
        EXPECT_TRUE(ReadFileBytes(fax) == text) << "the queued file is kept whole";
    }
}

// The child of the test below: holds the file named in its environment open without sharing, as
// another Windows program can, until it is ended.
TESTENV_CHILD(HoldWithoutSharing) {
    const char* path = std::getenv("TOLVANE_HELD_FILE");
    if (!path)
        return 2;
    const ScopedKernelHandle file(
        CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file || !testenv::WriteFileBytes(std::string(path) + ".holding", "held"))
        return 1;
    Sleep(INFINITE);
    return 0;
}

// A queued fax that another program holds open without sharing cannot be read at all: its notice
// says so (not that it has no delivery address), the fax is kept, and the next fax goes.
TEST(SmtpFlush, AFaxThatAnotherProgramHoldsGetsANoticeThatItCannotBeRead) {
    ASSERT_TRUE(peer::TrustTestCa());
    TempDir root;
    ClientWorld world(root.Path());
    WriteSmtpIni(world, peer::PlainPort());
    const std::string held = peer::UniqueAddress("app-held");
    const std::string next = peer::UniqueAddress("app-after-held");
    const std::string text = MailMessage(held, "held open");
    const std::string fax = world.QueueMessage("FXG000000001.MSG", text);
    world.QueueMessage("FXG000000002.MSG", MailMessage(next, "after the held one"));

    SetEnvironmentVariableA("TOLVANE_HELD_FILE", fax.c_str());
    std::string command = testenv::ChildCommandLine("HoldWithoutSharing");
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child));
    const ScopedKernelHandle childProcess(child.hProcess), childThread(child.hThread);
    const bool holding = WaitUntil([&] { return !ReadFileBytes(fax + ".holding").empty(); });
    bool started = false;
    {
        ClientProcess client;
        started = holding && client.Start(world);
        if (started) {
            HWND pane = client.WaitForPane();
            ASSERT_NE(nullptr, pane);
            ASSERT_TRUE(SendCommand(pane, kSendQueued));
            EXPECT_EQ(1u, peer::Delivered(next, 1).size()) << "the next fax goes";
            ExpectOneNoticeThatTheFileCannotBeRead(client.Pid(), fax);
            EXPECT_EQ((std::vector<std::string>{"FXG000000001.MSG"}), FileNames(world.queue, "FXG*.MSG"));
            EXPECT_EQ(std::vector<std::string>{}, FileNames(world.queue, "*.LCK"));
            client.Stop();
        }
    }
    TerminateProcess(childProcess.Get(), 0);
    WaitForSingleObject(childProcess.Get(), 10000);
    ASSERT_TRUE(holding) << "the child did not hold the file";
    EXPECT_TRUE(started) << "the client did not start";
    EXPECT_TRUE(ReadFileBytes(fax) == text) << "the fax is kept whole";
}

// The files the scripted server that holds a message's data writes for an address
// (peer/scripted_smtp.py: holddata, holdend).
std::string HoldFile(const std::string& address, const char* suffix) {
    return peer::Dir() + "\\" + address.substr(0, address.find('@')) + suffix;
}

// A queued fax that a program changes while the client sends it (here a Linux process, which the
// client's hold on the file does not stop) is not sent with old and new bytes mixed: the server
// gets no end of data, the changed fax stays queued under the notice. A fax renamed over its name
// is not deleted as if it had been delivered, also when the rename comes after the end of the
// data: it goes on a later run.
TEST(SmtpFlush, AFaxChangedDuringItsUploadIsNotSentMixedAndOneRenamedOverItIsNotDeleted) {
    ASSERT_TRUE(peer::TrustTestCa());
    constexpr size_t kFaxSize = 8 * 1024 * 1024;  // far more than the sockets hold while the server waits
    static const struct {
        const char* name;
        const char* scenario;  // holddata: changed during the data; holdend: after its end
        std::vector<std::string> change;  // "" the fax's path, "*" the other fax's path
    } cases[] = {
        // In a part already sent: a block not yet read goes as it is then, and the server gets
        // the file as it is now, whole.
        {"a block overwritten in place", "holddata", {"overwrite", "", "8188608", "1000", "newtime"}},
        {"a block overwritten in place, the last-write time put back", "holddata",
         {"overwrite", "", "8188608", "1000", "keeptime"}},
        {"another fax renamed over its name", "holddata", {"rename", "*", ""}},
        {"deleted", "holddata", {"delete", ""}},
        {"another fax renamed over its name after the data", "holdend", {"rename", "*", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool duringData = std::string(c.scenario) == "holddata";
        TempDir root;
        ClientWorld world(root.Path());
        WriteSmtpIni(world, peer::ScriptedPort(c.scenario));
        const std::string address = peer::UniqueAddress("hold-changed");
        const std::string text = MailMessageOfSize(address, c.name, kFaxSize);
        const std::string fax = world.QueueMessage("FXG000000001.MSG", text);
        const std::string renamedIn = peer::UniqueAddress("app-renamed-in");
        const std::string otherText = MailMessage(renamedIn, "renamed in");
        const std::string other = world.queue + "other.tmp";
        ASSERT_TRUE(testenv::WriteFileBytes(other, otherText));
        std::vector<std::string> change = c.change;
        for (std::string& word : change)
            word = word.empty() ? testenv::UnixPath(fax) : word == "*" ? testenv::UnixPath(other) : word;
        // What the name holds after the change.
        std::string expected = text;
        if (change[0] == "overwrite")
            expected.replace(kFaxSize - std::stoul(change[2]), 1000, std::string(1000, 'X'));
        else if (change[0] == "rename")
            expected = otherText;

        ClientProcess client;
        ASSERT_TRUE(client.Start(world));
        HWND pane = client.WaitForPane();
        ASSERT_NE(nullptr, pane);
        std::thread flush([pane] { SendCommand(pane, kSendQueued); });
        const bool held = WaitUntil([&] { return GetFileAttributesA(HoldFile(address, ".held").c_str()) !=
                                                 INVALID_FILE_ATTRIBUTES; }, 60000);
        const bool changed = held && testenv::ChangeOnLinux(change);
        testenv::WriteFileBytes(HoldFile(address, ".go"), "");
        flush.join();
        ASSERT_TRUE(held) << "the server was not asked to hold";
        ASSERT_TRUE(changed) << "the fax could not be changed";

        const std::string received = ReadFileBytes(HoldFile(address, ".eml"));
        const std::string subject = ReadFileBytes(HoldFile(address, ".subject"));
        DeleteFileA(HoldFile(address, ".eml").c_str());
        DeleteFileA(HoldFile(address, ".subject").c_str());
        const auto notices = DialogsOf(client.Pid());
        if (duringData) {
            EXPECT_EQ(0u, received.size()) << "the server took the fax as complete";
            EXPECT_EQ(1u, notices.size()) << "the notice";
            if (!notices.empty()) {
                EXPECT_EQ(fax, NoticeQueuedFile(notices[0].first));
                const std::string noticeText = testenv::ItemText(notices[0].first, kNoticeText);
                EXPECT_NE(std::string::npos, noticeText.find("The message file changed during the transfer"))
                    << noticeText;
            }
        } else {
            // As queued, and the empty line with which the client ends data that ends in a line end.
            EXPECT_TRUE(received == text + "\r\n") << "the server took the fax as it was queued";
            EXPECT_EQ(c.name, subject);
            EXPECT_TRUE(notices.empty()) << "delivered: no notice";
        }
        if (change[0] == "delete")
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(fax.c_str()));
        else
            EXPECT_TRUE(ReadFileBytes(fax) == expected) << "what is under the name stays queued";
        EXPECT_EQ(std::vector<std::string>{}, FileNames(world.queue, "*.LCK"));

        if (change[0] == "rename") {
            // The fax renamed in goes on the next run.
            world.Set("Ports", "SmtpOut", std::to_string(peer::PlainPort()));
            if (!notices.empty()) {
                DWORD_PTR answer = 0;
                SendMessageTimeoutA(notices[0].first, WM_COMMAND, IDOK, 0, SMTO_NORMAL, 30000, &answer);
            }
            ASSERT_TRUE(SendCommand(pane, kSendQueued));
            const std::vector<std::string> delivered = peer::Delivered(renamedIn, 1);
            ASSERT_EQ(1u, delivered.size());
            EXPECT_EQ("renamed in", peer::Header(delivered[0], "Subject"));
            EXPECT_TRUE(FileNames(world.queue, "FXG*").empty());
        }
        client.Stop();
    }
}

// Sends the queue while the scripted server holds the fax to address (see HoldFile): atHold runs
// once it holds, then the server goes on, and afterGo runs while the run may still go on; the
// result is atHold's, false also when the server was never asked to hold.
bool FlushWithHold(HWND pane, const std::string& address, const std::function<bool()>& atHold,
                   const std::function<void()>& afterGo = [] {}) {
    std::thread flush([pane] { SendCommand(pane, kSendQueued); });
    const bool held = WaitUntil([&] { return GetFileAttributesA(HoldFile(address, ".held").c_str()) !=
                                             INVALID_FILE_ATTRIBUTES; }, 60000);
    const bool done = held && atHold();
    testenv::WriteFileBytes(HoldFile(address, ".go"), "");
    afterGo();
    flush.join();
    return done;
}

// What the scripted server took whole for address ("" when nothing), forgotten afterwards.
std::string TakenWhole(const std::string& address) {
    const std::string received = ReadFileBytes(HoldFile(address, ".eml"));
    DeleteFileA(HoldFile(address, ".eml").c_str());
    DeleteFileA(HoldFile(address, ".subject").c_str());
    return received;
}

// A lock's text as another program reads it ("" once it is gone). The running client looks at each
// lock at every flush with the file to itself, since that is how it knows nobody holds it; an open
// refused for sharing then says nothing of the text, and is tried again.
std::string LockText(const std::string& lock) {
    std::string text;
    WaitUntil([&] {
        const ScopedKernelHandle file(CreateFileA(lock.c_str(), GENERIC_READ,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            return GetLastError() != ERROR_SHARING_VIOLATION;
        char chunk[256];
        DWORD got = 0;
        text.clear();
        while (ReadFile(file.Get(), chunk, sizeof chunk, &got, nullptr) && got > 0)
            text.append(chunk, got);
        return true;
    }, 10000);
    return text;
}

// Another program changes only the metadata of a queued fax while it is sent or after its data,
// before the server's answer: the permission bits, a time, a hard link, an extended attribute
// (from Linux), the archive attribute or the last-access time (from a Windows program, as a backup
// program or a scanner does). No byte changed: the fax goes once, as queued, without a notice, and
// leaves the queue.
TEST(SmtpFlush, AFaxWhoseMetadataAloneChangesWhileItIsSentGoesOnceAndLeavesTheQueue) {
    ASSERT_TRUE(peer::TrustTestCa());
    constexpr size_t kFaxSize = 4 * 1024 * 1024;
    static const struct {
        const char* name;
        const char* scenario;
        std::vector<std::string> change;  // on Linux, "" the fax's path, "*" a new name beside it;
                                          // or "archive" or "access" from this Windows program
    } cases[] = {
        {"permission bits", "holddata", {"chmod", "", "600"}},
        {"the last-access time", "holddata", {"touch", "", "a"}},
        {"the last-write time, no byte written", "holddata", {"touch", "", "m"}},
        {"a hard link", "holddata", {"link", "", "*"}},
        {"an extended attribute", "holddata", {"xattr", "", "user.tolvane"}},
        {"the archive attribute from Windows", "holddata", {"archive"}},
        {"the last-access time from Windows", "holddata", {"access"}},
        {"permission bits after the data", "holdend", {"chmod", "", "600"}},
        {"the archive attribute from Windows after the data", "holdend", {"archive"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        ClientWorld world(root.Path());
        WriteSmtpIni(world, peer::ScriptedPort(c.scenario));
        const std::string address = peer::UniqueAddress("hold-metadata");
        const std::string text = MailMessageOfSize(address, c.name, kFaxSize);
        const std::string fax = world.QueueMessage("FXG000000001.MSG", text);
        std::vector<std::string> change = c.change;
        for (std::string& word : change)
            word = word.empty() ? testenv::UnixPath(fax) : word == "*" ? testenv::UnixPath(world.queue + "link.tmp") : word;
        const auto changeIt = [&] {
            if (change[0] == "archive")
                return SetFileAttributesA(fax.c_str(), GetFileAttributesA(fax.c_str()) ^ FILE_ATTRIBUTE_ARCHIVE) != 0;
            if (change[0] == "access") {
                const ScopedKernelHandle file(CreateFileA(fax.c_str(), FILE_WRITE_ATTRIBUTES,
                                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
                FILETIME access = {0x12345678, 0x01d00000};
                return file && SetFileTime(file.Get(), nullptr, &access, nullptr) != 0;
            }
            return testenv::ChangeOnLinux(change);
        };

        ClientProcess client;
        ASSERT_TRUE(client.Start(world));
        HWND pane = client.WaitForPane();
        ASSERT_NE(nullptr, pane);
        ASSERT_TRUE(FlushWithHold(pane, address, changeIt)) << "the fax's metadata could not be changed";
        EXPECT_TRUE(TakenWhole(address) == text + "\r\n") << "the server took the fax as it was queued";
        EXPECT_TRUE(DialogsOf(client.Pid()).empty()) << "delivered: no notice";
        EXPECT_EQ(std::vector<std::string>{}, FileNames(world.queue, "FXG*")) << "the fax left the queue";
        // A second flush has nothing to send (the scripted server would take it again).
        ASSERT_TRUE(SendCommand(pane, kSendQueued));
        EXPECT_EQ("", TakenWhole(address)) << "sent again";
        client.Stop();
    }
}

// The delivered fax is held by a Windows reader when the client removes it, and another fax is
// renamed over its name meanwhile (from Linux), before the reader lets go: the fax renamed in is
// not removed as if it had been delivered; it goes on the next run.
TEST(SmtpFlush, AFaxRenamedOverADeliveredOneThatAReaderHeldIsNotRemoved) {
    ASSERT_TRUE(peer::TrustTestCa());
    TempDir root;
    ClientWorld world(root.Path());
    WriteSmtpIni(world, peer::ScriptedPort("holdend"));
    const std::string address = peer::UniqueAddress("hold-reader");
    const std::string text = MailMessage(address, "delivered");
    const std::string fax = world.QueueMessage("FXG000000001.MSG", text);
    const std::string renamedIn = peer::UniqueAddress("app-renamed-in");
    const std::string otherText = MailMessage(renamedIn, "renamed in");
    const std::string other = world.queue + "other.tmp";
    ASSERT_TRUE(testenv::WriteFileBytes(other, otherText));

    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    HWND pane = client.WaitForPane();
    ASSERT_NE(nullptr, pane);
    ScopedKernelHandle reader;
    bool renamed = false;
    ASSERT_TRUE(FlushWithHold(
        pane, address,
        [&] {
            reader.Reset(CreateFileA(fax.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
            return static_cast<bool>(reader);
        },
        [&] {
            Sleep(300);  // the final reply is in: the client tries to remove the fax the reader holds
            renamed = testenv::ChangeOnLinux({"rename", testenv::UnixPath(other), testenv::UnixPath(fax)});
            Sleep(300);
            reader.Reset();
        }));
    ASSERT_TRUE(renamed);
    EXPECT_TRUE(TakenWhole(address) == text + "\r\n");
    EXPECT_TRUE(ReadFileBytes(fax) == otherText) << "the fax renamed in stays queued";
    EXPECT_EQ(std::vector<std::string>{}, FileNames(world.queue, "*.LCK"));

    world.Set("Ports", "SmtpOut", std::to_string(peer::PlainPort()));
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    const std::vector<std::string> delivered = peer::Delivered(renamedIn, 1);
    ASSERT_EQ(1u, delivered.size());
    EXPECT_EQ("renamed in", peer::Header(delivered[0], "Subject"));
    EXPECT_TRUE(FileNames(world.queue, "FXG*").empty());
    client.Stop();
}

// A delivered fax that a Windows reader holds without delete sharing for longer than the client
// waits stays queued under its lock marked "Delivered", and is not sent again; a later run
// removes it and its lock once the reader has let go, if its name still names the fax delivered.
// A fax renamed over its name meanwhile is another fax: it stays, loses the lock and goes.
TEST(SmtpFlush, ADeliveredFaxThatAReaderHeldLeavesTheQueueOnALaterRun) {
    ASSERT_TRUE(peer::TrustTestCa());
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "another fax renamed over it" : "still the fax delivered");
        TempDir root;
        ClientWorld world(root.Path());
        WriteSmtpIni(world, peer::ScriptedPort("holdend"));
        const std::string address = peer::UniqueAddress("hold-kept");
        const std::string text = MailMessage(address, "delivered");
        const std::string fax = world.QueueMessage("FXG000000001.MSG", text);
        const std::string lock = world.queue + "FXG000000001.LCK";
        const std::string renamedIn = peer::UniqueAddress("app-renamed-in");
        const std::string otherText = MailMessage(renamedIn, "renamed in");
        const std::string other = world.queue + "other.tmp";
        ASSERT_TRUE(testenv::WriteFileBytes(other, otherText));

        ClientProcess client;
        ASSERT_TRUE(client.Start(world));
        HWND pane = client.WaitForPane();
        ASSERT_NE(nullptr, pane);
        ScopedKernelHandle reader;
        ASSERT_TRUE(FlushWithHold(pane, address, [&] {
            reader.Reset(CreateFileA(fax.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
            return static_cast<bool>(reader);
        }));
        EXPECT_TRUE(TakenWhole(address) == text + "\r\n");
        EXPECT_TRUE(ReadFileBytes(fax) == text) << "held, it stays";
        EXPECT_EQ(0u, LockText(lock).rfind("Delivered\r\n", 0)) << LockText(lock);
        // Not sent again while it is held (the scripted server would take it again).
        ASSERT_TRUE(SendCommand(pane, kSendQueued));
        EXPECT_EQ("", TakenWhole(address));
        EXPECT_TRUE(ReadFileBytes(fax) == text);
        reader.Reset();
        if (replaced) {
            ASSERT_TRUE(testenv::ChangeOnLinux({"rename", testenv::UnixPath(other), testenv::UnixPath(fax)}));
        }

        world.Set("Ports", "SmtpOut", std::to_string(peer::PlainPort()));
        ASSERT_TRUE(SendCommand(pane, kSendQueued));
        if (replaced) {
            const std::vector<std::string> delivered = peer::Delivered(renamedIn, 1);
            ASSERT_EQ(1u, delivered.size());
            EXPECT_EQ("renamed in", peer::Header(delivered[0], "Subject"));
        }
        EXPECT_EQ(std::vector<std::string>{}, FileNames(world.queue, "FXG*")) << "gone with its lock";
        EXPECT_TRUE(DialogsOf(client.Pid()).empty());
        client.Stop();
    }
}

// A queued fax replaced or rewritten after the client read its delivery addresses and before its
// data: what goes is never the old addresses with the new body. The client sends the file it read
// the addresses from and ends the data without its end when the name no longer names those bytes.
TEST(SmtpFlush, AFaxReplacedAfterItsAddressesWereReadIsNotSentWithTheNewBody) {
    ASSERT_TRUE(peer::TrustTestCa());
    constexpr size_t kFaxSize = 1024 * 1024;
    const struct {
        const char* name;
        std::vector<std::string> change;  // "" the fax's path, "*" the other fax's path
    } cases[] = {
        {"another fax renamed over its name", {"rename", "*", ""}},
        {"its delivery line rewritten in place, the last-write time put back",
         {"overwrite", "", std::to_string(kFaxSize - 60), "20", "keeptime"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        ClientWorld world(root.Path());
        WriteSmtpIni(world, peer::ScriptedPort("holdrcpt"));
        const std::string address = peer::UniqueAddress("hold-replaced");
        const std::string text = MailMessageOfSize(address, c.name, kFaxSize);
        const std::string fax = world.QueueMessage("FXG000000001.MSG", text);
        const std::string other = world.queue + "other.tmp";
        ASSERT_TRUE(testenv::WriteFileBytes(other, MailMessageOfSize(peer::UniqueAddress("app-new"), "new", kFaxSize)));
        std::vector<std::string> change = c.change;
        for (std::string& word : change)
            word = word.empty() ? testenv::UnixPath(fax) : word == "*" ? testenv::UnixPath(other) : word;

        ClientProcess client;
        ASSERT_TRUE(client.Start(world));
        HWND pane = client.WaitForPane();
        ASSERT_NE(nullptr, pane);
        ASSERT_TRUE(FlushWithHold(pane, address, [&] { return testenv::ChangeOnLinux(change); }));
        EXPECT_EQ("", TakenWhole(address)) << "the server took a fax for the old address";
        const auto notices = DialogsOf(client.Pid());
        EXPECT_EQ(1u, notices.size()) << "the notice";
        EXPECT_EQ(std::vector<std::string>{"FXG000000001.MSG"}, FileNames(world.queue, "FXG*"))
            << "what the name holds stays queued";
        client.Stop();
    }
}

// A server that fails every queued fax the same way (it closes every connection before its
// greeting, nobody listens on its port, it refuses MAIL, says 421 at MAIL or RCPT, or drops the
// connection at MAIL): the flush makes one connection attempt and opens one notice, for the first
// fax, which says how many others wait for it, and the whole queue stays as it was, without a lock.
TEST(SmtpFlush, AServerThatFailsEveryFaxEndsTheRunWithOneNoticeAndKeepsTheQueue) {
    struct Case {
        const char* name;
        const char* scenario;  // the scripted server, else a refused port
        int faxes;
    };
    const Case cases[] = {
        {"a server that closes at once", "closeatonce2", 300},
        {"a refused port", nullptr, 300},
        {"MAIL refused: authentication required", "mail530", 20},
        {"421 at MAIL", "mail421", 20},
        {"the connection dropped at MAIL", "maildrop", 20},
        {"MAIL refused after a second", "mail550late", 20},
        {"421 at RCPT", "rcpt421", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        ClientWorld world(root.Path());
        WriteSmtpIni(world, c.scenario ? peer::ScriptedPort(c.scenario) : peer::RefusedPort());
        // The closing server counts its connections itself; the others count those of this EHLO name.
        const bool closing = c.scenario && std::string(c.scenario) == "closeatonce2";
        const std::string counter = closing ? "closeatonce2" : peer::CountedHeloName("app-failing");
        world.Set("Domain", "HeloDomainName", counter);
        const std::string address = peer::UniqueAddress("app-failing");
        std::vector<std::string> names;
        std::string first;
        for (int i = 1; i <= c.faxes; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "FXG%09d.MSG", i);
            names.push_back(name);
            const std::string path = world.QueueMessage(name, MailMessage(address, "fax " + std::to_string(i)));
            if (i == 1)
                first = path;
        }
        const int connections = peer::ScriptedConnections(counter);

        ClientProcess client;
        ASSERT_TRUE(client.Start(world));
        HWND pane = client.WaitForPane();
        ASSERT_NE(nullptr, pane);
        ASSERT_TRUE(SendCommand(pane, kSendQueued));
        const auto notices = DialogsOf(client.Pid());
        ASSERT_EQ(1u, notices.size());
        EXPECT_EQ(first, NoticeQueuedFile(notices[0].first));
        const std::string text = testenv::ItemText(notices[0].first, kNoticeText);
        EXPECT_NE(std::string::npos, text.find(WaitingText(c.faxes - 1))) << text;
        if (c.scenario) {
            EXPECT_EQ(1, peer::ScriptedConnections(counter) - connections);
        }
        std::vector<std::string> queued = FileNames(world.queue, "FXG*.MSG");
        std::sort(queued.begin(), queued.end());
        EXPECT_EQ(names, queued);
        EXPECT_EQ(std::vector<std::string>{}, FileNames(world.queue, "*.LCK"));
    }
}

// A fax to one number composed in the client's composer and sent.
void ComposeAFax(const ClientProcess& client) {
    client.Command(kNewFax);
    EditorWindow composer;
    ASSERT_TRUE(composer.Find(client.Pid()));
    composer.SetText(IDC_FAX_NUMBER, "555-0100");
    ASSERT_TRUE(composer.Click(IDC_ADD_RECIPIENT));
    ASSERT_TRUE(composer.ClickLater(IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !composer.Open(); }));
}

// The box that confirms a composed fax comes up in front of the program the user works in, and
// while it waits for the user the queue goes on: a fax queued meanwhile is delivered.
TEST(SmtpFlush, TheConfirmationOfAComposedFaxComesUpInFrontAndHoldsNoFlush) {
    ASSERT_TRUE(peer::TrustTestCa());
    TempDir root;
    ClientWorld world(root.Path());
    WriteSmtpIni(world, peer::ScriptedPort("ehlo500helo500"));
    world.Set("FaxParms", "VerifyTransfer", "Yes");
    const std::string composedAddress = peer::UniqueAddress("app-composed");
    world.Set("Domain", "PellinorAddress", composedAddress);
    world.QueueMessage("FXG000000001.MSG", MailMessage(peer::UniqueAddress("app-earlier"), "earlier"));

    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    HWND pane = client.WaitForPane();
    ASSERT_NE(nullptr, pane);
    // A refused session: its notice holds the queue while the fax is composed.
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    const auto notices = DialogsOf(client.Pid());
    ASSERT_EQ(1u, notices.size());
    world.Set("Ports", "SmtpOut", std::to_string(peer::PlainPort()));
    ComposeAFax(client);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WaitUntil([&] { return FileNames(world.queue, "FXG*.MSG").size() == 2; })) << "the fax is queued";

    // The user works in another program; Resend lets the queue go.
    OtherProgramWindow other;
    ASSERT_NE(nullptr, other.Get());
    other.ToFront();
    ASSERT_EQ(other.Get(), GetForegroundWindow());
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(notices[0].first, WM_COMMAND, IDOK, 0, SMTO_NORMAL, 30000, &answer);
    client.Command(kSendQueued);
    ASSERT_TRUE(WaitUntil([&] { return peer::Delivered(composedAddress, 1).size() == 1; }, 60000));
    HWND box = WaitForDialog(client.Pid(), "Pellinor SMTP Client");
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(LoadResString(8938), BoxText(box));
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == box; }, 10000)) << "the box is in front";
    EXPECT_TRUE(Above(box, other.Get())) << "above the other program's window";

    // With the box still up, a fax queued now goes.
    const std::string laterAddress = peer::UniqueAddress("app-later");
    world.QueueMessage("FXG000000100.MSG", MailMessage(laterAddress, "later"));
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    EXPECT_TRUE(WaitUntil([&] { return peer::Delivered(laterAddress, 1).size() == 1; }, 20000)) << "the box held the queue";
    EXPECT_TRUE(IsWindow(box)) << "the box waits for the user";
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    EXPECT_TRUE(FileNames(world.queue, "FXG*").empty());
}

// The dialogs of the process captioned as the confirmation box.
std::vector<HWND> ConfirmationBoxes(DWORD pid) {
    std::vector<HWND> boxes;
    for (const auto& [window, caption] : DialogsOf(pid))
        if (caption == "Pellinor SMTP Client")
            boxes.push_back(window);
    return boxes;
}

// The box says the same for every composed fax: a second fax delivered while the first box waits
// for the user adds no second box.
TEST(SmtpFlush, TwoComposedFaxesDeliveredUnderTheFirstConfirmationGiveOneBox) {
    ASSERT_TRUE(peer::TrustTestCa());
    TempDir root;
    ClientWorld world(root.Path());
    WriteSmtpIni(world, peer::PlainPort());
    world.Set("FaxParms", "VerifyTransfer", "Yes");
    world.Set("FaxParms", "QuickScan", "No");
    const std::string address = peer::UniqueAddress("app-twice");
    world.Set("Domain", "PellinorAddress", address);

    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    HWND pane = client.WaitForPane();
    ASSERT_NE(nullptr, pane);
    ComposeAFax(client);
    if (HasFatalFailure())
        return;
    HWND box = WaitForDialog(client.Pid(), "Pellinor SMTP Client");
    ASSERT_NE(nullptr, box);
    ASSERT_EQ(1u, peer::Delivered(address, 1).size());

    ComposeAFax(client);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(2u, peer::Delivered(address, 2).size());
    // The run has ended (its window is gone and its handler has returned) ...
    ASSERT_TRUE(WaitUntil([&] {
        for (const auto& [window, caption] : DialogsOf(client.Pid()))
            if (GetDlgItem(window, IDC_TCP_TRANSCRIPT))
                return false;
        return true;
    }));
    Settle(pane);
    // ... and what it posted has been handled once a command posted after it has.
    client.Command(kToggleQuickScan);
    ASSERT_TRUE(WaitUntil([&] { return world.Get("FaxParms", "QuickScan") == "Yes"; }));
    Settle(pane);
    EXPECT_EQ(std::vector<HWND>{box}, ConfirmationBoxes(client.Pid())) << "one box";

    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitUntil([&] { return ConfirmationBoxes(client.Pid()).empty(); }));
    EXPECT_TRUE(FileNames(world.queue, "FXG*").empty());
}

// With "exit after sending" set, the client ends once the user has seen the box, not under it.
TEST(SmtpFlush, AnExitAfterSendingWaitsForTheConfirmation) {
    ASSERT_TRUE(peer::TrustTestCa());
    TempDir root;
    ClientWorld world(root.Path());
    WriteSmtpIni(world, peer::PlainPort());
    world.Set("FaxParms", "VerifyTransfer", "Yes");
    world.Set("FaxParms", "AutoExit", "Yes");
    world.Set("FaxParms", "QuickScan", "No");
    const std::string address = peer::UniqueAddress("app-exit");
    world.Set("Domain", "PellinorAddress", address);

    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(nullptr, client.WaitForPane());
    ComposeAFax(client);
    if (HasFatalFailure())
        return;
    HWND box = WaitForDialog(client.Pid(), "Pellinor SMTP Client");
    ASSERT_NE(nullptr, box);
    EXPECT_TRUE(WaitUntil([&] { return peer::Delivered(address, 1).size() == 1; }, 20000));
    // The exit was asked for before the box came up; a command posted now is handled after it.
    client.Command(kToggleQuickScan);
    ASSERT_TRUE(WaitUntil([&] { return world.Get("FaxParms", "QuickScan") == "Yes"; }));
    EXPECT_TRUE(client.Running());
    EXPECT_TRUE(IsWindow(box)) << "the box waits for the user";
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(client.WaitExit(30000)) << "the client ends after the box";
}

// A program that reads a queued fax, as a scanner or a virus checker does: opened for reading,
// letting others read it but not delete it (or with the access and sharing given).
ScopedKernelHandle OpenAsReader(const std::string& path, DWORD sharing = FILE_SHARE_READ, DWORD access = GENERIC_READ) {
    return ScopedKernelHandle(
        CreateFileA(path.c_str(), access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// How many copies of the fax to address exim holds once a flush has ended (a second copy would
// have been accepted before the flush ended, and exim delivers it just after).
size_t CopiesAtExim(const std::string& address) { return peer::Delivered(address, 2, 3000).size(); }

// The server takes a fax that another program holds, so the client keeps trying to remove it for a
// while; the client is killed in that while. Its lock says "Delivered" from the moment the server
// took the fax: the next start does not take it for a stale lock, and the fax is not sent again,
// neither while the reader still holds it nor after; it leaves the queue once the reader has let go.
TEST(SmtpFlush, AClientKilledWhileItRemovesAFaxTheServerTookDoesNotSendItAgain) {
    ASSERT_TRUE(peer::TrustTestCa());
    for (const DWORD afterDelivery : {200u, 500u, 800u}) {
        SCOPED_TRACE("killed " + std::to_string(afterDelivery) + " ms after the server had it");
        TempDir root;
        ClientWorld world(root.Path());
        WriteSmtpIni(world, peer::PlainPort());
        const std::string address = peer::UniqueAddress("app-killed");
        const std::string text = MailMessage(address, "killed while removed");
        const std::string fax = world.QueueMessage("FXG000000001.MSG", text);
        const std::string lock = world.queue + "FXG000000001.LCK";
        ScopedKernelHandle reader = OpenAsReader(fax);
        ASSERT_TRUE(reader);
        {
            ClientProcess client;
            ASSERT_TRUE(client.Start(world));
            ASSERT_NE(nullptr, client.WaitForPane());
            client.Command(kSendQueued);
            ASSERT_EQ(1u, peer::Delivered(address, 1, 30000).size());
            Sleep(afterDelivery);
            client.Kill();
        }
        EXPECT_EQ(0u, LockText(lock).rfind("Delivered\r\n", 0)) << LockText(lock);

        ClientProcess client;
        ASSERT_TRUE(client.Start(world));
        HWND pane = client.WaitForPane();
        ASSERT_NE(nullptr, pane);
        ASSERT_TRUE(SendCommand(pane, kSendQueued));
        EXPECT_EQ(1u, CopiesAtExim(address)) << "sent again after the restart";
        EXPECT_TRUE(ReadFileBytes(fax) == text) << "held, it stays";
        reader.Reset();
        ASSERT_TRUE(SendCommand(pane, kSendQueued));
        EXPECT_EQ(1u, CopiesAtExim(address)) << "sent again once the reader let go";
        EXPECT_EQ(std::vector<std::string>{}, FileNames(world.queue, "FXG*")) << "gone with its lock";
        EXPECT_TRUE(DialogsOf(client.Pid()).empty()) << "no notice";
        client.Stop();
    }
}

// A fax the server refuses while another program reads its lock: the lock is released all the
// same, and the fax goes on the next flush of the same client, whether the reader had let go by
// then or still reads. A reader that does not let the lock be deleted is refused while the lock is
// held; one that does keeps only a lock moved off the fax's name, which goes when it lets go.
TEST(SmtpFlush, AFailedFaxWhoseLockAnotherProgramReadsGoesOnTheNextFlush) {
    ASSERT_TRUE(peer::TrustTestCa());
    static const struct {
        const char* name;
        DWORD sharing;
        bool readsOn;  // still reading at the next flush
    } cases[] = {
        {"a reader that lets others read and write", FILE_SHARE_READ | FILE_SHARE_WRITE, false},
        {"a reader that lets others delete, still reading at the next flush",
         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        ClientWorld world(root.Path());
        WriteSmtpIni(world, peer::ScriptedPort("rcpt550"));
        const std::string address = peer::UniqueAddress("hold-lock-read");
        const std::string fax = world.QueueMessage("FXG000000001.MSG", MailMessage(address, "lock read"));
        const std::string lock = world.queue + "FXG000000001.LCK";

        ClientProcess client;
        ASSERT_TRUE(client.Start(world));
        HWND pane = client.WaitForPane();
        ASSERT_NE(nullptr, pane);
        ScopedKernelHandle reader;
        // At the RCPT the lock exists; the reader opens it if it may, and reads on while the
        // refusal comes and the client lets the lock go, until the notice shows.
        ASSERT_TRUE(FlushWithHold(
            pane, address,
            [&] {
                reader = OpenAsReader(lock, c.sharing);
                return GetFileAttributesA(lock.c_str()) != INVALID_FILE_ATTRIBUTES;
            },
            [&] { WaitUntil([&] { return !DialogsOf(client.Pid()).empty(); }); }));
        if (!c.readsOn)
            reader.Reset();
        const auto notices = DialogsOf(client.Pid());
        ASSERT_EQ(1u, notices.size()) << "the refusal's notice";
        DWORD_PTR answer = 0;
        SendMessageTimeoutA(notices[0].first, WM_COMMAND, IDOK, 0, SMTO_NORMAL, 30000, &answer);

        world.Set("Ports", "SmtpOut", std::to_string(peer::PlainPort()));
        ASSERT_TRUE(SendCommand(pane, kSendQueued));
        EXPECT_EQ(1u, peer::Delivered(address, 1).size()) << "the fax was kept from the next flush";
        EXPECT_EQ(std::vector<std::string>{}, FileNames(world.queue, "*.MSG")) << "the fax left the queue";
        EXPECT_EQ(std::vector<std::string>{}, FileNames(world.queue, "*.LCK")) << "and its lock";
        reader.Reset();
        EXPECT_EQ(std::vector<std::string>{}, FileNames(world.queue, "FXG*")) << "nothing is left behind";
        client.Stop();
    }
}

// The server took the fax, and its bytes cannot be read when the client comes to check them
// (reads fail, as on a failing disk or a share gone): at the removal right after the delivery,
// where another program had also changed the file's permissions so that its bytes must be read
// again, or at a later flush, after a reader had kept the removal from its work. That tells
// nothing: the lock says "Delivered" and stays, the fax is not sent again, and a flush once its
// bytes read again removes it.
TEST(SmtpFlush, ADeliveredFaxWhoseBytesCannotBeReadToCheckIsNotSentAgain) {
    if (!HaveFailingVolume())
        GTEST_SKIP() << "the failing file system needs root and python3-fusepy (failing/failing_up.sh)";
    ASSERT_TRUE(peer::TrustTestCa());
    for (const bool atRemoval : {true, false}) {
        SCOPED_TRACE(atRemoval ? "at the removal after the delivery" : "at a later flush");
        TempDir root;
        TempDir volume(FailingVolume() + "\\mnt");
        ClientWorld world(root.Path());
        world.appdata = volume.Path() + "\\appdata";
        world.queue = world.appdata + "\\Pellinor\\";
        ASSERT_TRUE(CreateDirectoryA(world.appdata.c_str(), nullptr));
        WriteSmtpIni(world, peer::ScriptedPort("holdend"));
        const std::string address = peer::UniqueAddress("hold-unreadable");
        const std::string text = MailMessage(address, "unreadable when checked");
        const std::string fax = world.QueueMessage("FXG000000001.MSG", text);
        const std::string lock = world.queue + "FXG000000001.LCK";

        ClientProcess client;
        ASSERT_TRUE(client.Start(world));
        HWND pane = client.WaitForPane();
        ASSERT_NE(nullptr, pane);
        ScopedKernelHandle reader;
        ASSERT_TRUE(FlushWithHold(pane, address, [&] {
            if (!atRemoval) {
                reader = OpenAsReader(fax);
                return static_cast<bool>(reader);
            }
            return testenv::ChangeOnLinux({"chmod", testenv::UnixPath(fax), "600"}) && FailReadsFrom(fax, 0);
        }));
        EXPECT_TRUE(TakenWhole(address) == text + "\r\n") << "the server took the fax";
        if (!atRemoval) {
            ASSERT_TRUE(FailReadsFrom(fax, 0));
            reader.Reset();
            ASSERT_TRUE(SendCommand(pane, kSendQueued));
            EXPECT_EQ("", TakenWhole(address)) << "sent again";
        }
        EXPECT_EQ(0u, LockText(lock).rfind("Delivered\r\n", 0)) << LockText(lock);
        EXPECT_EQ((std::vector<std::string>{"FXG000000001.LCK", "FXG000000001.MSG"}), FileNames(world.queue, "FXG*"));

        NoFailingReads();
        for (const auto& notice : DialogsOf(client.Pid())) {
            ADD_FAILURE() << "a notice: " << notice.second;
            DWORD_PTR answer = 0;
            SendMessageTimeoutA(notice.first, WM_COMMAND, IDOK, 0, SMTO_NORMAL, 30000, &answer);
        }
        ASSERT_TRUE(SendCommand(pane, kSendQueued));
        EXPECT_EQ("", TakenWhole(address)) << "sent again once its bytes read";
        EXPECT_EQ(std::vector<std::string>{}, FileNames(world.queue, "FXG*")) << "gone with its lock";
        client.Stop();
    }
}

// A delivered fax with the read-only attribute (set from Windows, or its write permission taken
// away on Linux) leaves the queue all the same; one that an earlier run could only set aside
// ("<name>.sent", read-only too) goes at the next flush once nobody holds it.
TEST(SmtpFlush, ADeliveredReadOnlyFaxLeavesTheQueue) {
    ASSERT_TRUE(peer::TrustTestCa());
    for (const bool fromWindows : {true, false}) {
        SCOPED_TRACE(fromWindows ? "the read-only attribute from Windows" : "chmod 444 on Linux");
        TempDir root;
        ClientWorld world(root.Path());
        WriteSmtpIni(world, peer::PlainPort());
        const std::string address = peer::UniqueAddress("app-read-only");
        const std::string fax = world.QueueMessage("FXG000000001.MSG", MailMessage(address, "read-only"));
        ASSERT_TRUE(fromWindows ? SetFileAttributesA(fax.c_str(), FILE_ATTRIBUTE_READONLY) != 0
                                : testenv::ChangeOnLinux({"chmod", testenv::UnixPath(fax), "444"}));
        ASSERT_TRUE(GetFileAttributesA(fax.c_str()) & FILE_ATTRIBUTE_READONLY);
        const std::string aside = world.queue + "FXG000000002.MSG.sent";
        ASSERT_TRUE(testenv::WriteFileBytes(aside, MailMessage(address, "set aside earlier")));
        ASSERT_TRUE(SetFileAttributesA(aside.c_str(), FILE_ATTRIBUTE_READONLY));
        ScopedKernelHandle reader = OpenAsReader(aside);
        ASSERT_TRUE(reader);

        ClientProcess client;
        ASSERT_TRUE(client.Start(world));
        HWND pane = client.WaitForPane();
        ASSERT_NE(nullptr, pane);
        ASSERT_TRUE(SendCommand(pane, kSendQueued));
        ASSERT_EQ(1u, peer::Delivered(address, 1).size());
        EXPECT_EQ(std::vector<std::string>{"FXG000000002.MSG.sent"}, FileNames(world.queue, "FXG*"))
            << "the delivered fax left the queue; what a reader holds stays";
        reader.Reset();
        ASSERT_TRUE(SendCommand(pane, kSendQueued));
        EXPECT_EQ(std::vector<std::string>{}, FileNames(world.queue, "FXG*"));
        EXPECT_EQ(1u, CopiesAtExim(address)) << "nothing goes twice";
        EXPECT_TRUE(DialogsOf(client.Pid()).empty()) << "no notice";
        client.Stop();
    }
}

// Starts the client and waits until it has carried out its start (the recovery of stale locks
// included); its working window, or nullptr. A command posted once the window's set-up has posted
// the start's own message is handled after it. The first command may come before (the window is
// found while it is set up); the second, posted once the first was handled, comes after.
// QuickScan was "No", and is so again.
HWND StartThroughRecovery(ClientProcess& client, const ClientWorld& world) {
    if (!client.Start(world))
        return nullptr;
    HWND pane = client.WaitForPane();
    if (!pane)
        return nullptr;
    for (const char* now : {"Yes", "No"}) {
        client.Command(kToggleQuickScan);
        if (!WaitUntil([&] { return world.Get("FaxParms", "QuickScan") == now; }))
            return nullptr;
    }
    return pane;
}

// Answers Resend on each notice of the process; how many there were.
size_t ResendNotices(DWORD pid) {
    const auto notices = DialogsOf(pid);
    for (const auto& notice : notices) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutA(notice.first, WM_COMMAND, IDOK, 0, SMTO_NORMAL, 30000, &answer);
    }
    return notices.size();
}

// The text of a lock that says "Delivered" with the size and digest of the fax's bytes, written out
// as the client stores it: what a client killed while it removed a fax the server took leaves.
std::string DeliveredLockText(const std::string& fax) {
    ContentDigest digest;
    digest.Add(fax.data(), fax.size());
    char text[80];
    std::snprintf(text, sizeof text, "Delivered\r\nSize=%llu\r\nDigest=%016llx\r\n",
                  static_cast<unsigned long long>(fax.size()), static_cast<unsigned long long>(digest.Value()));
    return text;
}

// One more flush once nothing stands in the fax's way any more: copies of it reach exim (none when
// it was delivered already), it leaves the queue with its lock, and nothing is told.
void ExpectMendedFlush(HWND pane, const ClientProcess& client, const ClientWorld& world, const std::string& address,
                       size_t copies, const char* copiesWhy) {
    ASSERT_TRUE(SendCommand(pane, kSendQueued));
    EXPECT_EQ(copies, CopiesAtExim(address)) << copiesWhy;
    EXPECT_EQ(std::vector<std::string>{}, FileNames(world.queue, "FXG*")) << "gone with its lock";
    EXPECT_EQ(0u, ResendNotices(client.Pid())) << "no notice";
}

// Puts the world's queue on the failing file system, below the folder given.
void QueueOnFailingVolume(ClientWorld& world, const TempDir& volume) {
    world.appdata = volume.Path() + "\\appdata";
    world.queue = world.appdata + "\\Pellinor\\";
    CreateDirectoryA(world.appdata.c_str(), nullptr);
}

// A fax whose lock says "Delivered" with its size and digest, and the start cannot read the lock:
// its reads fail (a failing disk), or another program holds it with read and delete access,
// sharing everything (an indexer, a backup tool). That tells nothing: the lock stays as it is, the
// fax is not sent at a flush meanwhile, and a flush once the lock can be read removes the fax
// unsent. A lock that the flush still cannot read is told once; one another program holds is not
// (it looks as another running client's claim does).
TEST(SmtpFlush, ADeliveredLockThatCannotBeReadAtTheStartKeepsItsFaxUnsent) {
    if (!HaveFailingVolume())
        GTEST_SKIP() << "the failing file system needs root and python3-fusepy (failing/failing_up.sh)";
    ASSERT_TRUE(peer::TrustTestCa());
    for (const bool readsFail : {true, false}) {
        SCOPED_TRACE(readsFail ? "its reads fail" : "another program holds it with read and delete access");
        TempDir root;
        TempDir volume(FailingVolume() + "\\mnt");
        ClientWorld world(root.Path());
        if (readsFail)
            QueueOnFailingVolume(world, volume);
        WriteSmtpIni(world, peer::PlainPort());
        const std::string address = peer::UniqueAddress("app-delivered-lock");
        const std::string text = MailMessage(address, "delivered, its lock unreadable");
        const std::string fax = world.QueueMessage("FXG000000001.MSG", text);
        const std::string lock = world.queue + "FXG000000001.LCK";
        ASSERT_TRUE(testenv::WriteFileBytes(lock, DeliveredLockText(text)));
        ScopedKernelHandle holder;
        if (readsFail) {
            ASSERT_TRUE(FailReadsFrom(lock, 0));
        } else {
            holder = OpenAsReader(lock, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, GENERIC_READ | DELETE);
            ASSERT_TRUE(holder);
        }

        ClientProcess client;
        HWND pane = StartThroughRecovery(client, world);
        ASSERT_NE(nullptr, pane);
        ASSERT_TRUE(SendCommand(pane, kSendQueued));
        EXPECT_EQ(0u, CopiesAtExim(address)) << "sent while its lock could not be read";
        const auto notices = DialogsOf(client.Pid());
        EXPECT_EQ(readsFail ? 1u : 0u, notices.size()) << "told when it stays unreadable";
        if (!notices.empty()) {
            EXPECT_EQ(fax, NoticeQueuedFile(notices[0].first));
        }
        ResendNotices(client.Pid());
        NoFailingReads();
        holder.Reset();
        EXPECT_EQ(DeliveredLockText(text), LockText(lock)) << "the lock is kept as it was";

        ExpectMendedFlush(pane, client, world, address, 0, "sent once its lock could be read");
        client.Stop();
    }
}

// A stale lock ("Lockcount=1", left by a client that died) that the start could not remove:
// another program read it then, without letting it be deleted, or it has the read-only attribute
// (from Windows, or chmod 444 on Linux, as a backup, restore or copy tool may leave it). The
// running client's next flush recovers it once nobody holds it: the fax goes once, untold.
TEST(SmtpFlush, AStaleLockTheStartCouldNotRemoveIsRecoveredByTheNextFlush) {
    ASSERT_TRUE(peer::TrustTestCa());
    enum class Fault { Reader, ReadOnlyFromWindows, Chmod444 };
    static const struct {
        const char* name;
        Fault fault;
    } cases[] = {
        {"another program reads it at the start", Fault::Reader},
        {"the read-only attribute from Windows", Fault::ReadOnlyFromWindows},
        {"chmod 444 on Linux", Fault::Chmod444},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        ClientWorld world(root.Path());
        WriteSmtpIni(world, peer::PlainPort());
        const std::string address = peer::UniqueAddress("app-stale-lock");
        world.QueueMessage("FXG000000001.MSG", MailMessage(address, c.name));
        const std::string lock = world.queue + "FXG000000001.LCK";
        ASSERT_TRUE(testenv::WriteFileBytes(lock, "Lockcount=1\r\n"));
        ScopedKernelHandle reader;
        switch (c.fault) {
        case Fault::Reader:
            reader = OpenAsReader(lock);
            ASSERT_TRUE(reader);
            break;
        case Fault::ReadOnlyFromWindows:
            ASSERT_TRUE(SetFileAttributesA(lock.c_str(), FILE_ATTRIBUTE_READONLY));
            break;
        case Fault::Chmod444:
            ASSERT_TRUE(testenv::ChangeOnLinux({"chmod", testenv::UnixPath(lock), "444"}));
            break;
        }

        ClientProcess client;
        HWND pane = StartThroughRecovery(client, world);
        ASSERT_NE(nullptr, pane);
        reader.Reset();
        ExpectMendedFlush(pane, client, world, address, 1, "the fax goes once");
        client.Stop();
    }
}

// A lock the client can neither use nor clear: a stale lock whose delete the file system refuses,
// one that cannot be read, a folder in the lock's place. The first flush that finds it so (after
// the start did) tells the user with the queue-lock notice, naming the fax; later flushes do not
// tell again; once it is mended, the fax goes once.
TEST(SmtpFlush, ALockThatCannotBeClearedIsToldOnceAndItsFaxGoesWhenMended) {
    if (!HaveFailingVolume())
        GTEST_SKIP() << "the failing file system needs root and python3-fusepy (failing/failing_up.sh)";
    ASSERT_TRUE(peer::TrustTestCa());
    enum class Fault { DeleteRefused, Unreadable, Folder };
    static const struct {
        const char* name;
        Fault fault;
    } cases[] = {
        {"the file system refuses its delete", Fault::DeleteRefused},
        {"its reads fail", Fault::Unreadable},
        {"a folder of its name", Fault::Folder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        TempDir volume(FailingVolume() + "\\mnt");
        ClientWorld world(root.Path());
        QueueOnFailingVolume(world, volume);
        WriteSmtpIni(world, peer::PlainPort());
        const std::string address = peer::UniqueAddress("app-stuck-lock");
        const std::string fax = world.QueueMessage("FXG000000001.MSG", MailMessage(address, c.name));
        const std::string lock = world.queue + "FXG000000001.LCK";
        switch (c.fault) {
        case Fault::DeleteRefused:
            ASSERT_TRUE(testenv::WriteFileBytes(lock, "Lockcount=1\r\n"));
            ASSERT_TRUE(SetFailingRule(lock, "unlink"));
            break;
        case Fault::Unreadable:
            ASSERT_TRUE(testenv::WriteFileBytes(lock, "Lockcount=1\r\n"));
            ASSERT_TRUE(FailReadsFrom(lock, 0));
            break;
        case Fault::Folder:
            ASSERT_TRUE(CreateDirectoryA(lock.c_str(), nullptr));
            break;
        }

        ClientProcess client;
        HWND pane = StartThroughRecovery(client, world);
        ASSERT_NE(nullptr, pane);
        ASSERT_TRUE(SendCommand(pane, kSendQueued));
        const auto notices = DialogsOf(client.Pid());
        EXPECT_EQ(1u, notices.size()) << "told";
        if (!notices.empty()) {
            EXPECT_EQ(fax, NoticeQueuedFile(notices[0].first));
            const std::string told = testenv::ItemText(notices[0].first, kNoticeText);
            EXPECT_NE(std::string::npos, told.find(lock)) << told;
            EXPECT_EQ(LoadResString(IDS_QUEUE_LOCK_CAPTION), notices[0].second);
        }
        ResendNotices(client.Pid());
        ASSERT_TRUE(SendCommand(pane, kSendQueued));
        EXPECT_EQ(0u, ResendNotices(client.Pid())) << "told again";
        EXPECT_EQ(0u, CopiesAtExim(address)) << "sent behind the lock";

        NoFailingReads();
        if (c.fault == Fault::Folder) {
            ASSERT_TRUE(RemoveDirectoryA(lock.c_str()));
        }
        ExpectMendedFlush(pane, client, world, address, 1, "the fax goes once mended");
        client.Stop();
    }
}

}  // namespace
