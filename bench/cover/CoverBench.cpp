// Times the render of a busy drawing cover page (drawing and G4 TIFF writing), many times over;
// prints the seconds per page.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <windows.h>

#include "KVClient/cover/CoverPage.h"
#include "KVClient/cover/FaxMsg.h"
#include "cover/CoverFileBuilder.h"

// The exit code is 2 for missing arguments and 1 when the cover cannot be written or a page fails
// to render; a time is printed only when each page succeeded.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: cover_bench FOLDER COUNT\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int count = std::atoi(argv[2]);
    const std::string cover = folder + "\\busy.cpe";
    const std::string bytes = coverfile::BusyCover();
    // Written and closed before the clock starts, so making the cover is not part of the measured
    // time.
    FILE* f = std::fopen(cover.c_str(), "wb");
    if (!f)
        return 1;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    CFaxMsg job;
    job.recipientName = "Recipient & Co";
    job.comments = std::string(400, 'c');
    const auto start = std::chrono::steady_clock::now();
    // Each pass constructs a new CCoverPage and names the same busy.tif, so the time includes that
    // construction and the folder does not fill up with a high COUNT.
    for (int i = 0; i < count; ++i) {
        job.coverPagePath = cover;
        CCoverPage page;
        if (page.Render(job, (folder + "\\busy.tif").c_str(), true) != CCoverPage::kRendered)
            return 1;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // A mean, so a slower first page is spread over the run: 6 seconds for 50 pages print 0.1200.
    std::printf("%.4f\n", took.count() / count);
    return 0;
}
