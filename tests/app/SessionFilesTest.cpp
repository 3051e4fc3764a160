// Files the print driver named are deleted at exit only inside the temporary folder.
#include <gtest/gtest.h>
#include <windows.h>

#include "KVClient/app/ProcessState.h"
#include "support/TestEnv.h"

using testenv::TempDir;
using testenv::WriteFileBytes;

namespace {

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(SessionFiles, DeletedWithTheirCompanionOnlyInTheTemporaryFolder) {
    TempDir temp;  // under the user's temporary folder
    CreateDirectoryA(temp.File("job.d").c_str(), nullptr);
    const std::string job = temp.File("job1.tif");
    const std::string group = temp.File("job1.GRP");
    const std::string dotted = temp.File("job.d") + "\\page";  // a '.' only in the folder's name
    const std::string dottedNeighbour = temp.File("job.GRP");
    for (const std::string& f : {job, group, dotted, dottedNeighbour})
        WriteFileBytes(f, "x");

    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, sizeof windows);
    const std::string outside = std::string(windows) + "\\win.ini";  // named by another process
    ASSERT_TRUE(Exists(outside));

    SessionTempFiles = {job, dotted, outside};
    DeleteSessionFiles();
    EXPECT_TRUE(SessionTempFiles.empty());
    EXPECT_FALSE(Exists(job));
    EXPECT_FALSE(Exists(group));
    EXPECT_FALSE(Exists(dotted));
    EXPECT_TRUE(Exists(dottedNeighbour)) << "the extension changes only in the last component";
    EXPECT_TRUE(Exists(outside));
}

}  // namespace
