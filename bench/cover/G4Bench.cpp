// Writes the pages of a folder of uncompressed bilevel PBM files as G4 TIFF files with the tree's
// writer. Prints two times in seconds for all pages: reading the input, and writing the files
// (encoding, container, file system). With --parts the writing is split into encoding in memory
// and the rest (each page is then encoded twice, once untimed by the split).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <windows.h>

#include "KVClient/foundation/ScopedHandle.h"
#include "platform/tiff/TiffWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The whole file in one read into `file` (kept from page to page), its rows in `image`. Only the
// plain "P4 width height" header the page maker writes.
bool ReadPbm(const std::string& path, std::vector<std::uint8_t>& file, tiffwriter::BilevelImage& image) {
    ScopedKernelHandle handle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER size{};
    if (!handle || !GetFileSizeEx(handle.Get(), &size) || size.QuadPart < 8 || size.QuadPart > (1 << 28))
        return false;
    file.resize(static_cast<std::size_t>(size.QuadPart) + 1);  // room for the header's end mark
    DWORD done = 0;
    if (!ReadFile(handle.Get(), file.data(), static_cast<DWORD>(size.QuadPart), &done, nullptr) ||
        done != size.QuadPart)
        return false;
    file[done] = 0;
    const char* text = reinterpret_cast<const char*>(file.data());
    char* end = nullptr;
    if (text[0] != 'P' || text[1] != '4')
        return false;
    image.width = static_cast<int>(std::strtol(text + 2, &end, 10));
    image.height = static_cast<int>(std::strtol(end, &end, 10));
    const std::size_t header = static_cast<std::size_t>(end - text) + 1;  // one whitespace byte
    image.stride = (image.width + 7) / 8;
    image.rows = file.data() + header;
    return image.width > 0 && image.height > 0 &&
           header + static_cast<std::size_t>(image.stride) * image.height <= done;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: g4_bench INFOLDER OUTFOLDER COUNT [--parts]\n");
        return 2;
    }
    const std::string in = argv[1], out = argv[2];
    const int count = std::atoi(argv[3]);
    const bool parts = argc > 4 && std::string(argv[4]) == "--parts";
    double reading = 0, encoding = 0, writing = 0;
    std::vector<std::uint8_t> file;
    for (int i = 0; i < count; ++i) {
        const std::string name = "page" + std::to_string(i);
        tiffwriter::BilevelImage image;
        auto start = Clock::now();
        if (!ReadPbm(in + "\\" + name + ".pbm", file, image))
            return 1;
        reading += Since(start);
        if (parts) {
            start = Clock::now();
            if (tiffwriter::EncodeG4(image).empty())
                return 1;
            encoding += Since(start);
        }
        start = Clock::now();
        if (!tiffwriter::WriteBilevelG4Tiff((out + "\\" + name + ".tif").c_str(), image, {204, 196}))
            return 1;
        writing += Since(start);
    }
    if (parts)
        std::printf("read %.4f encode %.4f file %.4f\n", reading, encoding, writing - encoding);
    else
        std::printf("%.4f %.4f\n", reading, writing);
    return 0;
}
