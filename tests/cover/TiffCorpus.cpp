// Writes TIFF pages with the tree's writer into a folder, each beside the pixels it must decode
// to (PBM for bilevel, PGM/PPM for grey and colour, made from the source bits by this program)
// and a line of the manifest; check_tiffs.py then reads them back with libtiff and PIL.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <windows.h>

#include "KVClient/cover/CoverPage.h"
#include "KVClient/cover/FaxMsg.h"
#include "cover/CostlyCovers.h"
#include "cover/CoverFileBuilder.h"
#include "platform/Tiff32/Tiff32.h"
#include "platform/tiff/TiffWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string g_folder;
FILE* g_manifest = nullptr;

std::string In(const std::string& name) { return g_folder + "\\" + name; }

bool WriteBytes(const std::string& path, const std::string& header, const Bytes& body) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fwrite(header.data(), 1, header.size(), f);
    std::fwrite(body.data(), 1, body.size(), f);
    return std::fclose(f) == 0;
}

// A bilevel page kept top-down, 1 = black, rows padded to whole bytes (the PBM layout).
struct Page {
    int width;
    int height;
    Bytes bits;
    std::size_t RowBytes() const { return (width + 7) / 8; }
    void Set(int x, int y, bool black) {
        std::uint8_t& b = bits[y * RowBytes() + x / 8];
        const std::uint8_t m = static_cast<std::uint8_t>(0x80 >> (x % 8));
        b = black ? (b | m) : (b & ~m);
    }
    bool Get(int x, int y) const { return (bits[y * RowBytes() + x / 8] >> (7 - x % 8)) & 1; }
};

Page Blank(int width, int height) { return Page{width, height, Bytes((width + 7) / 8 * height, 0)}; }

// Rows of random runs, each length drawn from a wide spread (1 to past a whole fax row), with
// every few rows a near-copy of the row above, so that all coding modes and run codes occur.
Page RandomPage(int width, int height, unsigned seed) {
    Page page = Blank(width, height);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> shortRun(1, 70);
    std::uniform_int_distribution<int> longRun(60, 3000);
    std::uniform_int_distribution<int> shift(-4, 4);
    for (int y = 0; y < height; ++y) {
        const int k = kind(random);
        if (y > 0 && k < 5) {
            // The row above with its edges moved a little (vertical and pass modes).
            for (int x = 0; x < width; ++x) {
                const int from = std::clamp(x + shift(random) / 3, 0, width - 1);
                page.Set(x, y, page.Get(from, y - 1));
            }
            continue;
        }
        bool black = k == 9;
        for (int x = 0; x < width;) {
            const int run = (k < 8) ? shortRun(random) : longRun(random);
            for (int i = 0; i < run && x < width; ++i, ++x)
                page.Set(x, y, black);
            black = !black;
        }
    }
    return page;
}

// Every pixel drawn at random: a change at most positions, runs of every short length.
Page NoisePage(int width, int height, unsigned seed) {
    Page page = Blank(width, height);
    std::mt19937 random(seed);
    for (auto& b : page.bits)
        b = static_cast<std::uint8_t>(random());
    return page;
}

// Runs that start and end next to the 64-pixel boundaries, one row per offset, rows ending black.
Page EdgesAtWords(int width) {
    Page page = Blank(width, 2 * 9);
    for (int y = 0; y < page.height; ++y) {
        const int shift = y / 2 - 4;  // -4 .. 4 around each boundary
        for (int boundary = 64; boundary < width; boundary += 64)
            for (int x = boundary + shift - (y % 2 ? 1 : 3); x < std::min(width, boundary + shift + 2); ++x)
                page.Set(x, y, true);
        page.Set(width - 1, y, true);
    }
    return page;
}

void Manifest(const std::string& name, const std::string& expected, int width, int height, unsigned xdpi,
              unsigned ydpi, const char* kind) {
    std::fprintf(g_manifest, "%s %s %d %d %u %u %s\n", name.c_str(), expected.c_str(), width, height, xdpi, ydpi,
                 kind);
}

