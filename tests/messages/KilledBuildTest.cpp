#include <gtest/gtest.h>

#include <cstdlib>

#include "messages/SubmissionFixture.h"
#include "support/ChildMode.h"

namespace {

constexpr char kRootVariable[] = "TOLVANE_KILLED_BUILD_ROOT";

std::string ChildRoot() {
    const char* root = std::getenv(kRootVariable);
    return root ? root : "";
}

// The child of the test below: builds a fax with a large attachment in the given root.
class KilledBuildChild : public SubmissionFixture {
public:
    KilledBuildChild() : SubmissionFixture(ChildRoot()) {}
    void TestBody() override {}
    int Build() {
        SetUp();
        ComposeRecords r;
        r.parameters.Recipients.AddString("1, \"\", \"\"");
        for (int i = 0; i < 4; ++i)  // long enough to be caught half-way
            r.attachments.Files.AddString(root_ + "\\big.bin");
        const bool built = r.Build();
        TearDown();
        return built ? 0 : 1;
    }
};

TESTENV_CHILD(KilledBuild) { return KilledBuildChild().Build(); }

using KilledBuild = SubmissionFixture;

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The messages a queue flush would take: *.MSG without a lock file beside them.
std::vector<std::string> FlushWouldTake(const std::vector<std::string>& files) {
    std::vector<std::string> taken;
    for (const std::string& name : files) {
        if (!EndsWith(name, ".MSG"))
            continue;
        const std::string lock = name.substr(0, name.size() - 4) + ".LCK";
        if (std::find(files.begin(), files.end(), lock) == files.end())
            taken.push_back(name);
    }
    return taken;
}

TEST_F(KilledBuild, LeavesNothingAFlushWouldTake) {
    MakeFile(root_ + "\\big.bin", 64u << 20);
    std::string command = testenv::ChildCommandLine("KilledBuild");
    SetEnvironmentVariableA(kRootVariable, root_.c_str());
    STARTUPINFOA start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &child));
    SetEnvironmentVariableA(kRootVariable, nullptr);

    // Watch the queue while the child writes; kill it as soon as its work file is there.
    bool sawWorkFile = false;
    const std::string closing = "\r\n--Pellinor_Part_Break--\r\n";
    while (WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT) {
        const auto files = QueueFiles();
        for (const std::string& name : FlushWouldTake(files))
            EXPECT_TRUE(EndsWith(Queued(name), closing)) << name << " was listed before it was complete";
        if (std::find(files.begin(), files.end(), "FXG000000001.TMP") != files.end()) {
            sawWorkFile = true;
            TerminateProcess(child.hProcess, 9);
            WaitForSingleObject(child.hProcess, INFINITE);
        }
    }
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    EXPECT_TRUE(sawWorkFile) << "the child finished before it could be stopped";

    EXPECT_EQ(FlushWouldTake(QueueFiles()), std::vector<std::string>{}) << "a half-written message is queued";
    // The number stays held by its lock; the next message takes the following one.
    ComposeRecords r;
    r.parameters.Recipients.AddString("2, \"\", \"\"");
    ASSERT_TRUE(r.Build());
    EXPECT_EQ(FlushWouldTake(QueueFiles()), std::vector<std::string>{"FXG000000002.MSG"});
}

}  // namespace
