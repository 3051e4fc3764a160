// Double of the auto-print library that starts a printing program, as the real one does: for an
// existing document it starts "printjob.exe" (beside this library) on the document and reports
// that program's thread and process (no window). With TOLVANE_TEST_PRINT_FAIL set, or for a
// missing document, it writes its error text at the record's error offset and returns 2.
#include <windows.h>

#include <cstdio>
#include <string>

#include "KVClient/foundation/AutoPrint.h"

namespace {

std::string OwnDirectory() {
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&OwnDirectory), &self);
    char path[MAX_PATH] = "";
    GetModuleFileNameA(self, path, sizeof path);
    std::string text = path;
    return text.substr(0, text.find_last_of('\\') + 1);
}

int Fail(LaunchedProcess* record, const char* reason) {
    snprintf(record->text + LaunchedProcess::kErrorTextOffset,
             LaunchedProcess::kTextSize - LaunchedProcess::kErrorTextOffset, "%s %s", reason, record->text);
    return 2;
}

}  // namespace

extern "C" __declspec(dllexport) int WINAPI Harrowel(LaunchedProcess* record) {
    if (GetEnvironmentVariableA("TOLVANE_TEST_PRINT_FAIL", nullptr, 0) > 0)
        return Fail(record, "printer refused");
    if (GetFileAttributesA(record->text) == INVALID_FILE_ATTRIBUTES)
        return Fail(record, "cannot open");
    std::string line(1, '"');
    line.append(OwnDirectory()).append("printjob.exe\" \"").append(record->text).append(1, '"');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return Fail(record, "cannot start the printing program for");
    CloseHandle(started.hThread);
    record->threadId = started.dwThreadId;
    record->window = nullptr;
    record->process = started.hProcess;
    return 0;
}
