/*
 * Turns a top-down page without padding into one movable global block: header, colour table, then
 * bottom-up rows padded to 4 bytes. BuildPackedDib checks size, depth and row data first, so
 * nothing is allocated for a page it refuses. It then fills the block under GlobalLockGuard and
 * returns it unlocked. The caller owns the result.
 */
#include "platform/imgman/PackedDib.h"

#include <cstring>

namespace imagelib {
namespace {

// Rounds a row up to whole 32-bit units: 1700 pixels at 1 bit give 1731 / 32 = 54 units, so 216
// bytes, where the page's own row has 213.
size_t DibStride(int width, int bits) { return ((static_cast<size_t>(width) * bits + 31) / 32) * 4; }

// An inch is 0.0254 m, so 300 dpi is 3000000 / 254 = 11811.02, rounded to 11811.
int DotsPerMetreFromDpi(int dpi) { return static_cast<int>(dpi * 10000.0 / 254.0 + 0.5); }

// Releases a global lock however the function returns.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL block) : block_(block), data_(block ? GlobalLock(block) : nullptr) {}
    // Unlocks only what was locked, so a failed lock leaves nothing to undo.
    ~GlobalLockGuard() {
        if (data_)
            GlobalUnlock(block_);
    }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
    void* Data() const { return data_; }

private:
    HGLOBAL block_;
    void* data_;
};

}  // namespace

HGLOBAL BuildPackedDib(const PageImage& page) {
    if (page.width <= 0 || page.height <= 0)
        return nullptr;
    const int bits = page.bitsPerPixel;
    if (bits != 1 && bits != 8 && bits != 24)
        return nullptr;
    const int colours = bits == 24 ? 0 : (1 << bits);
    const size_t stride = DibStride(page.width, bits);
    // The pixels start after the table: at byte 48 for 1 bit (40 + 2 * 4), 1064 for 8 bits and 40
    // for 24 bits.
    const size_t header = sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD);
    const size_t total = header + stride * page.height;
    // Without this check, short row data would make the copy below read past the vector.
    if (page.rows.size() < page.RowBytes() * page.height)
        return nullptr;
    // Zeroed memory leaves the row padding and the header fields not set below at 0.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total);
    if (!block)
        return nullptr;
    {
        GlobalLockGuard lock(block);
        auto* base = static_cast<uint8_t*>(lock.Data());
        if (!base) {
            GlobalFree(block);
            return nullptr;
        }
        auto* info = reinterpret_cast<BITMAPINFOHEADER*>(base);
        info->biSize = sizeof(BITMAPINFOHEADER);
        info->biWidth = page.width;
        info->biHeight = page.height;  // bottom-up
        info->biPlanes = 1;
        info->biBitCount = static_cast<WORD>(bits);
        info->biCompression = BI_RGB;
        info->biSizeImage = static_cast<DWORD>(stride * page.height);
        info->biXPelsPerMeter = DotsPerMetreFromDpi(page.dpiX);
        info->biYPelsPerMeter = DotsPerMetreFromDpi(page.dpiY);
        info->biClrUsed = static_cast<DWORD>(colours);
        auto* table = reinterpret_cast<RGBQUAD*>(base + sizeof(BITMAPINFOHEADER));
        if (bits == 1) {
            // Index 0 white, 1 black: the page's set bits are black.
            table[0] = RGBQUAD{255, 255, 255, 0};
            table[1] = RGBQUAD{0, 0, 0, 0};
        } else if (bits == 8) {
            for (int i = 0; i < 256; ++i)
                table[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        }
        uint8_t* pixels = base + header;
        const size_t rowBytes = page.RowBytes();
        for (int y = 0; y < page.height; ++y) {
            const uint8_t* from = page.rows.data() + rowBytes * y;
            // Flips the page: with 3 rows, row 0 goes to stride * 2 and row 2 to the start.
            uint8_t* to = pixels + stride * (page.height - 1 - y);
            if (bits == 24) {
                for (int x = 0; x < page.width; ++x) {
                    // A 24-bit DIB stores blue, green, red, so the outer two bytes change places.
                    to[3 * x] = from[3 * x + 2];
                    to[3 * x + 1] = from[3 * x + 1];
                    to[3 * x + 2] = from[3 * x];
                }
            } else {
                std::memcpy(to, from, rowBytes);
            }
        }
    }
    return block;
}

}  // namespace imagelib
