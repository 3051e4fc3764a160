// Double of the auto-print library. Prints nothing: for an existing document it reports a
// started program with recognisable values (a process value above 32 bits, word2 = word1 + 1);
// for a missing one it writes its error text at the record's error offset and returns 2.
#include <windows.h>

#include <cstdio>

#include "KVClient/foundation/AutoPrint.h"

namespace {
int Print(LaunchedProcess* record) {
    if (GetFileAttributesA(record->text) == INVALID_FILE_ATTRIBUTES) {
        snprintf(record->text + LaunchedProcess::kErrorTextOffset,
                 LaunchedProcess::kTextSize - LaunchedProcess::kErrorTextOffset, "cannot open %s", record->text);
        return 2;
    }
    record->threadId = 4242;
    record->window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x5150));
    record->process = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x123456789ull));
    record->word2 = record->word1 + 1;
    return 0;
}
}  // namespace

#ifndef HARROWEL_WITHOUT_EXPORT
extern "C" __declspec(dllexport) int WINAPI Harrowel(LaunchedProcess* record) { return Print(record); }
#else
extern "C" __declspec(dllexport) int WINAPI HarrowelPrint(LaunchedProcess* record) { return Print(record); }
#endif
