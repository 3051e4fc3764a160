// An embedded picture in a cover page: a static DIB object saved by OLE into a compound file (the
// way the cover editor stores one), drawn into its mapped rectangle.
#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

#include "KVClient/cover/CoverPage.h"
#include "KVClient/cover/FaxMsg.h"
#include "cover/CoverFileBuilder.h"
#include "cover/CoverPageView.h"
#include "cover/PictureStorage.h"
#include "support/TestEnv.h"

namespace {

TEST(CoverOle, EmbeddedPictureDrawsIntoItsRectangle) {
    const std::string storage = pictures::StaticPictureStorage();
    ASSERT_FALSE(storage.empty());
    coverfile::Builder b;
    // Logical 100,100-200,200: pixels 212,204-425,408 in fine resolution.
    b.NewClass("CDrawOleObj").Common(coverfile::Style{-306, 428, -206, 328}).Bytes(std::string(8, '\0'));
    b.U16(0xFFFF).U16(1).U16(4).Bytes("Item").Bytes(std::string(18, '\0'));
    b.U32(static_cast<std::uint32_t>(storage.size())).Bytes(storage);
    testenv::TempDir dir;
    CFaxMsg job;
    job.coverPagePath = dir.File("ole.cpe");
    ASSERT_TRUE(testenv::WriteFileBytes(job.coverPagePath, b.Build()));
    std::vector<std::uint8_t> dib;
    CCoverPage page;
    ASSERT_EQ(page.DrawPage(job, true, dib), CCoverPage::kRendered);
    coverview::PageView view(dib);
    EXPECT_TRUE(view.Black(318, 306));
    EXPECT_GT(view.Ink(220, 212, 418, 400), 198 * 188 * 9 / 10);
    EXPECT_FALSE(view.Black(318, 430));
    EXPECT_FALSE(view.Black(450, 306));
}

}  // namespace
