/*
 * Draws single images out of one wide bitmap; the cel size is worked out once from the strip and
 * then gives the source rectangle for each drawing call.
 */
#include "owl/CelArray.h"

namespace OWL {

// At least one cel is assumed, which keeps the division below from dividing by zero. The division
// rounds down: a strip 100 wide with 3 cels gives a width of 33 and leaves the last column unused.
TCelArray::TCelArray(HBITMAP strip, int numCels) : strip_(strip), numCels_(numCels > 0 ? numCels : 1) {
    BITMAP bm{};
    if (strip_ && GetObjectA(strip_.Get(), sizeof(bm), &bm))
        celSize_ = SIZE{bm.bmWidth / numCels_, bm.bmHeight};
}

RECT TCelArray::CelRect(int cel) const {
    return RECT{cel * celSize_.cx, 0, (cel + 1) * celSize_.cx, celSize_.cy};
}

bool TCelArray::BitBlt(int cel, HDC dc, int x, int y, int w, int h, DWORD rop) const {
    if (!strip_ || cel < 0 || cel >= numCels_)
        return false;
    const MemoryDC mem(dc);
    if (!mem)
        return false;
    const SelectGuard selected(mem, strip_.Get());
    const RECT r = CelRect(cel);
    const BOOL ok = w == celSize_.cx && h == celSize_.cy
                        ? ::BitBlt(dc, x, y, w, h, mem, r.left, r.top, rop)
                        : StretchBlt(dc, x, y, w, h, mem, r.left, r.top, celSize_.cx, celSize_.cy, rop);
    return ok != FALSE;
}

}  // namespace OWL
