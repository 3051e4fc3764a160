// The cover preview of the real client under Wine: a drawing cover page with a shape and field
// texts is chosen on the composer's cover page and previewed as a user would. The image the shell
// is asked to open (an image viewer double registered for ".tif" records it) is kept in the build
// tree with what check_cover_preview.py (libtiff's tiffinfo and PIL, natively) verifies: a valid
// G4 page at fine resolution, pixels at hand-computed places, the fax's texts in their fields, and
// the whole page equal to the renderer's page for the job written out here. Ending the compose
// removes the image.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "KVClient/cover/CoverPage.h"
#include "KVClient/cover/FaxMsg.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/res/ids_compose.h"
#include "app/EditorWindow.h"
#include "cover/CoverFileBuilder.h"
#include "support/TestEnv.h"

using namespace clienttest;
using coverfile::Builder;
using coverfile::Style;
using testenv::ReadFileBytes;
using testenv::WriteFileBytes;

namespace {

constexpr int kSlotCover = 2;
constexpr char kViewerClass[] = "TolvaneTest.TiffViewer";

// Field boxes of the page, top to bottom, 110 units apart from the logical top 300; left -306,
// right 394; 80 units high, the three-line address 160. On the fine page (x 1728/813, y 2156/1056
// from the page's middle) box i spans pixels x 212-1700, y from (228 + 110 i) * 2.0417 for its
// height * 2.0417.
struct FieldBox {
    const char* what;
    std::uint16_t id;
    int height;
    int minInk, maxInk;  // width of the ink in pixels; 0 0: none
};
constexpr FieldBox kFields[] = {
    {"recipient name (from the chosen entry)", 2001, 80, 300, 700},
    {"recipient fax number (from the chosen entry)", 2003, 80, 300, 700},
    {"recipient company (from the chosen entry)", 2005, 80, 10, 100},
    {"subject", 2041, 80, 150, 330},
    {"sender name", 2023, 80, 80, 200},
    {"sender home phone (not set)", 2037, 80, 0, 0},
    {"sender address", 2029, 160, 200, 1500},
};

Style Plain(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    Style s{l, t, r, b};
    s.penFlag = 0;
    s.penStyle = PS_NULL;
    return s;
}

std::string PreviewCover() {
    Builder b;
    Style filled{-306, 428, -206, 328};  // pixels 212,204-425,408
    filled.brushFlag = 1;
    filled.fillColour = RGB(0, 0, 0);
    b.NewClass("CDrawRect").Common(filled);
    // Class tags number classes and objects alike: the rectangle's class is 1, the field's 3.
    for (int i = 0; i < static_cast<int>(std::size(kFields)); ++i) {
        const std::int32_t top = 300 - 110 * i;
        if (i == 0)
            b.NewClass("CFaxProp").Common(Plain(-306, top, 394, top - kFields[i].height)).Field(kFields[i].id);
        else
            b.Tag(0x8003).Common(Plain(-306, top, 394, top - kFields[i].height)).Field(kFields[i].id);
    }
    return b.Build();
}

// The page as a PBM (1 is black), from the renderer's packed DIB (rows bottom-up, colour 0 black).
std::string Pbm(const std::vector<std::uint8_t>& dib) {
    const auto& header = *reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
    const int width = header.biWidth, height = header.biHeight;
    const std::size_t stride = (width + 31) / 32 * 4, rowBytes = (width + 7) / 8;
    const std::uint8_t* rows = dib.data() + sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD);
    std::string pbm = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rows + stride * (height - 1 - y);
        for (std::size_t i = 0; i < rowBytes; ++i)
            pbm += static_cast<char>(~row[i]);
    }
    return pbm;
}

// ".tif" opened by the viewer double for the length of a test.
class TiffViewerRegistration {
public:
    explicit TiffViewerRegistration(const std::string& viewer) {
        Set(".tif", kViewerClass);
        Set(std::string(kViewerClass) + "\\shell\\open\\command", "\"" + viewer + "\" \"%1\"");
    }
    ~TiffViewerRegistration() {
        RegDeleteTreeA(HKEY_CLASSES_ROOT, kViewerClass);
        RegDeleteTreeA(HKEY_CLASSES_ROOT, ".tif");
    }

private:
    static void Set(const std::string& key, const std::string& value) {
        HKEY opened = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                                 nullptr, &opened, nullptr));
        ScopedRegistryKey owned(opened);
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(owned.Get(), nullptr, 0, REG_SZ,
                                                reinterpret_cast<const BYTE*>(value.c_str()),
                                                static_cast<DWORD>(value.size() + 1)));
    }
};

