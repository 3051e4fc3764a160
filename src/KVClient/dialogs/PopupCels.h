// The three cels of a popup button (up, pressed, disabled), drawn side by side into one strip.
#pragma once
#include <windows.h>

enum PopupCel { PopupCelUp = 0, PopupCelPressed = 1, PopupCelDisabled = 2 };

// Size of one cel around a glyph of w x h pixels.
inline int PopupCelWidth(int glyphWidth) { return glyphWidth + 4; }
inline int PopupCelHeight(int glyphHeight) { return glyphHeight + 4; }

// Draws the cels into strip (3 cels wide) from face, a w x h bitmap that already shows the glyph on
// the button face colour. Neither bitmap may be selected into a device context.
bool DrawPopupCels(HBITMAP strip, HBITMAP face, int w, int h);

// The cel to show for an owner-draw item state.
PopupCel CelForState(UINT itemState);
