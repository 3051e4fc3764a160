#include "KVClient/dialogs/PopupCels.h"

#include "owl/GdiHandles.h"

namespace {

void FillSolid(HDC dc, int left, int top, int right, int bottom, int sysColor) {
    const RECT r{left, top, right, bottom};
    FillRect(dc, &r, GetSysColorBrush(sysColor));
}

// One-pixel lines along the inside of the rectangle: light on top and left, dark right and bottom.
void Edge(HDC dc, const RECT& r, int topLeftColor, int bottomRightColor) {
    FillSolid(dc, r.left, r.top, r.right, r.top + 1, topLeftColor);
    FillSolid(dc, r.left, r.top, r.left + 1, r.bottom, topLeftColor);
    FillSolid(dc, r.left, r.bottom - 1, r.right, r.bottom, bottomRightColor);
    FillSolid(dc, r.right - 1, r.top, r.right, r.bottom, bottomRightColor);
}

void Border(HDC dc, int left, int cw, int ch) {
    const RECT r{left, 0, left + cw, ch};
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
}

}  // namespace

bool DrawPopupCels(HBITMAP strip, HBITMAP face, int w, int h) {
    if (!strip || !face || w <= 0 || h <= 0)
        return false;
    OWL::MemoryDC stripDC;
    OWL::MemoryDC faceDC;
    if (!stripDC || !faceDC)
        return false;
    OWL::SelectGuard stripSel(stripDC, strip);
    OWL::SelectGuard faceSel(faceDC, face);
    const int cw = PopupCelWidth(w);
    const int ch = PopupCelHeight(h);

    // Up: a raised edge inside the frame, the glyph within it.
    int left = 0;
    Border(stripDC, left, cw, ch);
    BitBlt(stripDC, left + 2, 2, w, h, faceDC, 0, 0, SRCCOPY);
    Edge(stripDC, {left + 1, 1, left + cw - 1, ch - 1}, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);

    // Pressed: a flat face with a shadow along top and left, the glyph one pixel down and right.
    left = cw;
    Border(stripDC, left, cw, ch);
    FillSolid(stripDC, left + 1, 1, left + cw - 1, ch - 1, COLOR_BTNFACE);
    BitBlt(stripDC, left + 3, 3, w, h, faceDC, 0, 0, SRCCOPY);
    FillSolid(stripDC, left + 1, 1, left + cw - 1, 2, COLOR_BTNSHADOW);
    FillSolid(stripDC, left + 1, 1, left + 2, ch - 1, COLOR_BTNSHADOW);

    // Disabled: the glyph's dark pixels take the shadow colour (PSDPxax with the glyph as source;
    // read from the face bitmap, which holds the same pixels, since a blit of a bitmap onto itself
    // is not reliable everywhere).
    left = 2 * cw;
    Border(stripDC, left, cw, ch);
    FillSolid(stripDC, left + 1, 1, left + cw - 1, ch - 1, COLOR_BTNFACE);
    BitBlt(stripDC, left + 2, 2, w, h, faceDC, 0, 0, SRCCOPY);
    HGDIOBJ oldBrush = SelectObject(stripDC, GetSysColorBrush(COLOR_BTNSHADOW));
    BitBlt(stripDC, left + 2, 2, w, h, faceDC, 0, 0, 0xB8074A);
    SelectObject(stripDC, oldBrush);
    Edge(stripDC, {left + 1, 1, left + cw - 1, ch - 1}, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    return true;
}

PopupCel CelForState(UINT itemState) {
    if (itemState & ODS_SELECTED)
        return PopupCelPressed;
    if (itemState & ODS_DISABLED)
        return PopupCelDisabled;
    return PopupCelUp;
}