// The second quoted word of a command line.
std::string SecondQuoted(const std::string& line) {
    std::size_t a = line.find('"');
    a = line.find('"', a + 1);
    a = line.find('"', a + 1);
    const std::size_t b = line.find('"', a + 1);
    return a == std::string::npos || b == std::string::npos ? std::string() : line.substr(a + 1, b - a - 1);
}

std::string LongPath(const std::string& path) {
    char full[MAX_PATH * 2] = "";
    const DWORD n = GetLongPathNameA(path.c_str(), full, sizeof full);
    return n && n < sizeof full ? std::string(full, n) : path;
}

// A client with the cover folder, the sender's details and the viewer double; the composer
// opened from the tray, a recipient chosen, the cover page previewed.
class CoverPreviewCorpus : public ::testing::Test {
protected:
    CoverPreviewCorpus()
        : world(root.Path()), covers(root.File("covers") + "\\"), temp(root.File("temp") + "\\"),
          viewer(root.File("ImageViewer.exe")) {
        world.WriteIni(world.pickup);
        CreateDirectoryA(covers.c_str(), nullptr);
        CreateDirectoryA(temp.c_str(), nullptr);
        WriteFileBytes(covers + "Preview.cpe", PreviewCover());
        world.Set("Directories", "CoverPages", covers);
        const struct {
            const char* key;
            const char* value;
        } personal[] = {{"RealName", "WWW"}, {"Email", "www@example.com"}, {"Street1", "1-2-3 Chuo"},
                        {"City", "Tokyo"},   {"ZIP", "100-0001"},          {"ZipCity", "Yes"}};
        for (const auto& p : personal)
            world.Set("Personal", p.key, p.value);
        CopyFileA((testenv::BinaryDir() + "\\tests\\fakes\\ImageViewer.exe").c_str(), viewer.c_str(), FALSE);
    }

    // Returns the preview image's name in the client's temporary folder.
    void Preview(std::string& image) {
        ASSERT_TRUE(client.Start(world, "", {"TEMP=" + temp, "TMP=" + temp}));
        ASSERT_NE(nullptr, client.WaitForPane());
        client.Command(kNewFax);
        ASSERT_TRUE(composer.Find(client.Pid()));

        // One recipient added; then the edits emptied and the entry chosen, and the page's record
        // taken again (Add with no number adds nothing): the preview's recipient is the entry's.
        composer.SetText(IDC_FAX_NUMBER, "03-1234-5678");
        composer.SetText(IDC_RECIPIENT_NAME, "WWWWWWWWWW");
        composer.SetText(IDC_RECIPIENT_COMPANY, "II");
        ASSERT_TRUE(composer.Click(IDC_ADD_RECIPIENT));
        for (int id : {IDC_FAX_NUMBER, IDC_RECIPIENT_NAME, IDC_RECIPIENT_COMPANY})
            composer.SetText(id, "");
        composer.SetText(IDC_FAX_SUBJECT, "WWWWW");
        DWORD_PTR done = 0;
        SendMessageTimeoutA(composer.Control(IDC_RECIPIENT_LIST), LB_SETSEL, TRUE, 0, SMTO_NORMAL, 30000, &done);
        ASSERT_TRUE(composer.Click(IDC_ADD_RECIPIENT));
        ASSERT_EQ(1u, composer.ListEntries(IDC_RECIPIENT_LIST).size());

        ASSERT_TRUE(composer.ShowPage(kSlotCover, IDC_COVER_LIST));
        ASSERT_TRUE(composer.Click(IDC_SPECIFIC_COVER));
        ASSERT_TRUE(composer.Click(IDC_COVER_PREVIEW));
        EXPECT_EQ(1u, DialogsOf(client.Pid()).size()) << "no message: the preview was made";

        // The shell opened a "CVR" image in the client's temporary folder with the registered viewer.
        std::string record;
        ASSERT_TRUE(WaitUntil([&] { return !(record = ReadFileBytes(root.File("started.txt"))).empty(); }))
            << "the viewer was not started";
        const std::string opened = LongPath(SecondQuoted(record));
        const std::vector<std::string> images = FileNames(temp, "CVR*");
        ASSERT_EQ(1u, images.size()) << "one image, the temporary name's own file gone";
        EXPECT_EQ(LongPath(temp + images[0]), opened) << record;
        EXPECT_EQ(".tif", images[0].substr(images[0].size() - 4));
        image = images[0];
    }

