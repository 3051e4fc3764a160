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

// The temporary folder in its 8.3 form and the file in its long form (and the other way round) name
// the same place: the printed file is deleted.
TEST(SessionFiles, ShortAndLongSpellingsOfTheTemporaryFolderAreOnePlace) {
    TempDir base;
    const std::string longTemp = base.File("temporary folder with a long name");
    ASSERT_TRUE(CreateDirectoryA(longTemp.c_str(), nullptr));
    char shortTemp[MAX_PATH * 2] = "";
    ASSERT_NE(0u, GetShortPathNameA(longTemp.c_str(), shortTemp, sizeof shortTemp));
    ASSERT_NE(0, lstrcmpiA(shortTemp, longTemp.c_str()));
    char saved[MAX_PATH * 2] = "";
    const DWORD savedLength = GetEnvironmentVariableA("TMP", saved, sizeof saved);

    static const struct {
        const char* name;
        bool shortTempFolder;  // TMP in 8.3 form, the file named in long form; else the reverse
    } cases[] = {{"8.3 temporary folder", true}, {"8.3 file path", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = longTemp + "\\job2.tif";
        ASSERT_TRUE(WriteFileBytes(file, "x"));
        char shortFile[MAX_PATH * 2] = "";
        ASSERT_NE(0u, GetShortPathNameA(file.c_str(), shortFile, sizeof shortFile));
        SetEnvironmentVariableA("TMP", c.shortTempFolder ? shortTemp : longTemp.c_str());
        SessionTempFiles = {c.shortTempFolder ? file : std::string(shortFile)};
        DeleteSessionFiles();
        EXPECT_FALSE(Exists(file));
        DeleteFileA(file.c_str());
    }
    SetEnvironmentVariableA("TMP", savedLength ? saved : nullptr);
}

}  // namespace
