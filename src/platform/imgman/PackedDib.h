// Packed device-independent bitmaps (header, colour table, rows) as the image library hands them
// over, built from a source's memory-transfer rows.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

namespace imagelib {

// One page as top-down rows without padding: 1 bit per pixel (set bits black), 8 (grey, 0 black)
// or 24 (red, green, blue in that order).
struct PageImage {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int dpiX = 0;
    int dpiY = 0;
    std::vector<uint8_t> rows;
    size_t RowBytes() const { return (static_cast<size_t>(width) * bitsPerPixel + 7) / 8; }
};

// A global memory block holding the page as a bottom-up packed DIB (1-bit with a black-and-white
// table, 8-bit with a grey table, or 24-bit); null when memory runs out or the page is empty.
HGLOBAL BuildPackedDib(const PageImage& page);

}  // namespace imagelib
