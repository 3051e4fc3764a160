// The process-wide working window (the tray application's pane): owner of message boxes that
// are given none. The application sets it once its window exists; null until then.
#pragma once
#include <windows.h>

HWND WorkingWindowHandle();
void SetWorkingWindowHandle(HWND window);
