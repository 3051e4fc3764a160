// Window placement, a masked bitmap blit and the shell's folder picker. The toolkit's windows
// are passed by their handle.
#pragma once
#include <windows.h>

// Where a window of the given rectangle goes when centred over parent; centred on a screen of
// screenWidth x screenHeight instead when it would leave that screen.
POINT CenteredPosition(const RECT& window, const RECT& parent, int screenWidth, int screenHeight);

// Centres the window over its parent's window rectangle (no parent: an empty one at 0,0), or on
// the primary screen when that would leave it; keeps the size and repaints.
void CenterWindow(HWND window);

// As CenterWindow, the parent's top edge taken 30 pixels lower; moves only (no size, z-order or
// activation change).
void CenterOverParent(HWND window);

// With centre, moves the window (size kept) to the screen's centre; then with topmost makes it
// topmost and shows it, otherwise applies the rectangle keeping the z-order.
void PlaceWindow(HWND window, bool topmost, bool centre);

// bitmap holds the image in its top half and its mask in its bottom half. Draws the image from
// srcX (width 0: to the bitmap's right edge) at (x, y) where the mask is black, keeping the
// destination where it is white. True when every step succeeded.
bool DrawMaskedBitmap(HDC dc, int x, int y, HBITMAP bitmap, int srcX, int width);

// The shell's folder picker for file-system folders, rooted at the computer's drives when asked,
// with title (null: "Select Folder"). path (at least MAX_PATH bytes) is emptied first and holds
// the picked folder. True when the user picked one. The owner's control that had the keyboard has
// it again afterwards (OWL::TFocusReturn).
bool BrowseForFolder(bool rootAtMyComputer, HWND owner, char* path, const char* title);

// The same picker owned by the edit control's parent; a picked folder becomes the edit's text.
bool BrowseForFolderInto(bool rootAtMyComputer, HWND edit, const char* title);
