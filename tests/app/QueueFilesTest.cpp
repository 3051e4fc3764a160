// The queue's files: listing, claims, stale locks and the move into a pickup directory.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "KVClient/app/QueueFiles.h"
#include "KVClient/transport/SendLock_win.h"
#include "support/TestEnv.h"

using testenv::ReadFileBytes;
using testenv::TempDir;
using testenv::WriteFileBytes;

namespace {


class QueueFiles : public ::testing::Test {
protected:
    TempDir root;
    std::string queue = root.Path() + "\\queue\\";
    std::string pickup = root.Path() + "\\pickup\\";
    void SetUp() override { CreateDirectoryA(queue.c_str(), nullptr); }
    std::string Queue(const char* name, const char* text = "message") {
        const std::string path = queue + name;
        WriteFileBytes(path, text);
        return path;
    }
};

TEST_F(QueueFiles, ListsMessagesWithoutLocksOnly) {
    Queue("FXG000000001.MSG");
    Queue("FXG000000002.MSG");
    Queue("FXG000000002.LCK", "");
    Queue("fxg000000003.msg");
    Queue("notes.txt");
    std::vector<std::string> listed = ListQueuedFiles(queue.c_str());
    std::sort(listed.begin(), listed.end());
    const std::vector<std::string> expected = {queue + "FXG000000001.MSG", queue + "fxg000000003.msg"};
    EXPECT_EQ(expected, listed);
    EXPECT_TRUE(HasQueuedFiles(queue.c_str()));
    DeleteFileA((queue + "FXG000000001.MSG").c_str());
    DeleteFileA((queue + "fxg000000003.msg").c_str());
    EXPECT_FALSE(HasQueuedFiles(queue.c_str())) << "a locked message alone counts as nothing queued";
}

TEST_F(QueueFiles, AClaimIsExclusiveAndItsLockGoesWithIt) {
    const std::string message = Queue("FXG000000007.MSG");
    {
        SendLock first;
        ASSERT_TRUE(first.Claim(message.c_str()));
        SendLock second;
        EXPECT_FALSE(second.Claim(message.c_str())) << "two claims on one message";
        EXPECT_TRUE(ListQueuedFiles(queue.c_str()).empty());
        EXPECT_EQ(0, RecoverStaleLocks(queue.c_str())) << "a held claim is not stale";
        EXPECT_EQ(std::vector<std::string>{"FXG000000007.LCK"}, testenv::FileNames(queue, "*.LCK"));
    }
    EXPECT_TRUE(testenv::FileNames(queue, "*.LCK").empty());
    EXPECT_EQ(1u, ListQueuedFiles(queue.c_str()).size());
}

TEST_F(QueueFiles, StaleLocksOfQueuedMessagesAreRecovered) {
    Queue("FXG000000001.MSG");
    Queue("FXG000000001.LCK", "Lockcount=1\r\n");
    Queue("FXG000000009.LCK", "");  // no message of its own: a writer's that ended, with its work file
    Queue("FXG000000009.TMP", "half a message");
    Queue("FXG000000011.LCK", "");  // a live writer's, held open while it writes
    Queue("FXG000000011.TMP", "the first half");
    HANDLE live = CreateFileA((queue + "FXG000000011.LCK").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(live, INVALID_HANDLE_VALUE);
    Queue("FXG000000003.MSG");
    Queue("FXG000000003.LCK", "Delivered\r\n");  // sent, but the message could not be removed
    EXPECT_EQ(2, RecoverStaleLocks(queue.c_str()));
    CloseHandle(live);
    EXPECT_EQ((std::vector<std::string>{"FXG000000003.LCK", "FXG000000011.LCK"}), testenv::FileNames(queue, "*.LCK"));
    EXPECT_EQ(std::vector<std::string>{"FXG000000011.TMP"}, testenv::FileNames(queue, "*.TMP"));
    EXPECT_EQ(std::vector<std::string>{queue + "FXG000000001.MSG"}, ListQueuedFiles(queue.c_str()));
}

// A pickup delivery that a killed client left whole in the pickup (its record marked, the pickup's
// lock and the queued copy still there), while another program reads the pickup's lock or the
// queued copy without letting it be deleted: the recovery cannot finish it then, keeps the
// message's claim meanwhile, so the fax is not listed to go a second time, and finishes it at a
// later look once that program has let go.
TEST_F(QueueFiles, AKilledPickupDeliveryThatAReaderHoldsIsFinishedAtALaterLook) {
    for (const bool readsLock : {true, false}) {
        SCOPED_TRACE(readsLock ? "a reader of the pickup's lock" : "a reader of the queued copy");
        CreateDirectoryA(pickup.c_str(), nullptr);
        const std::string message = Queue("FXG000000001.MSG", "the fax");
        Queue("FXG000000001.LCK", "Lockcount=1\r\n");
        const std::string delivered = pickup + "FXG000000001.MSG";
        Queue("FXG000000001.PUP", (delivered + "\r\nLocked").c_str());
        ASSERT_TRUE(WriteFileBytes(delivered, "the fax"));
        ASSERT_TRUE(WriteFileBytes(pickup + "FXG000000001.LCK", "Locked"));
        const std::string read = readsLock ? pickup + "FXG000000001.LCK" : message;
        HANDLE reader = CreateFileA(read.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, reader);
        RecoverStaleLocks(queue.c_str());
        EXPECT_EQ(std::vector<std::string>{}, ListQueuedFiles(queue.c_str())) << "listed while it stands in the pickup";
        CloseHandle(reader);
        RecoverStaleLocks(queue.c_str());
        EXPECT_EQ(std::vector<std::string>{}, testenv::FileNames(queue, "FXG*"));
        EXPECT_EQ(std::vector<std::string>{"FXG000000001.MSG"}, testenv::FileNames(pickup, "FXG*"));
        EXPECT_EQ("the fax", ReadFileBytes(delivered));
        for (const std::string& name : testenv::FileNames(queue, "FXG*"))
            DeleteFileA((queue + name).c_str());
        for (const std::string& name : testenv::FileNames(pickup, "FXG*"))
            DeleteFileA((pickup + name).c_str());
    }
}

TEST_F(QueueFiles, MessagesArriveInThePickupUnderConsecutiveNumbersWithNoLockLeft) {
    const char* texts[] = {"first", "second", "third"};
    for (int i = 0; i < 3; ++i) {
        char name[32];
        wsprintfA(name, "FXG00000000%d.MSG", 5 - i);
        const std::string message = Queue(name, texts[i]);
        std::string delivered;
        ASSERT_EQ(0u, MoveIntoPickup(message.c_str(), pickup.c_str(), &delivered));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(message.c_str()));
        EXPECT_EQ(texts[i], ReadFileBytes(delivered));
    }
    const std::vector<std::string> expected = {"FXG000000001.MSG", "FXG000000002.MSG", "FXG000000003.MSG"};
    EXPECT_EQ(expected, testenv::FileNames(pickup, "FXG*"));
    EXPECT_TRUE(testenv::FileNames(pickup, "*.LCK").empty());
}

TEST_F(QueueFiles, AnotherSendersLockOrFileTakesTheNextNumberAndStays) {
    CreateDirectoryA(pickup.c_str(), nullptr);
    WriteFileBytes(pickup + "FXG000000001.LCK", "Locked");  // another client is moving number 1
    WriteFileBytes(pickup + "FXG000000002.MSG", "theirs");
    const std::string message = Queue("FXG000000001.MSG", "ours");
    std::string delivered;
    ASSERT_EQ(0u, MoveIntoPickup(message.c_str(), pickup.c_str(), &delivered));
    EXPECT_EQ(pickup + "FXG000000003.MSG", delivered);
    EXPECT_EQ("Locked", ReadFileBytes(pickup + "FXG000000001.LCK")) << "a lock that is not ours stays";
    EXPECT_EQ("theirs", ReadFileBytes(pickup + "FXG000000002.MSG"));
    EXPECT_EQ("ours", ReadFileBytes(delivered));
}

TEST_F(QueueFiles, APickupThatCannotBeMadeLeavesTheMessageQueued) {
    WriteFileBytes(root.File("plainfile"), "x");
    const std::string badPickup = root.File("plainfile") + "\\pickup\\";
    const std::string message = Queue("FXG000000001.MSG", "kept");
    EXPECT_NE(0u, MoveIntoPickup(message.c_str(), badPickup.c_str()));
    EXPECT_EQ("kept", ReadFileBytes(message));
    EXPECT_TRUE(testenv::FileNames(queue, "*.LCK").empty());
}

// Which lock that cannot be cleared is told, look after look: one found at two looks in a row,
// once, one at a time, and again after it was found clear.
TEST(LockFaultReportTest, TellsALockFoundAtTwoLooksInARowOnceAndOneAtATime) {
    const LockFault a{"a.MSG", "a.LCK", ERROR_ACCESS_DENIED}, b{"b.MSG", "b.LCK", ERROR_ACCESS_DENIED};
    static const struct {
        std::vector<char> found;  // the locks found faulty at this look
        char told;                // the lock told, or 0
    } looks[] = {
        {{'a'}, 0},       // the start: a passing fault is not told
        {{'a', 'b'}, 'a'},
        {{'a', 'b'}, 'b'},
        {{'a', 'b'}, 0},  // both told
        {{'b'}, 0},       // a found clear: forgotten
        {{'a', 'b'}, 0},
        {{'a'}, 'a'},     // found again: told again
        {{}, 0},
    };
    LockFaultReport report;
    int look = 0;
    for (const auto& l : looks) {
        SCOPED_TRACE("look " + std::to_string(++look));
        std::vector<LockFault> found;
        for (const char name : l.found)
            found.push_back(name == 'a' ? a : b);
        const std::optional<LockFault> told = report.Next(found);
        EXPECT_EQ(l.told != 0, told.has_value());
        if (told && l.told) {
            EXPECT_EQ(std::string(1, l.told) + ".LCK", told->lock);
        }
    }
}

}  // namespace
