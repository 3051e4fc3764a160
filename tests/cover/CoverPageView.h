// Reading a drawn page (the packed DIB CCoverPage::DrawPage gives): pixels by device position,
// top row first, and ink counts over areas.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include <windows.h>

namespace coverview {

class PageView {
public:
    explicit PageView(std::vector<std::uint8_t> dib) : dib_(std::move(dib)) {}
    const BITMAPINFOHEADER& Header() const { return *reinterpret_cast<const BITMAPINFOHEADER*>(dib_.data()); }
    int Width() const { return Header().biWidth; }
    int Height() const { return Header().biHeight; }
    // Colour 0 is black; rows are stored bottom-up.
    bool Black(int x, int y) const {
        const std::size_t stride = (Width() + 31) / 32 * 4;
        const std::uint8_t* rows = dib_.data() + sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD);
        const std::uint8_t byte = rows[stride * (Height() - 1 - y) + x / 8];
        return ((byte >> (7 - x % 8)) & 1) == 0;
    }
    int Ink(int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += Black(x, y);
        return n;
    }
    // Some black within `reach` pixels of the place (edges fall on rounded positions).
    bool BlackNear(int x, int y, int reach = 2) const {
        return Ink(x - reach, y - reach, x + reach + 1, y + reach + 1) > 0;
    }

private:
    std::vector<std::uint8_t> dib_;
};

}  // namespace coverview
