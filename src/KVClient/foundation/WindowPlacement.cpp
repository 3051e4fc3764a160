/*
 * Computes window positions, draws a masked bitmap and runs the folder picker. CenterWindow and
 * CenterOverParent measure the window and its parent, then leave the arithmetic and the fallback
 * to CenteredPosition, which touches no window. PlaceWindow looks at the screen alone.
 */
#include "KVClient/foundation/WindowPlacement.h"

#include <shlobj.h>

#include "owl/GdiHandles.h"
#include "owl/Window.h"

namespace {

constexpr int kParentTopMargin = 30;

// The margin is added only for a real parent; 30 pixels off the top move the centre down by 15.
RECT ParentRect(HWND window, int topMargin) {
    RECT parent{};
    if (HWND owner = GetParent(window)) {
        GetWindowRect(owner, &parent);
        parent.top += topMargin;
    }
    return parent;
}

POINT CenteredOverParent(HWND window, int topMargin) {
    RECT own{};
    GetWindowRect(window, &own);
    return CenteredPosition(own, ParentRect(window, topMargin), GetSystemMetrics(SM_CXSCREEN),
                            GetSystemMetrics(SM_CYSCREEN));
}

// Frees the shell's list on every way out; CoTaskMemFree accepts the null of a list never filled.
struct IdList {
    LPITEMIDLIST list = nullptr;
    ~IdList() { CoTaskMemFree(list); }
};

}  // namespace

POINT CenteredPosition(const RECT& window, const RECT& parent, int screenWidth, int screenHeight) {
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    // A 200x100 window over a parent from (100,100) to (500,400) goes to x = 100 + (400 - 200) / 2
    // = 200 and y = 100 + (300 - 100) / 2 = 200.
    POINT at{parent.left + ((parent.right - parent.left) - width) / 2,
             parent.top + ((parent.bottom - parent.top) - height) / 2};
    // An empty parent at 0,0 gives negative values, so a window without a parent is centred on the
    // screen. A parent on a monitor left of or above the primary can lead here too.
    if (at.x < 0 || at.y < 0 || at.x + width > screenWidth || at.y + height > screenHeight)
        at = POINT{(screenWidth - width) / 2, (screenHeight - height) / 2};
    return at;
}

void CenterWindow(HWND window) {
    RECT own{};
    GetWindowRect(window, &own);
    const POINT at = CenteredOverParent(window, 0);
    MoveWindow(window, at.x, at.y, own.right - own.left, own.bottom - own.top, TRUE);
}

void CenterOverParent(HWND window) {
    const POINT at = CenteredOverParent(window, kParentTopMargin);
    SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlaceWindow(HWND window, bool topmost, bool centre) {
    RECT own{};
    GetWindowRect(window, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    if (centre) {
        own.left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        own.top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    }
    if (topmost)
        SetWindowPos(window, HWND_TOPMOST, own.left, own.top, width, height, SWP_SHOWWINDOW);
    else
        SetWindowPos(window, nullptr, own.left, own.top, width, height, SWP_NOZORDER);
}

bool DrawMaskedBitmap(HDC dc, int x, int y, HBITMAP bitmap, int srcX, int width) {
    BITMAP info{};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info))
        return false;
    if (width == 0)
        width = info.bmWidth - srcX;
    // A 32x64 bitmap gives height 32: image in rows 0 to 31, mask in rows 32 to 63.
    const int height = info.bmHeight / 2;

    const OWL::MemoryDC work(dc);
    const OWL::MemoryDC source(dc);
    const OWL::GdiObject<HBITMAP> canvas(CreateCompatibleBitmap(dc, width, height));
    if (!work || !source || !canvas)
        return false;
    // Declared last, so the guards end before the canvas and the contexts they use are destroyed.
    const OWL::SelectGuard canvasSelected(work, canvas.Get());
    const OWL::SelectGuard sourceSelected(source, bitmap);
    // The copied background is ANDed with the mask, which blackens it where the mask is black,
    // then ORed with the image. The image must be black where the mask is white, or it would tint
    // the background kept there.
    return BitBlt(work, 0, 0, width, height, dc, x, y, SRCCOPY) &&
           BitBlt(work, 0, 0, width, height, source, srcX, height, SRCAND) &&
           BitBlt(work, 0, 0, width, height, source, srcX, 0, SRCPAINT) &&
           BitBlt(dc, x, y, width, height, work, 0, 0, SRCCOPY);
}

bool BrowseForFolder(bool rootAtMyComputer, HWND owner, char* path, const char* title) {
    path[0] = '\0';
    IdList root;
    if (rootAtMyComputer)
        SHGetSpecialFolderLocation(owner, CSIDL_DRIVES, &root.list);
    char displayName[MAX_PATH] = "";
    BROWSEINFOA browse{};
    browse.hwndOwner = owner;
    browse.pidlRoot = root.list;
    browse.pszDisplayName = displayName;
    browse.lpszTitle = title ? title : "Select Folder";
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    IdList picked;
    {
        const OWL::TFocusReturn focusReturn(owner);
        picked.list = SHBrowseForFolderA(&browse);
    }
    if (!picked.list)
        return false;
    // A pick without a file-system path still counts as a pick, with path left empty.
    if (!SHGetPathFromIDListA(picked.list, path))
        path[0] = '\0';
    return true;
}

bool BrowseForFolderInto(bool rootAtMyComputer, HWND edit, const char* title) {
    char path[MAX_PATH];
    if (!BrowseForFolder(rootAtMyComputer, GetParent(edit), path, title))
        return false;
    SetWindowTextA(edit, path);
    return true;
}