void WritePbm(const std::string& name, const Page& page) {
    WriteBytes(In(name), "P4\n" + std::to_string(page.width) + " " + std::to_string(page.height) + "\n", page.bits);
}

bool ThroughPlainInterface(const std::string& name, const Page& page, tiffwriter::Resolution r) {
    tiffwriter::BilevelImage image;
    image.width = page.width;
    image.height = page.height;
    image.rows = page.bits.data();
    image.stride = static_cast<std::ptrdiff_t>(page.RowBytes());
    image.oneIsBlack = true;
    if (!tiffwriter::WriteBilevelG4Tiff(In(name + ".tif").c_str(), image, r))
        return false;
    WritePbm(name + ".pbm", page);
    Manifest(name + ".tif", name + ".pbm", page.width, page.height, r.x, r.y, "g4");
    return true;
}

// The page as a packed bottom-up DIB the way the cover renderer hands it over: colour 0 black,
// colour 1 white (a set bit is white).
Bytes BilevelDib(const Page& page, long xppm, long yppm, bool topDown) {
    const std::size_t stride = (page.width + 31) / 32 * 4;
    Bytes block(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD) + stride * page.height, 0);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = page.width;
    h->biHeight = topDown ? -page.height : page.height;
    h->biPlanes = 1;
    h->biBitCount = 1;
    h->biCompression = BI_RGB;
    h->biXPelsPerMeter = xppm;
    h->biYPelsPerMeter = yppm;
    h->biClrUsed = 2;
    h->biClrImportant = 2;
    auto* colours = reinterpret_cast<RGBQUAD*>(block.data() + sizeof(BITMAPINFOHEADER));
    colours[1] = RGBQUAD{255, 255, 255, 0};
    std::uint8_t* rows = block.data() + sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD);
    for (int y = 0; y < page.height; ++y) {
        std::uint8_t* row = rows + stride * (topDown ? y : page.height - 1 - y);
        for (std::size_t i = 0; i < page.RowBytes(); ++i)
            row[i] = static_cast<std::uint8_t>(~page.bits[y * page.RowBytes() + i]);
    }
    return block;
}

bool ThroughOrdinal(const std::string& name, const Page& page, long xppm, long yppm, unsigned xdpi, unsigned ydpi,
                    bool topDown) {
    const Bytes dib = BilevelDib(page, xppm, yppm, topDown);
    if (!Tiff32WriteDib(In(name + ".tif").c_str(), reinterpret_cast<const BITMAPINFOHEADER*>(dib.data()),
                        kTiff32FaxPage, 0))
        return false;
    WritePbm(name + ".pbm", page);
    Manifest(name + ".tif", name + ".pbm", page.width, page.height, xdpi, ydpi, "g4");
    return true;
}

