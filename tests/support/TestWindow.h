// A hidden top-level window of a class of its own that hands its messages to the object that made
// it: the tests' stand-ins for windows that receive what the client or a library sends.
#pragma once
#include <windows.h>

namespace testenv {

// Registers the class (once per process is enough; a second registration fails harmlessly) and
// makes the window with owner kept in GWLP_USERDATA for OwnerOf. The caller destroys it.
HWND CreateOwnedWindow(const char* className, WNDPROC proc, void* owner, int width = 10, int height = 10);

// The object given to CreateOwnedWindow (null before it was set).
template <typename T>
T* OwnerOf(HWND window) {
    return reinterpret_cast<T*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

}  // namespace testenv
