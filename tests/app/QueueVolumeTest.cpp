// The queue and the pickup on volumes of their own (volume/volume_up.sh): a pickup on another,
// full volume; kill loops of a delivering client and of a message builder followed by the next
// start's recovery; a queue where no claim can be made. Faxes are counted by an id inside each.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "KVClient/app/QueueFiles.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/messages/QueueMessageFile.h"
#include "KVClient/res/resource.h"
#include "smtp/SmtpDouble.h"
#include "support/PaneLinkDouble.h"
#include "support/TestEnv.h"

using testenv::FileNames;
using testenv::ReadFileBytes;
using testenv::WriteFileBytes;

namespace {

std::string VolumeDir() { return testenv::BinaryDir() + "\\tests\\app\\volume"; }
bool HaveVolumes() { return !ReadFileBytes(VolumeDir() + "\\drives").empty(); }

// A folder on the scratch volume T:, emptied before and after.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name) : path_("T:\\" + name + "\\") { Clear(); CreateDirectoryA(path_.c_str(), nullptr); }
    ~ScratchDir() { Clear(); }
    const std::string& Path() const { return path_; }

private:
    void Clear() {
        for (const std::string& f : FileNames(path_))
            DeleteFileA((path_ + f).c_str());
        RemoveDirectoryA(path_.c_str());
    }
    std::string path_;
};

// A fax of about size bytes whose first line names its id.
std::string Fax(int id, size_t size) {
    std::string text = "X-Test-Id: " + std::to_string(id) + "\r\n\r\n";
    const std::string line = std::string(76, static_cast<char>('A' + id % 26)) + "\r\n";
    while (text.size() < size)
        text += line;
    return text;
}

int IdOf(const std::string& text) {
    if (text.rfind("X-Test-Id: ", 0) != 0)
        return -1;
    return std::atoi(text.c_str() + 11);
}

class QueueVolume : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveVolumes())
            GTEST_SKIP() << "the test volumes need root (volume/volume_up.sh)";
        queue = root.Path() + "\\queue\\";
        CreateDirectoryA(queue.c_str(), nullptr);
    }
    void QueueFaxes(int count, size_t size) {
        for (int id = 1; id <= count; ++id) {
            char name[32];
            wsprintfA(name, "FXG%09d.MSG", id);
            faxes[id] = Fax(id, size);
            ASSERT_TRUE(WriteFileBytes(queue + name, faxes[id]));
        }
    }
    // Every fax in the pickup is whole; returns their ids.
    std::vector<int> WholeFaxesIn(const std::string& pickup) {
        std::vector<int> ids;
        for (const std::string& name : FileNames(pickup, "FXG*.MSG")) {
            const std::string text = ReadFileBytes(pickup + name);
            const int id = IdOf(text);
            EXPECT_TRUE(faxes.count(id) && faxes[id] == text) << name << " is not a whole fax (" << text.size() << " bytes)";
            ids.push_back(id);
        }
        return ids;
    }
    std::vector<int> QueuedIds() {
        std::vector<int> ids;
        for (const std::string& name : FileNames(queue, "FXG*.MSG"))
            ids.push_back(IdOf(ReadFileBytes(queue + name)));
        return ids;
    }
    void ExpectNoLeftovers(const std::string& pickup) {
        EXPECT_EQ(FileNames(pickup, "*.LCK"), std::vector<std::string>{}) << "a pickup lock stays";
        EXPECT_EQ(FileNames(pickup, "*.TMP"), std::vector<std::string>{});
        EXPECT_EQ(FileNames(queue, "*.LCK"), std::vector<std::string>{});
        EXPECT_EQ(FileNames(queue, "*.PUP"), std::vector<std::string>{});
        EXPECT_EQ(FileNames(queue, "*.TMP"), std::vector<std::string>{});
    }
    // The server takes what is complete; returns the ids taken.
    std::vector<int> ServerTakes(const std::string& pickup) {
        const std::vector<int> ids = WholeFaxesIn(pickup);
        for (const std::string& name : FileNames(pickup, "FXG*.MSG"))
            DeleteFileA((pickup + name).c_str());
        return ids;
    }

    testenv::TempDir root;
    std::string queue;
    std::map<int, std::string> faxes;
};

ULONGLONG FreeBytes(const std::string& path) {
    ULARGE_INTEGER free{};
    GetDiskFreeSpaceExA(path.c_str(), &free, nullptr, nullptr);
    return free.QuadPart;
}