// An 8-bit grey DIB (grey colour table) and a 24-bit one, with the pixel files they must give.
bool ContoneDibs() {
    const int w = 37, h = 23;
    const std::size_t stride8 = (w + 3) / 4 * 4, stride24 = (w * 3 + 3) / 4 * 4;
    Bytes grey(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) + stride8 * h, 0);
    Bytes colour(sizeof(BITMAPINFOHEADER) + stride24 * h, 0);
    Bytes pgm, ppm;
    for (Bytes* block : {&grey, &colour}) {
        auto* hd = reinterpret_cast<BITMAPINFOHEADER*>(block->data());
        hd->biSize = sizeof(BITMAPINFOHEADER);
        hd->biWidth = w;
        hd->biHeight = h;
        hd->biPlanes = 1;
        hd->biBitCount = block == &grey ? 8 : 24;
        hd->biXPelsPerMeter = 11811;  // 300 dpi
        hd->biYPelsPerMeter = 11811;
    }
    auto* table = reinterpret_cast<RGBQUAD*>(grey.data() + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < 256; ++i)
        table[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    std::uint8_t* rows8 = grey.data() + sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);
    std::uint8_t* rows24 = colour.data() + sizeof(BITMAPINFOHEADER);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t g = static_cast<std::uint8_t>(x * 7 + y * 11);
            const std::uint8_t r = static_cast<std::uint8_t>(x * 5), gr = static_cast<std::uint8_t>(y * 9),
                               b = static_cast<std::uint8_t>(x * y);
            rows8[stride8 * (h - 1 - y) + x] = g;
            std::uint8_t* p = rows24 + stride24 * (h - 1 - y) + 3 * x;
            p[0] = b;
            p[1] = gr;
            p[2] = r;
            pgm.push_back(g);
            ppm.insert(ppm.end(), {r, gr, b});
        }
    const std::string size = std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    if (!tiffwriter::WriteDibTiff(In("grey8.tif").c_str(), reinterpret_cast<BITMAPINFOHEADER*>(grey.data()),
                                  grey.size()) ||
        !tiffwriter::WriteDibTiff(In("rgb24.tif").c_str(), reinterpret_cast<BITMAPINFOHEADER*>(colour.data()),
                                  colour.size()))
        return false;
    WriteBytes(In("grey8.pgm"), "P5\n" + size, pgm);
    WriteBytes(In("rgb24.ppm"), "P6\n" + size, ppm);
    Manifest("grey8.tif", "grey8.pgm", w, h, 300, 300, "grey");
    Manifest("rgb24.tif", "rgb24.ppm", w, h, 300, 300, "rgb");
    return true;
}

// A busy cover page rendered into a TIFF, beside the page as GDI drew it (colour 0 black,
// bottom-up rows) turned into a PBM.
bool RenderedCover(const std::string& name, bool fine) {
    const std::string cover = In(name + ".cpe");
    const std::string bytes = coverfile::BusyCover();
    if (!WriteBytes(cover, "", Bytes(bytes.begin(), bytes.end())))
        return false;
    CFaxMsg job;
    job.recipientName = "Recipient & Co";
    job.comments = "Comments that wrap over the width of the field's box, twice or more.";
    job.coverPagePath = cover;
    std::vector<std::uint8_t> dib;
    CCoverPage drawing;
    if (drawing.DrawPage(job, fine, dib) != CCoverPage::kRendered)
        return false;
    CCoverPage render;
    if (render.Render(job, In(name + ".tif").c_str(), fine) != CCoverPage::kRendered)
        return false;
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
    Page page = Blank(h->biWidth, h->biHeight);
    const std::size_t stride = (h->biWidth + 31) / 32 * 4;
    const std::uint8_t* rows = dib.data() + sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD);
    for (int y = 0; y < page.height; ++y)
        for (std::size_t i = 0; i < page.RowBytes(); ++i)
            page.bits[y * page.RowBytes() + i] = static_cast<std::uint8_t>(~rows[stride * (page.height - 1 - y) + i]);
    WritePbm(name + ".pbm", page);
    Manifest(name + ".tif", name + ".pbm", page.width, page.height, 204, fine ? 196 : 98, "g4");
    return true;
}

// A filled disc of 1,000 points rendered into a TIFF, with places inside and outside it worked
// out by hand for PIL to read (probes.txt). Fine page: polygon point 0,0 is pixel 848,1076; the
// radius of 300 units is 637.6 pixels across and 612.5 rows down.
bool RenderedDisc() {
    const std::string cover = In("disc-fine.cpe");
    coverfile::Builder b;
    b.NewClass("CDrawPoly");
    const std::string bytes = coverfile::Disc(b, 1000, 300).Build();
    if (!WriteBytes(cover, "", Bytes(bytes.begin(), bytes.end())))
        return false;
    CFaxMsg job;
    job.coverPagePath = cover;
    CCoverPage render;
    if (render.Render(job, In("disc-fine.tif").c_str(), true) != CCoverPage::kRendered)
        return false;
    FILE* probes = std::fopen(In("probes.txt").c_str(), "w");
    if (!probes)
        return false;
    std::fprintf(probes, "disc-fine.tif 1728 2156 204 196\n");
    const char* places[] = {
        "848 1076 black",  "1420 1076 black", "276 1076 black", "848 525 black",   "848 1627 black",
        "529 1382 black",  "1167 770 black",  "1549 1076 white", "147 1076 white", "848 1750 white",
        "848 400 white",   "1400 1800 white",
    };
    for (const char* place : places)
        std::fprintf(probes, "%s\n", place);
    return std::fclose(probes) == 0;
}

