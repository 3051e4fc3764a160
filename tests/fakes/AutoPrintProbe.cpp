// autoprint_probe OUT DOCUMENT CWD PLACE
// Calls PrintThroughHelperDll for DOCUMENT and writes one line per call to OUT:
// "result threadId window process word2 errortext". CWD ("-" for none) becomes the current
// directory first; PLACE ("-" for none) is copied as Harrowel.dll beside this program after the
// first call, and a second call follows.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "KVClient/foundation/AutoPrint.h"

namespace {
void Call(FILE* out, const char* document) {
    LaunchedProcess record;
    snprintf(record.text, sizeof record.text, "%s", document);
    const int result = PrintThroughHelperDll(&record);
    fprintf(out, "%d %lu %llx %llx %u %s\n", result, static_cast<unsigned long>(record.threadId),
            static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(record.window)),
            static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(record.process)), record.word2,
            record.text + LaunchedProcess::kErrorTextOffset);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 5)
        return 1;
    FILE* out = fopen(argv[1], "wb");
    if (!out)
        return 2;
    if (strcmp(argv[3], "-") != 0)
        SetCurrentDirectoryA(argv[3]);
    Call(out, argv[2]);
    if (strcmp(argv[4], "-") != 0) {
        char self[MAX_PATH];
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        std::string target = self;
        target = target.substr(0, target.find_last_of('\\') + 1) + "Harrowel.dll";
        CopyFileA(argv[4], target.c_str(), FALSE);
        Call(out, argv[2]);
    }
    fclose(out);
    return 0;
}
