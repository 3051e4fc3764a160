/*
 * Makes the hidden windows that stand in for message receivers, and finds dialogs by polling a
 * thread's top-level windows. Text is read from a control by its id, message boxes included.
 */
#include "support/TestWindow.h"

#include <cstring>

namespace testenv {

HWND CreateOwnedWindow(const char* className, WNDPROC proc, void* owner, int width, int height) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    HWND window = CreateWindowA(className, "", WS_OVERLAPPED, 0, 0, width, height, nullptr, nullptr, wc.hInstance,
                                nullptr);
    // Set only after creation returns, so the window procedure gets null from OwnerOf during
    // WM_NCCREATE and WM_CREATE and must cope with that.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    return window;
}

HWND ThreadDialog(DWORD threadId, HWND owner) {
    struct Search {
        HWND owner;
        HWND found;
    } search{owner, nullptr};
    EnumThreadWindows(
        threadId,
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            char name[16] = "";
            GetClassNameA(window, name, sizeof name);
            // "#32770" is the system's class for dialogs and message boxes; returning TRUE
            // continues the enumeration.
            if (std::strcmp(name, "#32770") != 0 || !IsWindowVisible(window))
                return TRUE;
            if (s->owner && GetWindow(window, GW_OWNER) != s->owner)
                return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForThreadDialog(DWORD threadId, HWND owner, DWORD waitMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (HWND found = ThreadDialog(threadId, owner))
            return found;
        // Checked after the search, so a wait of 0 still looks once. The unsigned difference stays
        // right when the tick count wraps.
        if (GetTickCount() - start >= waitMs)
            return nullptr;
        Sleep(20);
    }
}

std::string ItemText(HWND dialog, int id) {
    char text[4096] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

std::string BoxText(HWND box) { return ItemText(box, kBoxTextControl); }

}  // namespace testenv
