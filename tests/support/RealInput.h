// Real input for the tests: mouse clicks and key presses sent as X events through xdotool on the
// display the tests run on, so that what the platform's controls do with them (auto radio groups,
// default buttons, Enter and Esc in dialogs, focus, activation) happens as for a user. Posting
// WM_COMMAND to a handler skips all of that.
#pragma once
#include <windows.h>

#include <string>

namespace testenv {

// Moves the pointer to the centre of the window (any process's) and clicks the left button.
bool ClickWindow(HWND window);
// Clicks at a point in screen coordinates; twice in a row, as a double click.
bool ClickAt(int x, int y);
bool DoubleClickAt(int x, int y);
// Presses and releases keys in xdotool's names, e.g. "Return", "Escape", "Tab", "shift+Tab",
// "Down"; they go to the window that has the keyboard focus.
bool PressKeys(const std::string& keys);
// Moves the pointer without clicking.
bool MovePointer(int x, int y);
// Presses keys with the pointer just inside the window's bottom right corner (on its frame, over
// none of its items): for a window that is not the foreground one, such as a popup menu.
bool PressKeysOver(HWND window, const std::string& keys);
// Types text (ASCII) into the focused window.
bool TypeText(const std::string& text);

// The keyboard focus and the active window of the thread that owns window (any process's).
HWND FocusOfThreadOf(HWND window);
HWND ActiveOfThreadOf(HWND window);

}  // namespace testenv