    void EndCompose() {
        ASSERT_TRUE(composer.ClickLater(IDCANCEL));
        ASSERT_TRUE(WaitUntil([&] { return !composer.Open(); }));
    }

    testenv::TempDir root;
    ClientWorld world;
    const std::string covers, temp, viewer;
    TiffViewerRegistration registration{viewer};
    ClientProcess client;
    EditorWindow composer;
};

TEST_F(CoverPreviewCorpus, TheChosenDrawingIsPreviewedWithThisFaxAndRemovedWhenTheComposeEnds) {
    const std::string kept = testenv::BinaryDir() + "\\cover-preview\\";
    CreateDirectoryA(kept.c_str(), nullptr);
    std::string image;
    ASSERT_NO_FATAL_FAILURE(Preview(image));
    ASSERT_TRUE(WriteFileBytes(kept + "preview.tif", ReadFileBytes(temp + image)));

    // The renderer's page for this job, written out: what the preview must show pixel for pixel.
    CFaxMsg job;
    job.recipientName = "WWWWWWWWWW";
    job.recipientFaxNumber = "03-1234-5678";
    job.recipientCompany = "II";
    job.subject = "WWWWW";
    job.senderRealName = "WWW";
    job.senderEmail = "www@example.com";
    job.senderStreet1 = "1-2-3 Chuo";
    job.senderCity = "Tokyo";
    job.senderZip = "100-0001";
    job.zipCity = 1;
    job.billingCode = "<Default>";
    job.coverPagePath = covers + "Preview.cpe";
    std::vector<std::uint8_t> dib;
    CCoverPage page;
    ASSERT_EQ(CCoverPage::kRendered, page.DrawPage(job, true, dib));
    ASSERT_TRUE(WriteFileBytes(kept + "expected.pbm", Pbm(dib)));

    std::string manifest = "page preview.tif expected.pbm 1728 2156 204 196\n";
    for (const char* probe : {"black 318 306", "black 214 206", "black 423 406", "white 205 306", "white 432 306",
                              "white 318 197", "white 318 415", "white 1000 306"})
        manifest += std::string(probe) + "\n";
    for (int i = 0; i < static_cast<int>(std::size(kFields)); ++i) {
        const int top = (228 + 110 * i) * 2156 / 1056, bottom = (228 + 110 * i + kFields[i].height) * 2156 / 1056;
        manifest += "ink " + std::to_string(200) + " " + std::to_string(top - 8) + " 1720 " +
                    std::to_string(bottom + 8) + " " + std::to_string(kFields[i].minInk) + " " +
                    std::to_string(kFields[i].maxInk) + " " + kFields[i].what + "\n";
    }
    ASSERT_TRUE(WriteFileBytes(kept + "manifest.txt", manifest));

    // Ending the compose removes the preview image.
    ASSERT_NO_FATAL_FAILURE(EndCompose());
    EXPECT_TRUE(WaitUntil([&] { return FileNames(temp, "CVR*").empty(); }, 10000)) << "the preview image stays";
}

TEST_F(CoverPreviewCorpus, AnImageAViewerStillHoldsIsLeftAndTheClientGoesOn) {
    std::string image;
    ASSERT_NO_FATAL_FAILURE(Preview(image));
    ScopedKernelHandle held(
        CreateFileA((temp + image).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    ASSERT_NO_FATAL_FAILURE(EndCompose());
    EXPECT_TRUE(client.Running());
    EXPECT_TRUE(DialogsOf(client.Pid()).empty()) << "no message about the image";
    EXPECT_EQ(std::vector<std::string>{image}, FileNames(temp, "CVR*"));
    held.Reset();
    // A new compose works as before.
    client.Command(kNewFax);
    EXPECT_TRUE(composer.Find(client.Pid()));
}

}  // namespace
