// Numbers and names of client-side printing that other windows and processes use.
#pragma once
#include <windows.h>

// Private messages of the print dialog. UM_PRINT_DONE carries the produced file's path in a
// block from malloc (wParam, may be null) that the dialog frees; lParam 0.
constexpr UINT UM_PRINT_NEXT = 934;
constexpr UINT UM_PRINT_DONE = 935;

// The event that tells a client started by the printer driver that this one is printing.
inline constexpr const char* kPrintingEventName = "Tolvane Printing";
