// Message boxes and texts of the client's string table (code page 932 under the Japanese locale).
#pragma once
#include <windows.h>

#include <string>

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The window the user has open on this thread (the composer, the settings editor, the wizard, a
// box's dialog): the thread's active window when it is visible, else its topmost visible and
// enabled window; null when the thread shows none. A window about it is owned by it, so it comes
// up in front of it and the platform gives the activation back to it when it goes.
HWND OpenWindowOfThread();

// The platform's message box in the user's default language; returns the button pressed. A null
// owner is replaced by the window the box is about, OpenWindowOfThread(); with none the box has no
// owner. The owner's control that had the keyboard has it again afterwards (OWL::TFocusReturn).
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT flags);

// As ShowMessageBox; when the thread shows no window a null owner is replaced by the working
// window.
int AppMessageBox(HWND owner, const char* text, const char* caption, UINT flags);

// The string resource id of the application's module, in one process-wide buffer that the next
// call overwrites (at most 4095 bytes, cut at a character): use the result at once or copy it.
// A missing resource gives "".
const char* LoadResString(UINT id);

// The system's text for an error code (as FormatMessage gives it); empty when it has none.
std::string SystemErrorText(DWORD error);

// One wsprintf argument, pointer-sized so a text pointer is never cut.
using ResArg = uintptr_t;

// Formats the string resource id with up to five arguments (wsprintf conversions: numbers or
// texts) into out, never writing more than outSize bytes (the result is cut at a character
// boundary). Returns the length written.
int FormatResStringArgs(char* out, size_t outSize, UINT id, const ResArg (&args)[5]);

namespace resarg {
template <typename T>
ResArg From(T value) {
    if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>)
        return reinterpret_cast<ResArg>(value);
    else if constexpr (std::is_enum_v<T>)
        return static_cast<ResArg>(static_cast<std::underlying_type_t<T>>(value));
    else {
        static_assert(std::is_integral_v<T>, "FormatResString takes numbers and text pointers");
        return static_cast<ResArg>(value);  // a negative number keeps its low 32 bits for %d
    }
}
}  // namespace resarg

template <typename... Args>
    requires(sizeof...(Args) <= 5)
int FormatResString(char* out, size_t outSize, UINT id, Args... args) {
    const ResArg packed[5] = {resarg::From(args)...};
    return FormatResStringArgs(out, outSize, id, packed);
}
