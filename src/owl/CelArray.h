// TCelArray: a strip bitmap of equal-sized images (cels) side by side, drawn one cel at a time.
#pragma once
#include <windows.h>

#include "owl/GdiHandles.h"

namespace OWL {

class TCelArray {
public:
    // Takes ownership of the strip; numCels cels across its width.
    TCelArray(HBITMAP strip, int numCels);
    TCelArray(const TCelArray&) = delete;
    TCelArray& operator=(const TCelArray&) = delete;

    HBITMAP GetBitmap() const { return strip_.Get(); }
    int NumCels() const { return numCels_; }
    SIZE CelSize() const { return celSize_; }
    // The cel's rectangle within the strip.
    RECT CelRect(int cel) const;
    // Copies the cel to (x, y) of dc, stretched to w x h when they differ from the cel size.
    bool BitBlt(int cel, HDC dc, int x, int y, int w, int h, DWORD rop = SRCCOPY) const;

private:
    GdiObject<HBITMAP> strip_;
    int numCels_;
    SIZE celSize_{};
};

}  // namespace OWL
