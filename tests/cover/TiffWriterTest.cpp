// The TIFF writer's own contract: resolution rounding, refusals that leave no file, the ordinal
// binding of Tiff32.dll, and G4 streams of tiny rows written out by hand. Whole pages are read back
// by libtiff and PIL (check_tiffs.py over the corpus of tiff_corpus).
#include <gtest/gtest.h>

#include <vector>

#include "platform/Tiff32/Tiff32.h"
#include "platform/tiff/TiffWriter.h"
#include "support/TestEnv.h"

namespace {

TEST(TiffWriter, DotsPerInchRoundedFromPixelsPerMetre) {
    const struct {
        long perMetre;
        unsigned dpi;
    } cases[] = {{8031, 204}, {7716, 196}, {3858, 98}, {11811, 300}, {3937, 100}, {0, 0}, {-5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(tiffwriter::DpiFromPixelsPerMetre(c.perMetre), c.dpi) << c.perMetre;
}

TEST(TiffWriter, G4StreamsOfSingleRows) {
    const struct {
        const char* what;
        int width;
        std::uint8_t row;
        std::vector<std::uint8_t> stream;
    } cases[] = {
        // V0, then EOFB (two EOLs): 1 000000000001 000000000001
        {"all white", 8, 0x00, {0x80, 0x08, 0x00, 0x80}},
        // horizontal: 001, white 2 = 0111, black 3 = 10; then V0; then EOFB
        {"black 2..4", 8, 0x38, {0x2F, 0x40, 0x04, 0x00, 0x40}},
        // a1 = 0, b1 = 8: horizontal, white 0 = 00110101, black 8 = 000101, row done; EOFB
        {"all black", 8, 0xFF, {0x26, 0xA2, 0x80, 0x08, 0x00, 0x80}},
    };
    for (const auto& c : cases) {
        tiffwriter::BilevelImage image;
        image.width = c.width;
        image.height = 1;
        image.rows = &c.row;
        image.stride = 1;
        EXPECT_EQ(tiffwriter::EncodeG4(image), c.stream) << c.what;
    }
}

TEST(TiffWriter, G4StreamsOfTwoRows) {
    // The first row of the first three cases, black 2..4 against the white row above:
    // horizontal 001, white 2 = 0111, black 3 = 10, then V0 = 1.
    const struct {
        const char* what;
        int width;
        std::vector<std::uint8_t> rows;
        std::vector<std::uint8_t> stream;
    } cases[] = {
        // white row: b2 = 5 lies before a1 = 8: pass 0001, then V0; EOFB
        {"pass", 8, {0x38, 0x00}, {0x2F, 0x46, 0x00, 0x20, 0x02}},
        // black 3..5: a1 = b1 + 1 twice, VR1 = 011 twice, then V0; EOFB
        {"right by one", 8, {0x38, 0x1C}, {0x2F, 0x5B, 0x80, 0x08, 0x00, 0x80}},
        // black 1..3: VL1 = 010 twice, then V0; EOFB
        {"left by one", 8, {0x38, 0x70}, {0x2F, 0x52, 0x80, 0x08, 0x00, 0x80}},
        // black 62..65 across the first 64 pixels' end, twice: horizontal 001, white 62 = 00110011,
        // black 4 = 011, V0; then the same row again: V0 three times; EOFB
        {"across 64 pixels", 72,
         {0, 0, 0, 0, 0, 0, 0, 0x03, 0xC0, 0, 0, 0, 0, 0, 0, 0, 0x03, 0xC0},
         {0x26, 0x6F, 0xC0, 0x04, 0x00, 0x40}},
    };
    for (const auto& c : cases) {
        tiffwriter::BilevelImage image;
        image.width = c.width;
        image.height = 2;
        image.rows = c.rows.data();
        image.stride = static_cast<std::ptrdiff_t>(c.rows.size() / 2);
        EXPECT_EQ(tiffwriter::EncodeG4(image), c.stream) << c.what;
    }
}

TEST(TiffWriter, RefusedImagesLeaveNoFile) {
    testenv::TempDir dir;
    BITMAPINFOHEADER good{};
    good.biSize = sizeof good;
    good.biWidth = 8;
    good.biHeight = 1;
    good.biPlanes = 1;
    good.biBitCount = 1;
    const struct {
        const char* what;
        void (*spoil)(BITMAPINFOHEADER&);
    } cases[] = {
        {"compressed rows", [](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; }},
        {"zero width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
        {"negative width", [](BITMAPINFOHEADER& h) { h.biWidth = -8; }},
        {"zero height", [](BITMAPINFOHEADER& h) { h.biHeight = 0; }},
        {"16 bits", [](BITMAPINFOHEADER& h) { h.biBitCount = 16; }},
        {"two planes", [](BITMAPINFOHEADER& h) { h.biPlanes = 2; }},
        {"short header", [](BITMAPINFOHEADER& h) { h.biSize = 12; }},
        {"more colours than bits allow", [](BITMAPINFOHEADER& h) { h.biClrUsed = 3; }},
        {"huge", [](BITMAPINFOHEADER& h) { h.biWidth = 1 << 20; }},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> block(sizeof good + 8 + 4, 0);
        auto* h = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
        *h = good;
        c.spoil(*h);
        const std::string path = dir.File("refused.tif");
        EXPECT_FALSE(tiffwriter::WriteDibTiff(path.c_str(), h, block.size())) << c.what;
        EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << c.what;
    }
    // A block shorter than its rows is refused when its size is known.
    std::vector<std::uint8_t> block(sizeof good + 8 + 4, 0);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
    *h = good;
    h->biHeight = 2;
    EXPECT_FALSE(tiffwriter::WriteDibTiff(dir.File("short.tif").c_str(), h, block.size()));
    h->biHeight = 1;
    EXPECT_TRUE(tiffwriter::WriteDibTiff(dir.File("fits.tif").c_str(), h, block.size()));
    // No folder to write into.
    EXPECT_FALSE(tiffwriter::WriteDibTiff(dir.File("no\\such\\folder.tif").c_str(), h, block.size()));
}

TEST(Tiff32, EntryIsOrdinal73AndTakesOnlyTheFaxPageFormat) {
    HMODULE library = GetModuleHandleA("Tiff32.dll");
    ASSERT_NE(library, nullptr) << "bound at load time";
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(73))),
              reinterpret_cast<void*>(&Tiff32WriteDib));

    testenv::TempDir dir;
    std::vector<std::uint8_t> block(sizeof(BITMAPINFOHEADER) + 8 + 4, 0);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = 8;
    h->biHeight = 1;
    h->biPlanes = 1;
    h->biBitCount = 1;
    EXPECT_EQ(Tiff32WriteDib(dir.File("a.tif").c_str(), h, 205, 0), 0);
    EXPECT_EQ(Tiff32WriteDib(dir.File("b.tif").c_str(), h, kTiff32FaxPage, 1), 0);
    EXPECT_NE(Tiff32WriteDib(dir.File("c.tif").c_str(), h, kTiff32FaxPage, 0), 0);
    EXPECT_EQ(testenv::FileNames(dir.Path()), std::vector<std::string>{"c.tif"});
}

}  // namespace
