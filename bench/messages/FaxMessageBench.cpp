// Builds one fax request with the given attachment into a fresh queue and prints the time the
// build took inside the process, the peak working set and the seconds of the set-up before the
// build (folders, INI file, settings store). Usage: fax_message_bench ROOT INPUT
// With --nothing it ends at once: the script's measure of Wine's start-up for this program.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "KVClient/foundation/ClientPaths.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/messages/SubmissionMessage.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--nothing") == 0)
        return 0;
    if (argc != 3) {
        fprintf(stderr, "usage: fax_message_bench ROOT INPUT\n");
        return 2;
    }
    LARGE_INTEGER frequency, begun, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&begun);
    const std::string root = std::string(argv[1]) + "\\";
    const std::string queue = root + "queue\\";
    CreateDirectoryA(argv[1], nullptr);
    SetClientDirectories(root.c_str(), queue.c_str());
    const std::string ini = root + "Tolvane.ini";
    WritePrivateProfileStringA("Directories", "CoverPages", (root + "covers").c_str(), ini.c_str());
    auto store = std::make_unique<SettingsStore>(ini.c_str());
    SettingsStore::SetInstance(store.get());

    FaxParametersData parameters;
    FaxOptionsData options;
    FaxSchedulerData scheduler;
    FaxAttachmentsData attachments;
    FaxCoverPagesData coverPages;
    parameters.Recipients.AddString("0312345678, \"Bench\", \"\"");
    attachments.Files.AddString(argv[2]);

    QueryPerformanceCounter(&start);
    const bool ok = BuildFaxMessage("", parameters, options, scheduler, attachments, coverPages, "", false);
    QueryPerformanceCounter(&end);
    SettingsStore::SetInstance(nullptr);
    if (!ok) {
        fprintf(stderr, "build failed\n");
        return 1;
    }
    PROCESS_MEMORY_COUNTERS memory{};
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    printf("%.3f %.1f %.3f\n", double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart),
           double(memory.PeakWorkingSetSize) / (1024.0 * 1024.0),
           double(start.QuadPart - begun.QuadPart) / double(frequency.QuadPart));
    return 0;
}
