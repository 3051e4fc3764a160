// The owners of GDI handles: objects, memory and window device contexts, and selections.
#pragma once
#include <windows.h>

#include "owl/Scoped.h"

namespace OWL {

// Any GDI object (bitmap, font, brush): deleted with its owner.
template <class H>
using GdiObject = Scoped<H, DeleteObject>;

// Icons and menus loaded for us: destroyed with their owner.
using ScopedIcon = Scoped<HICON, DestroyIcon>;
using ScopedMenu = Scoped<HMENU, DestroyMenu>;

// A device context made for us (printer, memory): deleted with its owner.
using DeviceContext = Scoped<HDC, DeleteDC>;

// A memory device context compatible with the given one (the screen by default).
class MemoryDC {
public:
    explicit MemoryDC(HDC compatible = nullptr) : dc_(CreateCompatibleDC(compatible)) {}
    operator HDC() const { return dc_.Get(); }
    explicit operator bool() const { return static_cast<bool>(dc_); }

private:
    DeviceContext dc_;
};

// Selects an object into a device context for the guard's lifetime.
class SelectGuard {
public:
    SelectGuard(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~SelectGuard() {
        if (old_)
            SelectObject(dc_, old_);
    }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// A window's device context, released with its owner.
class WindowDC {
public:
    explicit WindowDC(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
    ~WindowDC() {
        if (dc_)
            ReleaseDC(hwnd_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    operator HDC() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

}  // namespace OWL
