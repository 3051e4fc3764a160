/*
 * Plain getter and setter over one handle private to this source.
 */
#include "KVClient/foundation/WorkingWindow.h"

namespace {
HWND workingWindow = nullptr;
}

HWND WorkingWindowHandle() { return workingWindow; }
void SetWorkingWindowHandle(HWND window) { workingWindow = window; }
