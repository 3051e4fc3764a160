/*
 * Checks the strip of three button pictures that DrawPopupCels makes from a glyph, and the choice
 * of picture for an owner-draw state. A small glyph with known pixels is drawn into a bitmap, the
 * strip is made from it, and single pixels are compared with the current system colours. The cels
 * lie side by side in the order up, pressed, disabled.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "owl/GdiHandles.h"
#include "KVClient/dialogs/PopupCels.h"

namespace {

// The caller owns the bitmap and must delete it. It has the screen's format, so colours read back
// can be compared with the system colours.
HBITMAP ScreenBitmap(int w, int h) {
    HDC screen = GetDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    return bmp;
}

COLORREF PixelAt(HBITMAP bmp, int x, int y) {
    OWL::MemoryDC dc;
    OWL::SelectGuard sel(dc, bmp);
    return GetPixel(dc, x, y);
}

// A 6 x 5 glyph on the face colour with one black and one white pixel.
TEST(PopupCels, ThreeStatesAroundTheGlyph) {
    // The positions below rely on cels of 10 x 9, the glyph size plus 4 each way, so the cels
    // start at x 0, 10 and 20. Glyph pixel (2,2) shows at (4,4) when up and at (15,5) when
    // pressed.
    const int w = 6, h = 5, cw = PopupCelWidth(w), ch = PopupCelHeight(h);
    OWL::GdiObject<HBITMAP> face(ScreenBitmap(w, h));
    {
        // The inner block ends the selection of the face bitmap before DrawPopupCels uses it,
        // since a bitmap can be selected into only one device context at a time.
        OWL::MemoryDC dc;
        OWL::SelectGuard sel(dc, face.Get());
        const RECT all{0, 0, w, h};
        FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
        SetPixel(dc, 2, 2, RGB(0, 0, 0));
        SetPixel(dc, 3, 2, RGB(255, 255, 255));
    }
    OWL::GdiObject<HBITMAP> strip(ScreenBitmap(3 * cw, ch));
    ASSERT_TRUE(DrawPopupCels(strip.Get(), face.Get(), w, h));

    const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME), light = GetSysColor(COLOR_BTNHIGHLIGHT),
                   dark = GetSysColor(COLOR_BTNSHADOW), faceColor = GetSysColor(COLOR_BTNFACE);
    static const struct {
        const char* what;
        int x, y;
        int color;  // 0 frame, 1 light, 2 dark, 3 face, 4 black, 5 white
    } cases[] = {
        {"up: frame corner", 0, 0, 0},
        {"up: raised edge top left", 1, 1, 1},
        {"up: raised edge bottom right", 6 + 4 - 2, 5 + 4 - 2, 2},
        {"up: glyph at (2,2)", 2 + 2, 2 + 2, 4},
        {"pressed: frame", 10, 0, 0},
        {"pressed: shadow on top", 10 + 3, 1, 2},
        {"pressed: shadow on the left", 11, 4, 2},
        {"pressed: glyph one pixel further", 10 + 3 + 2, 3 + 2, 4},
        {"pressed: no raised edge at bottom right", 10 + 8, 7, 3},
        {"disabled: frame", 20, ch - 1, 0},
        {"disabled: dark glyph pixel takes the shadow", 20 + 2 + 2, 2 + 2, 2},
        {"disabled: white glyph pixel stays", 20 + 2 + 3, 2 + 2, 5},
        {"disabled: raised edge", 21, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The order must match the colour numbers in the table above.
        const COLORREF expected[] = {frame, light, dark, faceColor, RGB(0, 0, 0), RGB(255, 255, 255)};
        EXPECT_EQ(PixelAt(strip.Get(), c.x, c.y), expected[c.color]);
    }
}

TEST(PopupCels, ItemStateChoosesTheCel) {
    EXPECT_EQ(CelForState(0), PopupCelUp);
    EXPECT_EQ(CelForState(ODS_FOCUS), PopupCelUp);
    EXPECT_EQ(CelForState(ODS_SELECTED), PopupCelPressed);
    EXPECT_EQ(CelForState(ODS_DISABLED), PopupCelDisabled);
    // Pressed wins when both bits are set.
    EXPECT_EQ(CelForState(ODS_SELECTED | ODS_DISABLED), PopupCelPressed);
}

}  // namespace
