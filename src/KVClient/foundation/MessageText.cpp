/*
 * Loads the client's texts from the string table, formats them, and shows message boxes owned by a
 * fitting window. Texts are read as UTF-16 and converted to the ANSI code page in LoadText, on
 * which both the plain and the formatting function build. Both box functions look for an owner on
 * the calling thread, so they depend on the thread they are called from.
 */
#include "KVClient/foundation/MessageText.h"

#include <cstring>
#include <string>

#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/foundation/WorkingWindow.h"
#include "owl/Application.h"
#include "owl/Window.h"

namespace {

// wsprintf writes at most 1024 characters and its NUL.
constexpr size_t kFormatOutput = 1025;
// The longest string-table text LoadResString returns, with its NUL.
constexpr size_t kSharedText = 4096;

std::string LoadText(UINT id) {
    const wchar_t* resource = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource itself instead of
    // copying. That text need not end with a NUL, so its length is passed on explicitly.
    const int units = LoadStringW(OWL::ResourceModule(), id, reinterpret_cast<LPWSTR>(&resource), 0);
    if (units <= 0 || !resource)
        return {};
    const int bytes = WideCharToMultiByte(CP_ACP, 0, resource, units, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_ACP, 0, resource, units, text.data(), bytes, nullptr, nullptr);
    return text;
}

}  // namespace

HWND OpenWindowOfThread() {
    HWND active = GetActiveWindow();
    if (active && IsWindowVisible(active))
        return active;
    // Not active (activation has not arrived, or the user is elsewhere): the thread's topmost
    // visible and enabled window.
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM result) -> BOOL {
            if (!IsWindowVisible(window) || !IsWindowEnabled(window))
                return TRUE;
            *reinterpret_cast<HWND*>(result) = window;
            // Returning FALSE ends the enumeration, so the first window that fits is kept.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT flags) {
    if (!owner)
        owner = OpenWindowOfThread();
    // This object has to live until the box has closed, since its work is done when it is
    // destroyed on return.
    const OWL::TFocusReturn focusReturn(owner);
    return MessageBoxExA(owner, text, caption, flags, 0);
}

int AppMessageBox(HWND owner, const char* text, const char* caption, UINT flags) {
    // The search is made here as well, because ShowMessageBox alone would go on without an owner
    // where this function takes the working window.
    if (!owner)
        owner = OpenWindowOfThread();
    return ShowMessageBox(owner ? owner : WorkingWindowHandle(), text, caption, flags);
}

const char* LoadResString(UINT id) {
    // A fixed buffer: an earlier result always points at the latest text, never at freed memory.
    static char shared[kSharedText];
    // Two results used in one expression point to the same buffer, so both show the text loaded
    // last.
    const std::string text = LoadText(id);
    const size_t length = CharacterBoundary(text.c_str(), sizeof shared - 1);
    memcpy(shared, text.data(), length);
    shared[length] = '\0';
    return shared;
}

int FormatResStringArgs(char* out, size_t outSize, UINT id, const ResArg (&args)[5]) {
    if (outSize == 0)
        return 0;
    const std::string format = LoadText(id);
    char formatted[kFormatOutput] = "";
    // All five arguments are passed whatever the format uses; the surplus is ignored. A missing
    // resource is an empty format and gives length 0.
    wsprintfA(formatted, format.c_str(), args[0], args[1], args[2], args[3], args[4]);
    const size_t length = CharacterBoundary(formatted, outSize - 1);
    memcpy(out, formatted, length);
    out[length] = '\0';
    return static_cast<int>(length);
}

std::string SystemErrorText(DWORD error) {
    char* text = nullptr;
    // With ALLOCATE_BUFFER the system stores the address of its own buffer in text, hence the
    // cast. Inserts are ignored because no arguments are given for them. The text is copied before
    // owned goes out of scope.
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    const ScopedLocalMemory owned(text);
    return length && text ? std::string(text, length) : std::string();
}
