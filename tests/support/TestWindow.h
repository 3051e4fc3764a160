// Windows of the tests in process: a hidden top-level window of a class of its own that hands its
// messages to the object that made it (the stand-ins for windows that receive what the client or
// a library sends), and the dialogs and message boxes a thread shows, as a user finds them.
#pragma once
#include <windows.h>

#include <string>

namespace testenv {

// Registers the class (once per process is enough; a second registration fails harmlessly) and
// makes the window with owner kept in GWLP_USERDATA for OwnerOf. The caller destroys it.
HWND CreateOwnedWindow(const char* className, WNDPROC proc, void* owner, int width = 10, int height = 10);

// The object given to CreateOwnedWindow (null before it was set).
template <typename T>
T* OwnerOf(HWND window) {
    return reinterpret_cast<T*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// The first visible dialog-class window of the thread whose owner is owner (null: any owner), or
// null when there is none.
HWND ThreadDialog(DWORD threadId, HWND owner = nullptr);
// The same once one shows; null when none did within the wait.
HWND WaitForThreadDialog(DWORD threadId, HWND owner = nullptr, DWORD waitMs = 30000);

// The text of a dialog's control (of this or another process).
std::string ItemText(HWND dialog, int id);
// The static of a message box that holds its text, and that text.
constexpr int kBoxTextControl = 0xFFFF;
std::string BoxText(HWND box);

}  // namespace testenv
