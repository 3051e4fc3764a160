// The product's auto-print library "Harrowel.dll", which prints one document by starting the
// program that prints it.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

// The record exchanged with the library: the document's path at the start of text, the
// library's error text from kErrorTextOffset; the library fills in the started program.
struct LaunchedProcess {
    static constexpr size_t kTextSize = 512;
    static constexpr size_t kErrorTextOffset = 260;

    char text[kTextSize] = {};
    DWORD threadId = 0;
    HWND window = nullptr;
    HANDLE process = nullptr;
    uint32_t word1 = 1;  // both words' meaning is the library's
    uint32_t word2 = 0;
};

// The library's export "Harrowel": takes the record's address, returns 0 when printing started.
using HarrowelProc = int(WINAPI*)(LaunchedProcess*);

// Calls the library's export with record and returns its result; -1 when the library (loaded
// once per process from the program's own directory) or its export is missing.
int PrintThroughHelperDll(LaunchedProcess* record);
