// Renders one cover page with a fixed job in a process of its own (the fax library stays loaded
// for a process's life) and writes the result and, when the WINFAX.DLL double was loaded, what it
// was given. Usage: system_cover_probe COVER TIFF OUT [fail-start|fail-print|normal]
// ("normal": rendered at normal resolution, not fine)
#include <cstdio>
#include <cstring>
#include <string>

#include <windows.h>

#include "KVClient/cover/CoverPage.h"
#include "KVClient/cover/FaxMsg.h"

int main(int argc, char** argv) {
    if (argc < 4)
        return 2;
    CFaxMsg job;
    job.recipientName = "Ann Lee";
    job.recipientFaxNumber = "0312345678";
    job.recipientCompany = "Lee KK";
    job.subject = "Subject line";
    job.comments = "Comment text";
    job.senderRealName = "Bo Tan";
    job.senderHomePhone = "111";
    job.senderHomeFax = "222";
    job.senderBusinessPhone = "333";
    job.senderBusinessFax = "444";
    job.senderCompany = "Tan KK";
    job.senderStreet1 = "S1";
    job.senderCity = "Sendai";
    job.senderZip = "980";
    job.billingCode = "B77";
    job.coverPagePath = argv[1];

    using FailFn = void(WINAPI*)(int);
    using RecordFn = const char*(WINAPI*)();
    const bool fine = !(argc > 4 && std::strcmp(argv[4], "normal") == 0);
    if (argc > 4 && fine) {
        // Load the double ahead of the renderer (the same module it will find in the system folder).
        char system[MAX_PATH];
        GetSystemDirectoryA(system, MAX_PATH);
        HMODULE fake = LoadLibraryA((std::string(system) + "\\WINFAX.DLL").c_str());
        auto fail = fake ? reinterpret_cast<FailFn>(reinterpret_cast<void*>(GetProcAddress(fake, "FakeWinFaxFail")))
                         : nullptr;
        if (fail)
            fail(std::strcmp(argv[4], "fail-start") == 0 ? 1 : 2);
    }
    CCoverPage page;
    const int result = page.Render(job, argv[2], fine);

    FILE* out = std::fopen(argv[3], "wb");
    if (!out)
        return 1;
    std::fprintf(out, "result=%d\npath=%s\n", result, job.coverPagePath.c_str());
    HMODULE fake = GetModuleHandleA("WINFAX.DLL");
    auto record = fake ? reinterpret_cast<RecordFn>(reinterpret_cast<void*>(GetProcAddress(fake, "FakeWinFaxRecord")))
                       : nullptr;
    if (record)
        std::fputs(record(), out);
    std::fclose(out);
    return 0;
}