// A program (a fax server) that reads the pickup's lock while a fax is moved into the pickup on
// another volume: one that does not let the lock be deleted cannot open it meanwhile; one that does
// keeps only the lock moved off its name, which goes when it lets go. Either way the fax stands in
// the pickup with no lock of its name once the move returns, so the server can take it.
TEST_F(QueueVolume, AReaderOfThePickupLockKeepsNoLockBesideTheFax) {
    for (const DWORD sharing : {DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}}) {
        SCOPED_TRACE(sharing & FILE_SHARE_DELETE ? "a reader that lets it be deleted" : "a reader that does not");
        ScratchDir pickup("readpickup");
        QueueFaxes(1, 24 * 1024 * 1024);  // a copy long enough for the reader to come in
        const std::string lock = pickup.Path() + "FXG000000001.LCK";
        std::atomic<bool> moved{false};
        ScopedKernelHandle reader;
        std::thread reading([&] {
            while (!moved && !reader)
                reader.Reset(CreateFileA(lock.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr));
        });
        std::string delivered;
        const DWORD error = MoveIntoPickup((queue + "FXG000000001.MSG").c_str(), pickup.Path().c_str(), &delivered);
        moved = true;
        reading.join();
        ASSERT_EQ(0u, error);
        EXPECT_EQ(pickup.Path() + "FXG000000001.MSG", delivered);
        EXPECT_EQ(std::vector<std::string>{}, FileNames(pickup.Path(), "*.LCK")) << "the fax's lock stays while read";
        reader.Reset();
        EXPECT_EQ(std::vector<std::string>{"FXG000000001.MSG"}, FileNames(pickup.Path(), "FXG*"));
        EXPECT_EQ(std::vector<int>{1}, ServerTakes(pickup.Path()));
    }
}

// 20 faxes of 1 MB into a pickup with 2.5 MB left: whole faxes only, each failure leaves nothing
// behind and keeps its fax queued; resending after the server took some delivers each fax once.
TEST_F(QueueVolume, APickupOnAFullVolumeReceivesWholeFaxesOnly) {
    ScratchDir pickupDir("pickup");
    const std::string pickup = pickupDir.Path();
    const std::string filler = "T:\\filler.bin";
    {
        const ULONGLONG fill = FreeBytes("T:\\") - (5u << 19);
        HANDLE f = CreateFileA(filler.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        const std::string block(1 << 20, 'f');
        DWORD written = 0;
        for (ULONGLONG done = 0; done + block.size() <= fill; done += block.size())
            ASSERT_TRUE(WriteFile(f, block.data(), static_cast<DWORD>(block.size()), &written, nullptr));
        CloseHandle(f);
    }
    QueueFaxes(20, 1 << 20);
    std::vector<int> delivered;
    for (int round = 0; round < 20 && !QueuedIds().empty(); ++round) {
        int failures = 0;
        for (const std::string& message : ListQueuedFiles(queue.c_str())) {
            DWORD error = 0;
            const PickupOutcome outcome = DeliverToPickup(message, pickup.c_str(), &error);
            EXPECT_NE(outcome, PickupOutcome::ClaimFailed) << error;
            if (outcome == PickupOutcome::MoveFailed) {
                ++failures;
                EXPECT_TRUE(error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) << error;
            }
        }
        if (round == 0) {
            EXPECT_GT(failures, 0) << "the volume did not fill up";
            EXPECT_EQ(QueuedIds().size(), static_cast<size_t>(failures)) << "a failed fax left the queue";
        }
        ExpectNoLeftovers(pickup);
        for (int id : ServerTakes(pickup))
            delivered.push_back(id);  // the user frees space (the server took them) and resends
    }
    DeleteFileA(filler.c_str());
    std::sort(delivered.begin(), delivered.end());
    std::vector<int> all;
    for (int id = 1; id <= 20; ++id)
        all.push_back(id);
    EXPECT_EQ(delivered, all) << "each fax exactly once";
}

// A folder for the child's command line: quoted, without its final backslash.
std::string Quoted(const std::string& folder) { return "\"" + folder.substr(0, folder.size() - 1) + "\""; }

std::string ChildExe() {
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    std::string path = exe;
    return path.substr(0, path.find_last_of('\\') + 1) + "queue_child.exe";
}

// Runs the child and kills it a random moment after it began its work (never, with no random);
// false when it finished first.
bool RunAndKill(const std::string& arguments, std::mt19937* random, int maxDelayMs) {
    const std::string event = "TolvaneQueueChild" + std::to_string(GetCurrentProcessId());
    const ScopedKernelHandle started(CreateEventA(nullptr, TRUE, FALSE, event.c_str()));
    std::string command = "\"" + ChildExe() + "\" " + arguments + " " + event;
    STARTUPINFOA start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION child{};
    // Under heavy load Wine now and then fails a process start outright; a start is tried again.
    bool created = false;
    for (int attempt = 0; attempt < 5 && !created; ++attempt) {
        created = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                                 &child) != FALSE;
        if (!created)
            Sleep(500);
    }
    EXPECT_TRUE(created) << "error " << GetLastError();
    if (!created)
        return false;
    const ScopedKernelHandle thread(child.hThread), process(child.hProcess);
    HANDLE waits[2] = {started.Get(), process.Get()};
    WaitForMultipleObjects(2, waits, FALSE, 60000);
    bool killed = false;
    if (random) {
        Sleep(std::uniform_int_distribution<int>(0, maxDelayMs)(*random));
        killed = TerminateProcess(process.Get(), 9) != 0;
    }
    WaitForSingleObject(process.Get(), 60000);
    DWORD code = 0;
    GetExitCodeProcess(process.Get(), &code);
    return killed && code == 9;
}