// A designed cover full of text rendered into a TIFF, beside the same texts, fields, frame and
// rules drawn straight with GDI on a page set up as the renderer sets up the fine page (813 x 1056
// logical units mapped onto 1728 x 2156 pixels, rectangles centred on the page), so that a text
// cut or left out by the drawing budget shows as pixels that differ.
bool RenderedDesignedText() {
    const std::string cover = In("designed-text-fine.cpe");
    const std::string bytes = coverfile::DesignedTextCover("");
    if (!WriteBytes(cover, "", Bytes(bytes.begin(), bytes.end())))
        return false;
    CFaxMsg job;
    job.recipientName = "Recipient & Co";
    job.recipientFaxNumber = "+81 3 1234 5678";
    job.recipientCompany = "Company";
    job.senderRealName = "Sender";
    job.subject = "Subject";
    job.comments = coverfile::Words(1000);
    job.coverPagePath = cover;
    CCoverPage render;
    if (render.Render(job, In("designed-text-fine.tif").c_str(), true) != CCoverPage::kRendered)
        return false;

    const int width = 1728, height = 2156;
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    HDC dc = CreateCompatibleDC(display);
    HBITMAP bitmap = CreateBitmap(width, height, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, width, height, WHITENESS);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 813, 1056, nullptr);
    SetViewportExtEx(dc, width, height, nullptr);
    SetBkMode(dc, TRANSPARENT);
    const auto Place = [](const coverfile::Style& s) {
        return RECT{std::abs(s.left + 406), std::abs(s.top - 528), std::abs(s.right + 406), std::abs(s.bottom - 528)};
    };
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    RECT frame = Place(coverfile::Style{-400, 520, 400, -520});
    Rectangle(dc, frame.left, frame.top, frame.right, frame.bottom);
    for (const int y : {390, -310}) {
        const RECT rule = Place(coverfile::Style{-380, y, 380, y});
        MoveToEx(dc, rule.left, rule.top, nullptr);
        LineTo(dc, rule.right, rule.bottom);
    }
    const auto Text = [&](LOGFONTA font, const std::string& text, const coverfile::Style& box, UINT format) {
        font.lfCharSet = DEFAULT_CHARSET;
        HFONT f = CreateFontIndirectA(&font);
        HGDIOBJ oldFont = SelectObject(dc, f);
        RECT r = Place(box);
        DrawTextA(dc, text.c_str(), -1, &r, format | DT_WORDBREAK);
        SelectObject(dc, oldFont);
        DeleteObject(f);
    };
    for (const coverfile::DesignedText& t : coverfile::DesignedTexts())
        Text(t.font, t.text, t.box, t.format);
    // The fields as the job fills them; an ampersand between blanks is doubled to be drawn.
    const std::string fields[] = {"Recipient && Co", job.recipientFaxNumber, job.recipientCompany,
                                  job.senderRealName, job.subject, job.comments};
    const std::vector<coverfile::DesignedField> places = coverfile::DesignedFields();
    for (std::size_t i = 0; i < places.size(); ++i)
        Text(coverfile::Look(-14), fields[i], places[i].box, DT_LEFT);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SelectObject(dc, old);

    Page page = Blank(width, height);
    const std::size_t stride = (width + 31) / 32 * 4;
    std::vector<std::uint8_t> rows(stride * height);
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = -height;  // top row first
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    const int read = GetDIBits(dc, bitmap, 0, height, rows.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DeleteDC(display);
    if (read != height)
        return false;
    // Colour 0 of the table GetDIBits writes is black, as on the renderer's page.
    for (int y = 0; y < height; ++y)
        for (std::size_t i = 0; i < page.RowBytes(); ++i)
            page.bits[y * page.RowBytes() + i] = static_cast<std::uint8_t>(~rows[stride * y + i]);
    WritePbm("designed-text-fine.pbm", page);
    Manifest("designed-text-fine.tif", "designed-text-fine.pbm", width, height, 204, 196, "g4");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tiff_corpus FOLDER\n");
        return 2;
    }
    g_folder = argv[1];
    CreateDirectoryA(g_folder.c_str(), nullptr);
    g_manifest = std::fopen(In("manifest.txt").c_str(), "w");
    if (!g_manifest)
        return 1;
    bool ok = true;
    const tiffwriter::Resolution fine{204, 196};
    ok &= ThroughPlainInterface("random-fine", RandomPage(1728, 2156, 1), fine);
    ok &= ThroughPlainInterface("random-odd-width", RandomPage(1001, 300, 2), {200, 200});
    ok &= ThroughPlainInterface("random-wide", RandomPage(6007, 40, 3), {300, 300});
    ok &= ThroughPlainInterface("blank", Blank(1728, 1078), {204, 98});
    Page black = Blank(1728, 30);
    for (auto& b : black.bits)
        b = 0xFF;
    ok &= ThroughPlainInterface("black", black, fine);
    Page wideBlack = Blank(5200, 3);  // runs past the longest make-up code
    for (int x = 0; x < 5200; ++x)
        wideBlack.Set(x, 1, true);
    ok &= ThroughPlainInterface("wide-black-row", wideBlack, fine);
    Page dot = Blank(1, 1);
    dot.Set(0, 0, true);
    ok &= ThroughPlainInterface("one-black-pixel", dot, fine);
    ok &= ThroughPlainInterface("one-white-pixel", Blank(1, 1), fine);
    Page checker = Blank(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            checker.Set(x, y, (x + y) % 2);
    ok &= ThroughPlainInterface("checker", checker, fine);
    Page columns = Blank(1727, 40);
    for (int y = 0; y < columns.height; ++y)
        for (int x = 0; x < columns.width; x += 2)
            columns.Set(x, y, true);
    ok &= ThroughPlainInterface("columns-odd-width", columns, fine);
    ok &= ThroughPlainInterface("noise", NoisePage(1728, 200, 7), fine);
    ok &= ThroughPlainInterface("noise-odd-width", NoisePage(999, 100, 8), fine);
    ok &= ThroughPlainInterface("edges-at-words", EdgesAtWords(323), fine);
    Page blackOdd = Blank(1001, 5);
    for (int y = 0; y < blackOdd.height; ++y)
        for (int x = 0; x < blackOdd.width; ++x)
            blackOdd.Set(x, y, true);
    ok &= ThroughPlainInterface("black-odd-width", blackOdd, fine);
    // Through the exported ordinal, as the cover renderer calls it.
    ok &= ThroughOrdinal("dib-fine", RandomPage(1728, 2156, 4), 8031, 7716, 204, 196, false);
    ok &= ThroughOrdinal("dib-normal", RandomPage(1728, 1078, 5), 8031, 3858, 204, 98, false);
    ok &= ThroughOrdinal("dib-top-down", RandomPage(333, 77, 6), 8031, 7716, 204, 196, true);
    ok &= ThroughOrdinal("dib-noise", NoisePage(333, 60, 9), 8031, 7716, 204, 196, false);
    ok &= ContoneDibs();
    ok &= RenderedCover("cover-fine", true);
    ok &= RenderedCover("cover-normal", false);
    ok &= RenderedDisc();
    ok &= RenderedDesignedText();
    std::fclose(g_manifest);
    std::printf(ok ? "corpus written\n" : "corpus FAILED\n");
    return ok ? 0 : 1;
}
