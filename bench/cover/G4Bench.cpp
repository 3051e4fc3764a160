// Writes the pages of a folder of uncompressed bilevel PBM files as G4 TIFF files with the tree's
// writer; prints the seconds spent writing (reading the input is not timed).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

#include "platform/tiff/TiffWriter.h"

namespace {

bool ReadPbm(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& bits) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char magic[3] = {};
    const bool ok = std::fscanf(f, "%2s %d %d", magic, &width, &height) == 3 && std::string(magic) == "P4" &&
                    width > 0 && height > 0 && std::fgetc(f) != EOF;
    if (ok) {
        bits.resize(static_cast<std::size_t>((width + 7) / 8) * height);
        if (std::fread(bits.data(), 1, bits.size(), f) != bits.size()) {
            std::fclose(f);
            return false;
        }
    }
    std::fclose(f);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: g4_bench INFOLDER OUTFOLDER COUNT\n");
        return 2;
    }
    const std::string in = argv[1], out = argv[2];
    const int count = std::atoi(argv[3]);
    double seconds = 0;
    for (int i = 0; i < count; ++i) {
        const std::string name = "page" + std::to_string(i);
        int width = 0, height = 0;
        std::vector<std::uint8_t> bits;
        if (!ReadPbm(in + "\\" + name + ".pbm", width, height, bits))
            return 1;
        tiffwriter::BilevelImage image;
        image.width = width;
        image.height = height;
        image.rows = bits.data();
        image.stride = (width + 7) / 8;
        const auto start = std::chrono::steady_clock::now();
        if (!tiffwriter::WriteBilevelG4Tiff((out + "\\" + name + ".tif").c_str(), image, {204, 196}))
            return 1;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::printf("%.4f\n", seconds);
    return 0;
}
