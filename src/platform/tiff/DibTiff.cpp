// A packed DIB as a TIFF page: bilevel rows go to the Group 4 writer, the others are expanded to
// 8-bit grey or RGB.
#include "platform/tiff/TiffWriter.h"

namespace tiffwriter {
namespace {

constexpr unsigned kDefaultDpi = 200;
constexpr long kLargestSide = 1 << 16;

// The geometry of a DIB after checking. Both pointers lead into the caller's block, so the layout
// is usable only while that block stays locked and in place.
struct DibLayout {
    int width = 0;
    int height = 0;  // rows, always positive
    bool bottomUp = true;
    int bits = 0;
    std::size_t colours = 0;
    const RGBQUAD* palette = nullptr;
    const std::uint8_t* firstStored = nullptr;  // the row stored first in the block
    std::size_t stride = 0;
};

// Checks the header before deriving addresses from it, and fills the layout only once the format,
// sides and palette size are accepted. A false return can leave the layout partly filled, so
// callers must not use it then.
bool ReadLayout(const BITMAPINFOHEADER* dib, std::size_t dibBytes, DibLayout& out) {
    if (dib == nullptr || dib->biSize < sizeof(BITMAPINFOHEADER) || dib->biCompression != BI_RGB ||
        dib->biPlanes != 1)
        return false;
    const int bits = dib->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return false;
    const long width = dib->biWidth;
    const long height = dib->biHeight < 0 ? -static_cast<long>(dib->biHeight) : dib->biHeight;
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide)
        return false;
    std::size_t colours = 0;
    if (bits <= 8) {
        const std::size_t most = std::size_t{1} << bits;
        // Zero in biClrUsed means a full palette: 16 entries at 4 bits, 256 at 8. A larger count
        // than the depth can index is refused.
        colours = dib->biClrUsed == 0 ? most : dib->biClrUsed;
        if (colours > most)
            return false;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.bottomUp = dib->biHeight > 0;
    out.bits = bits;
    out.colours = colours;
    // DIB rows are padded to 4 bytes. A bilevel row of 1700 pixels gives (1700 + 31) / 32 = 54
    // words, so 216 bytes, though 213 would hold the pixels.
    out.stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    const auto* base = reinterpret_cast<const std::uint8_t*>(dib);
    out.palette = reinterpret_cast<const RGBQUAD*>(base + dib->biSize);
    const std::size_t rowsAt = dib->biSize + colours * sizeof(RGBQUAD);
    // Header, palette and all rows must fit in the block. A dibBytes of zero means the size is not
    // known and leaves this check out.
    if (dibBytes != 0 && rowsAt + out.stride * out.height > dibBytes)
        return false;
    out.firstStored = base + rowsAt;
    return true;
}

// A bottom-up DIB stores its last row first, so the top row is height - 1 strides further on.
// Together with the negative step from Downwards, this lets the writers go from top to bottom for
// either order.
const std::uint8_t* TopRow(const DibLayout& dib) {
    return dib.bottomUp ? dib.firstStored + dib.stride * (dib.height - 1) : dib.firstStored;
}

std::ptrdiff_t Downwards(const DibLayout& dib) {
    return dib.bottomUp ? -static_cast<std::ptrdiff_t>(dib.stride) : static_cast<std::ptrdiff_t>(dib.stride);
}

// Weighted brightness scaled by 1000, up to 255000 for white. It serves only to compare two
// colours, so it is not divided back.
unsigned Luminance(const RGBQUAD& c) {
    return 299u * c.rgbRed + 587u * c.rgbGreen + 114u * c.rgbBlue;
}

bool IsGrey(const RGBQUAD& c) {
    return c.rgbRed == c.rgbGreen && c.rgbGreen == c.rgbBlue;
}

// Each axis falls back to the default separately, when the header gives no resolution or one that
// rounds to 0 dpi.
Resolution FromHeader(const BITMAPINFOHEADER* dib) {
    Resolution r;
    r.x = DpiFromPixelsPerMetre(dib->biXPelsPerMeter);
    r.y = DpiFromPixelsPerMetre(dib->biYPelsPerMeter);
    if (r.x == 0)
        r.x = kDefaultDpi;
    if (r.y == 0)
        r.y = kDefaultDpi;
    return r;
}

bool WriteBilevel(const char* path, const DibLayout& dib, Resolution resolution) {
    BilevelImage image;
    image.width = dib.width;
    image.height = dib.height;
    image.rows = TopRow(dib);
    image.stride = Downwards(dib);
    // A set bit is colour 1: black when colour 1 is the darker entry.
    image.oneIsBlack = dib.colours == 2 && Luminance(dib.palette[1]) < Luminance(dib.palette[0]);
    return WriteBilevelG4Tiff(path, image, resolution);
}

// The leftmost pixel sits in the highest bits. At 4 bits, x = 2 reads the high half of row[1] and
// x = 3 its low half.
unsigned PaletteIndex(const std::uint8_t* row, int x, int bits) {
    if (bits == 8)
        return row[x];
    if (bits == 4)
        return (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0x0F;
    return (row[x / 8] >> (7 - x % 8)) & 1;
}

bool WriteExpanded(const char* path, const DibLayout& dib, Resolution resolution) {
    // One coloured palette entry is enough to make the page RGB, even if no pixel uses it. Depths
    // of 24 and 32 bits are written as RGB without looking at the pixels.
    bool grey = dib.bits <= 8;
    for (std::size_t i = 0; grey && i < dib.colours; ++i)
        grey = IsGrey(dib.palette[i]);
    const int samples = grey ? 1 : 3;
    const std::size_t rowBytes = static_cast<std::size_t>(dib.width) * samples;
    std::vector<std::uint8_t> pixels(rowBytes * dib.height);
    const std::uint8_t* source = TopRow(dib);
    for (int y = 0; y < dib.height; ++y, source += Downwards(dib)) {
        std::uint8_t* out = pixels.data() + rowBytes * y;
        for (int x = 0; x < dib.width; ++x) {
            // Starts as black, which is what a pixel keeps when its index lies past a shortened
            // palette.
            RGBQUAD c{};
            if (dib.bits <= 8) {
                const unsigned index = PaletteIndex(source, x, dib.bits);
                if (index < dib.colours)
                    c = dib.palette[index];
            } else {
                // DIB pixels are stored blue, green, red, while the TIFF rows need red first. The
                // fourth byte of a 32-bit pixel is skipped.
                const std::uint8_t* p = source + static_cast<std::size_t>(x) * (dib.bits / 8);
                c.rgbBlue = p[0];
                c.rgbGreen = p[1];
                c.rgbRed = p[2];
            }
            if (grey) {
                // The palette was found to be all grey, so any one component carries the whole
                // value.
                out[x] = c.rgbRed;
            } else {
                out[3 * x] = c.rgbRed;
                out[3 * x + 1] = c.rgbGreen;
                out[3 * x + 2] = c.rgbBlue;
            }
        }
    }
    ContoneImage image;
    image.width = dib.width;
    image.height = dib.height;
    image.samplesPerPixel = samples;
    image.rows = pixels.data();
    image.stride = static_cast<std::ptrdiff_t>(rowBytes);
    return WriteContoneTiff(path, image, resolution);
}

}  // namespace

bool WriteDibTiff(const char* path, const BITMAPINFOHEADER* dib, std::size_t dibBytes) {
    DibLayout layout;
    if (!ReadLayout(dib, dibBytes, layout))
        return false;
    const Resolution resolution = FromHeader(dib);
    // One bit per pixel goes straight to the G4 writer without being expanded; the other depths
    // need their palette or byte order resolved first.
    if (layout.bits == 1)
        return WriteBilevel(path, layout, resolution);
    return WriteExpanded(path, layout, resolution);
}

}  // namespace tiffwriter
