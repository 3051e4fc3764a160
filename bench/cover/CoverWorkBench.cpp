// Times the real render (draw, read back, G4 TIFF) of cover files that ask for the platform's
// slowest drawing, one page each; prints per case its name, the seconds for the page and the
// file's size.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <windows.h>

#include "KVClient/cover/CoverPage.h"
#include "KVClient/cover/FaxMsg.h"
#include "cover/CostlyCovers.h"
#include "cover/CoverFileBuilder.h"
#include "cover/PictureStorage.h"

namespace {

using coverfile::Builder;
using coverfile::Style;

// Takes the rectangle as left, top, right, bottom with y growing upwards: the page-sized cases
// pass a top of 528 and a bottom of -528. The fill colour is set in both cases; brushFlag alone
// tells filled from outline.
Style Pen(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::int32_t width, bool filled) {
    Style s{l, t, r, b};
    s.penWidth = width;
    s.brushFlag = filled ? 1 : 0;
    s.fillColour = RGB(0, 0, 0);
    return s;
}

// n polygon points spread at random over the page (polygon point 0,0 is the page's middle).
Builder& Scribble(Builder& b, int n, unsigned seed) {
    // A fixed seed gives the same points on each run, so times from different builds can be
    // compared. The raw generator output is reduced with % because the standard fixes the numbers
    // of mt19937, but not those of its distributions.
    std::mt19937 random(seed);
    b.U32(static_cast<std::uint32_t>(n));
    // The remainders give x from -399 to 413 (0 - 399 to 812 - 399) and y from 527 down to -528
    // (527 - 0 to 527 - 1055). The point count must already stand in front of the points.
    for (int i = 0; i < n; ++i)
        b.I32(static_cast<std::int32_t>(random() % 813) - 399).I32(527 - static_cast<std::int32_t>(random() % 1056));
    return b;
}

using coverfile::Repeated;

// The name serves as file name and as label in the output, so it must be valid in a path and
// should hold no spaces. Only the pointer is kept: the text has to outlive the list, as a literal
// does.
struct Case {
    const char* name;
    std::string bytes;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: cover_work_bench FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    // All covers are built in memory before the first one is timed. Where a polygon case repeats,
    // the index goes into the seed (100 + i, 7 + i), so its shapes differ from each other and
    // still stay the same from run to run.
    std::vector<Case> cases = {
        {"one-filled-polygon-of-32767-random-points",
         Repeated("CDrawPoly", 1, [](Builder& b, int) { Scribble(b.Common(Pen(0, 0, 9, 9, 1, true)), 32767, 1); })},
        {"2000-filled-64-point-polygons",
         Repeated("CDrawPoly", 2000, [](Builder& b, int i) { Scribble(b.Common(Pen(0, 0, 9, 9, 1, true)), 64, 100 + i); })},
        {"1000-page-sized-ellipses-pen-1024",
         Repeated("CDrawEllipse", 1000, [](Builder& b, int) { b.Common(Pen(-406, 528, 406, -528, 1024, false)); })},
        {"10-rounded-rectangles-pen-1024",
         Repeated("CDrawRoundRect", 10,
                  [](Builder& b, int i) { b.Common(Pen(-406 + i, 528, 406, -528, 1024, false)).I32(200).I32(200); })},
        {"two-32767-point-outlines-pen-1024",
         Repeated("CDrawPoly", 2, [](Builder& b, int i) { Scribble(b.Common(Pen(0, 0, 9, 9, 1024, false)), 32767, 7 + i); })},
        {"400-point-outline-pen-1",
         Repeated("CDrawPoly", 1, [](Builder& b, int) { Scribble(b.Common(Pen(0, 0, 9, 9, 1, false)), 400, 3); })},
        {"designed-busy-cover", coverfile::BusyCover()},
    };
    // Texts and pictures: the costliest of each kind, and a designed cover full of text.
    const std::string picture = pictures::StaticPictureStorage();
    // Taken by non-const reference so that the bytes can be moved into the list instead of copied.
    for (coverfile::CostlyCover& c : coverfile::CostlyTexts())
        cases.push_back({c.name, std::move(c.bytes)});
    cases.push_back({"1000-page-sized-pictures", coverfile::PageSizedPictures(picture).bytes});
    cases.push_back({"designed-cover-full-of-text", coverfile::DesignedTextCover(picture)});
    for (const Case& c : cases) {
        const std::string cover = folder + "\\" + c.name + ".cpe";
        FILE* f = std::fopen(cover.c_str(), "wb");
        if (!f)
            return 1;
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        std::fclose(f);
        CFaxMsg job;
        job.coverPagePath = cover;
        CCoverPage page;
        // Started after the cover is on disk and the page object exists, so the figure is for
        // Render alone.
        const auto start = std::chrono::steady_clock::now();
        // Each case keeps its own TIFF beside its cover. A failed render ends the run, and the
        // cases after it are not measured.
        if (page.Render(job, (folder + "\\" + c.name + ".tif").c_str(), true) != CCoverPage::kRendered)
            return 1;
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("%s %.3f %zu\n", c.name, took.count(), c.bytes.size());
        // Output to a pipe or file is buffered; flushing shows each result while the next slow
        // case runs and keeps it if that case brings the process down.
        std::fflush(stdout);
    }
    return 0;
}