bool RunAndKill(const std::string& arguments, std::mt19937& random, int maxDelayMs) {
    return RunAndKill(arguments, &random, maxDelayMs);
}
void RunToEnd(const std::string& arguments) { RunAndKill(arguments, nullptr, 0); }

// A client killed anywhere in the pickup flush: the next start's recovery leaves no lock, no
// partial fax under a final name, and no fax is delivered twice.
TEST_F(QueueVolume, KilledPickupFlushesDeliverEachFaxOnceAfterRecovery) {
    struct Case {
        const char* name;
        bool otherVolume;
    };
    const Case cases[] = {{"same volume", false}, {"across volumes", true}};
    std::mt19937 random(15);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch("killed-pickup");
        const std::string pickup = c.otherVolume ? scratch.Path() : root.Path() + "\\pickup\\";
        CreateDirectoryA(pickup.c_str(), nullptr);
        faxes.clear();
        QueueFaxes(40, 256 << 10);
        std::vector<int> delivered;
        int kills = 0;
        for (int round = 0; round < 200 && !QueuedIds().empty(); ++round) {
            const std::string arguments = "pickup " + Quoted(queue) + " " + Quoted(pickup);
            if (round < 36)
                kills += RunAndKill(arguments, random, 40);
            else
                RunToEnd(arguments);
            RecoverStaleLocks(queue.c_str());  // the next start
            ExpectNoLeftovers(pickup);
            for (int id : ServerTakes(pickup))
                delivered.push_back(id);
            if (HasFailure())
                break;
        }
        EXPECT_GT(kills, 0) << "no child was killed while it worked";
        std::sort(delivered.begin(), delivered.end());
        std::vector<int> all;
        for (int id = 1; id <= 40; ++id)
            all.push_back(id);
        EXPECT_EQ(delivered, all) << "each fax exactly once";
        for (const std::string& f : FileNames(pickup))
            DeleteFileA((pickup + f).c_str());
    }
}

// A builder killed while it writes leaves its number lock and work file; the next start removes
// them, and leaves alone what a live builder holds.
TEST_F(QueueVolume, TheNextStartRemovesAKilledBuildersLeftoversOnly) {
    std::mt19937 random(15);
    int killed = 0;
    for (int round = 0; round < 12; ++round)
        killed += RunAndKill("build " + Quoted(queue) + " 8000000", random, 30);
    EXPECT_GT(killed, 0);
    QueueMessageFile live;
    ASSERT_TRUE(live.Create(queue.c_str()));
    ASSERT_TRUE(live.Append("X-Test-Id: live\r\n"));
    RecoverStaleLocks(queue.c_str());
    const std::string liveLock = live.WorkPath().substr(live.WorkPath().find_last_of('\\') + 1, 12) + ".LCK";
    const std::string liveWork = live.WorkPath().substr(live.WorkPath().find_last_of('\\') + 1);
    EXPECT_EQ(FileNames(queue, "*.LCK"), std::vector<std::string>{liveLock}) << "only the live builder's lock stays";
    EXPECT_EQ(FileNames(queue, "*.TMP"), std::vector<std::string>{liveWork});
    for (const std::string& name : FileNames(queue, "*.MSG"))
        EXPECT_EQ(ReadFileBytes(queue + name).substr(0, 17), "X-Test-Id: built\r") << name;
    ASSERT_TRUE(live.Commit());
    EXPECT_TRUE(FileNames(queue, "*.LCK").empty());
    EXPECT_TRUE(FileNames(queue, "*.TMP").empty());
}

// A queue where the claim's lock file cannot be made (here a read-only volume) is no "other
// client": the flush ends as a failure with the notice, by pickup and by SMTP.
TEST_F(QueueVolume, AQueueThatRefusesTheClaimEndsTheFlushWithTheNotice) {
    const std::string message = "R:\\FXG000000001.MSG";
    ASSERT_EQ(ListQueuedFiles("R:\\"), std::vector<std::string>{message});
    const std::string notice = LoadResString(IDS_QUEUE_LOCK_ERROR);
    ScratchDir pickup("refused-claim");
    DWORD error = 0;
    EXPECT_EQ(DeliverToPickup(message, pickup.Path().c_str(), &error), PickupOutcome::ClaimFailed);
    EXPECT_NE(error, 0u);
    EXPECT_TRUE(FileNames(pickup.Path()).empty());

    testenv::PaneLinkDouble link;
    link.queue = {message};
    SessionSettings settings;
    settings.server = "127.0.0.1";
    settings.port = 9;  // never reached
    SmtpDouble session(settings);
    ASSERT_TRUE(session.Run());
    ASSERT_EQ(link.notices.size(), 1u);
    EXPECT_EQ(link.notices[0].file, message);
    EXPECT_EQ(link.notices[0].text.rfind(notice, 0), 0u) << link.notices[0].text;
    EXPECT_FALSE(session.LoggedStart("Parsing message"));
    EXPECT_TRUE(link.queue.empty());
}

}  // namespace
