// Our own TIFF writer: one-page bilevel pages as CCITT Group 4 (T.6), grey and colour pages
// uncompressed. Plain functions over memory and a path; no window, no state.
//
// Users:
//  - Tiff32.dll (src/platform/Tiff32) wraps WriteDibTiff as its exported ordinal 73 for the
//    client's cover pages;
//  - any other DLL or program of the tree links the static library `tiffwriter` and calls these
//    functions directly (e.g. the image library writing a scanned page).
//
// Paths are narrow texts in the user's code page (CP932 here), opened with CreateFileA. A file
// that cannot be written whole is removed again, so a caller never meets half a TIFF.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include <windows.h>

namespace tiffwriter {

// A bilevel image in memory: `height` rows of `width` pixels, one bit per pixel, most
// significant bit first. `rows` points at the top row; `stride` is the byte distance from one row
// to the next below it (negative for a bottom-up buffer such as a DIB's). Padding bits past
// `width` are ignored.
struct BilevelImage {
    int width = 0;
    int height = 0;
    const std::uint8_t* rows = nullptr;
    std::ptrdiff_t stride = 0;
    bool oneIsBlack = true;  // false when a set bit is white (a DIB whose colour 1 is white)
};

// Resolution in dots per inch, written with unit inch.
struct Resolution {
    unsigned x = 204;
    unsigned y = 196;
};

// Dots per inch from a DIB's pixels per metre, rounded to the nearest whole number
// (8031 -> 204, 7716 -> 196, 3858 -> 98). 0 or less gives 0 (unknown).
unsigned DpiFromPixelsPerMetre(long pixelsPerMetre);

// The image as a T.6 data stream: rows top-down, white runs first, ending with EOFB.
// Empty when the image is invalid (width or height below 1, no rows).
std::vector<std::uint8_t> EncodeG4(const BilevelImage& image);

// Writes a one-page bilevel TIFF: Group 4, WhiteIsZero, one strip. True when written whole.
bool WriteBilevelG4Tiff(const char* path, const BilevelImage& image, Resolution resolution);

// A grey (8 bits) or RGB (3 x 8 bits) image, top row first, `stride` bytes between rows.
struct ContoneImage {
    int width = 0;
    int height = 0;
    int samplesPerPixel = 1;  // 1 grey (0 black), 3 RGB in that order
    const std::uint8_t* rows = nullptr;
    std::ptrdiff_t stride = 0;
};

// Writes a one-page uncompressed TIFF of a grey or RGB image. True when written whole.
bool WriteContoneTiff(const char* path, const ContoneImage& image, Resolution resolution);

// A packed DIB (BITMAPINFOHEADER, colour table, rows) as a one-page TIFF:
//  - 1 bit per pixel: bilevel Group 4 (the darker colour table entry is black);
//  - 4 or 8 bits with a grey colour table: 8-bit grey, uncompressed;
//  - 4 or 8 bits with colours, 24 or 32 bits: RGB, uncompressed.
// Only BI_RGB rows (bottom-up or top-down). The resolution comes from the header's pixels per
// metre; a header without one gives 200 dpi. `dibBytes` bounds the block when known (0: trust the
// header). True when written whole.
bool WriteDibTiff(const char* path, const BITMAPINFOHEADER* dib, std::size_t dibBytes = 0);

}  // namespace tiffwriter
