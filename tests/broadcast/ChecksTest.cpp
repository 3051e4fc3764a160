// The wizard's plain checks: the cover list of a cover folder, the sample of a source file and the
// priority rule.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "KVClient/app/broadcast/BroadcastChecks.h"
#include "support/TestEnv.h"

using testenv::TempDir;
using testenv::WriteFileBytes;

namespace {

TEST(CoverList, DrawingCoversThenSystemCoversWithoutFoldersOrHiddenFiles) {
    TempDir dir;
    // The last two names must be left out for their endings: notes.txt is no cover, and
    // cover.cpe.bak only contains .cpe in the middle.
    for (const char* name : {"zeta.cpe", "alpha.cov", "beta.cpe", "hidden.cpe", "notes.txt", "cover.cpe.bak"})
        ASSERT_TRUE(WriteFileBytes(dir.File(name), "x"));
    ASSERT_TRUE(SetFileAttributesA(dir.File("hidden.cpe").c_str(), FILE_ATTRIBUTE_HIDDEN));
    // A folder with a cover's ending matches the name pattern, so it can be told apart only by its
    // attributes.
    ASSERT_TRUE(CreateDirectoryA(dir.File("folder.cpe").c_str(), nullptr));
    std::vector<std::string> names = CoverFileNames((dir.Path() + "\\").c_str());
    // Each pattern's matches come in the folder's order; the list box sorts them itself.
    ASSERT_EQ(3u, names.size());
    // By name alpha.cov would come first; it is last because the .cov files are added after all
    // the .cpe files.
    EXPECT_EQ("alpha.cov", names[2]);
    std::vector<std::string> drawing(names.begin(), names.begin() + 2);
    std::sort(drawing.begin(), drawing.end());
    EXPECT_EQ((std::vector<std::string>{"beta.cpe", "zeta.cpe"}), drawing);
    EXPECT_TRUE(CoverFileNames((dir.Path() + "\\missing\\").c_str()).empty());
}

TEST(SourceSample, TenLinesReadBlankOnesCountedButNotShown) {
    TempDir dir;
    std::string twelve;
    for (int i = 1; i <= 12; ++i)
        twelve += i == 2 || i == 5 ? "\r\n" : "line" + std::to_string(i) + "\r\n";
    ASSERT_TRUE(WriteFileBytes(dir.File("s.txt"), twelve));
    EXPECT_EQ("line1\r\nline3\r\nline4\r\nline6\r\nline7\r\nline8\r\nline9\r\nline10\r\n",
              SourceSample(dir.File("s.txt").c_str()));

    // Bare LF endings and a last line without an ending both come out as CR LF.
    ASSERT_TRUE(WriteFileBytes(dir.File("lf.txt"), "a\n\nb"));
    EXPECT_EQ("a\r\nb\r\n", SourceSample(dir.File("lf.txt").c_str()));
    EXPECT_EQ("", SourceSample(dir.File("none.txt").c_str()));
    EXPECT_EQ("", SourceSample(dir.Path().c_str())) << "a folder is no source";
}

// Both edges are tried from each side: 1 and 100 stay, 0 and 101 become 80, as do empty and
// non-numeric texts.
TEST(Priority, OutsideOneToHundredBecomes80) {
    const std::pair<const char*, const char*> cases[] = {
        {"0", "80"}, {"1", "1"}, {"100", "100"}, {"101", "80"}, {"", "80"}, {"abc", "80"}, {"55", "55"}, {"999", "80"},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(expected, CheckedPriority(given)) << "given '" << given << "'";
}

}  // namespace
