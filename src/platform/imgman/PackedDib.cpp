#include "platform/imgman/PackedDib.h"

#include <cstring>

namespace imagelib {
namespace {

size_t DibStride(int width, int bits) { return ((static_cast<size_t>(width) * bits + 31) / 32) * 4; }

int DotsPerMetreFromDpi(int dpi) { return static_cast<int>(dpi * 10000.0 / 254.0 + 0.5); }
int DpiFromDotsPerMetre(LONG dpm) { return static_cast<int>(dpm * 254.0 / 10000.0 + 0.5); }

// Releases a global lock however the function returns.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL block) : block_(block), data_(block ? GlobalLock(block) : nullptr) {}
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

uint8_t Luminance(const RGBQUAD& c) {
    return static_cast<uint8_t>((c.rgbRed * 299 + c.rgbGreen * 587 + c.rgbBlue * 114 + 500) / 1000);
}

}  // namespace

HGLOBAL BuildPackedDib(const PageImage& page) {
    if (page.width <= 0 || page.height <= 0)
        return nullptr;
    const int bits = page.bitsPerPixel;
    if (bits != 1 && bits != 8 && bits != 24)
        return nullptr;
    const int colours = bits == 24 ? 0 : (1 << bits);
    const size_t stride = DibStride(page.width, bits);
    const size_t header = sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD);
    const size_t total = header + stride * page.height;
    if (page.rows.size() < page.RowBytes() * page.height)
        return nullptr;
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
            uint8_t* to = pixels + stride * (page.height - 1 - y);
            if (bits == 24) {
                for (int x = 0; x < page.width; ++x) {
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

bool ReadPackedDib(HGLOBAL dib, PageImage& page) {
    if (!dib)
        return false;
    const SIZE_T blockSize = GlobalSize(dib);
    GlobalLockGuard lock(dib);
    const auto* base = static_cast<const uint8_t*>(lock.Data());
    if (!base || blockSize < sizeof(BITMAPINFOHEADER))
        return false;
    BITMAPINFOHEADER info;
    std::memcpy(&info, base, sizeof info);
    if (info.biSize < sizeof(BITMAPINFOHEADER) || info.biSize > blockSize || info.biCompression != BI_RGB ||
        info.biWidth <= 0 || info.biHeight == 0 || info.biWidth > 100000 || info.biHeight > 100000 ||
        info.biHeight < -100000)
        return false;
    const int bits = info.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return false;
    const int width = info.biWidth;
    const bool bottomUp = info.biHeight > 0;
    const int height = bottomUp ? info.biHeight : -info.biHeight;
    const size_t colours = bits <= 8 ? (info.biClrUsed ? info.biClrUsed : (1u << bits)) : 0;
    if (colours > 256)
        return false;
    const size_t header = info.biSize + colours * sizeof(RGBQUAD);
    const size_t stride = DibStride(width, bits);
    if (header > blockSize || (blockSize - header) / stride < static_cast<size_t>(height))
        return false;
    RGBQUAD table[256] = {};
    std::memcpy(table, base + info.biSize, colours * sizeof(RGBQUAD));
    const uint8_t* pixels = base + header;

    bool bilevel = bits <= 8, grey = bits <= 8;
    for (size_t i = 0; i < colours; ++i) {
        const RGBQUAD& c = table[i];
        const bool isGrey = c.rgbRed == c.rgbGreen && c.rgbGreen == c.rgbBlue;
        grey = grey && isGrey;
        bilevel = bilevel && isGrey && (c.rgbRed == 0 || c.rgbRed == 255);
    }
    page = PageImage{};
    page.width = width;
    page.height = height;
    page.bitsPerPixel = bilevel ? 1 : grey ? 8 : 24;
    page.dpiX = DpiFromDotsPerMetre(info.biXPelsPerMeter);
    page.dpiY = DpiFromDotsPerMetre(info.biYPelsPerMeter);
    const size_t rowBytes = page.RowBytes();
    page.rows.assign(rowBytes * height, 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = pixels + stride * (bottomUp ? height - 1 - y : y);
        uint8_t* to = page.rows.data() + rowBytes * y;
        for (int x = 0; x < width; ++x) {
            RGBQUAD c{};
            if (bits <= 8) {
                const int shift = 8 - bits - (x * bits) % 8;
                const int index = (from[(x * bits) / 8] >> shift) & ((1 << bits) - 1);
                c = table[static_cast<size_t>(index) < colours ? index : 0];
            } else {
                const uint8_t* p = from + x * (bits / 8);
                c = RGBQUAD{p[0], p[1], p[2], 0};
            }
            if (page.bitsPerPixel == 1) {
                if (c.rgbRed == 0)
                    to[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            } else if (page.bitsPerPixel == 8) {
                to[x] = grey ? c.rgbRed : Luminance(c);
            } else {
                to[3 * x] = c.rgbRed;
                to[3 * x + 1] = c.rgbGreen;
                to[3 * x + 2] = c.rgbBlue;
            }
        }
    }
    return true;
}

}  // namespace imagelib
