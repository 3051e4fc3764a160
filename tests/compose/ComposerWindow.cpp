/*
 * Drives the composer of a client running in another process, purely through window messages. Find
 * has to succeed first, because it stores the host window that the other methods search. They look
 * up a control by its id among the visible windows each time, so ShowPage must bring a page to the
 * front before its controls can be used. Sent messages carry a time limit, so a client that hangs
 * cannot block the test for ever.
 */
#include "ComposerWindow.h"

namespace composetest {

// Looks through the process's dialogs again on each try until one has exactly the composer's
// caption. After a timeout the stored window is unchanged.
bool ComposerWindow::Find(DWORD pid, DWORD waitMs) {
    return clienttest::WaitUntil(
        [&] {
            for (const auto& [window, caption] : clienttest::DialogsOf(pid))
                if (caption == kComposerCaption) {
                    host_ = window;
                    return true;
                }
            return false;
        },
        waitMs);
}

// The enumeration covers nested windows, so controls inside a page are found. Hidden ones are
// skipped, and the result is null when nothing visible has the id.
HWND ComposerWindow::Control(int id) const {
    struct Search {
        int id;
        HWND found;
    } search{id, nullptr};
    EnumChildWindows(
        host_,
        [](HWND child, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (GetDlgCtrlID(child) == s->id && IsWindowVisible(child)) {
                s->found = child;
                // Returning FALSE ends the enumeration at the first match.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The request is only posted; the page counts as shown once the given control is visible. Choose a
// control that the current page does not show, or the wait ends at once.
bool ComposerWindow::ShowPage(int slot, int controlOnPage) {
    HWND editor = FindWindowExA(host_, nullptr, "OWL_Window", nullptr);
    PostMessageA(editor, kSelectPage, slot, 0);
    return clienttest::WaitUntil([&] { return Control(controlOnPage) != nullptr; }, 30000);
}

void ComposerWindow::SetText(int id, const std::string& text) const {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL, 30000,
                        &result);
}

std::string ComposerWindow::Text(int id) const {
    char text[2048] = "";
    DWORD_PTR result = 0;
    SendMessageTimeoutA(Control(id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 30000,
                        &result);
    return text;
}

// Returns once the client has handled the click, or after 60 seconds. A click that opens a modal
// dialog would hold it up until that dialog closes; ClickLater is for those.
bool ComposerWindow::Click(int id) const {
    HWND button = Control(id);
    if (!button || !IsWindowEnabled(button))
        return false;
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_NORMAL, 60000, &result) != 0;
}

// True means only that the click was queued, so the caller has to wait for its effect.
bool ComposerWindow::ClickLater(int id) const {
    HWND button = Control(id);
    if (!button || !IsWindowEnabled(button))
        return false;
    return PostMessageA(button, BM_CLICK, 0, 0) != FALSE;
}

std::vector<std::string> ComposerWindow::ListEntries(int id) const {
    std::vector<std::string> entries;
    HWND list = Control(id);
    DWORD_PTR count = 0;
    // The count stays 0 if the call fails, and a list box error becomes -1 in the loop's cast;
    // either way the result is empty.
    SendMessageTimeoutA(list, LB_GETCOUNT, 0, 0, SMTO_NORMAL, 30000, &count);
    for (int i = 0; i < static_cast<int>(count); ++i) {
        char text[1024] = "";
        DWORD_PTR length = 0;
        // LB_GETTEXT is not told the size of the buffer, so entries must be shorter than its 1024
        // characters.
        SendMessageTimeoutA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 30000, &length);
        entries.push_back(text);
    }
    return entries;
}

}  // namespace composetest
