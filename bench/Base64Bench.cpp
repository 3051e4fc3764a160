// Encodes one file with Base64FileEncoder and prints the time the encoding took inside the
// process (the script times the whole run as well). Usage: base64_bench INPUT OUTPUT
// With --nothing it ends at once: the script's measure of Wine's start-up for this program.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "KVClient/foundation/Base64.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--nothing") == 0)
        return 0;
    if (argc != 3) {
        fprintf(stderr, "usage: base64_bench INPUT OUTPUT\n");
        return 2;
    }
    DeleteFileA(argv[2]);  // the encoder appends
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const bool ok = Base64FileEncoder(argv[1], argv[2]).Encode();
    QueryPerformanceCounter(&end);
    if (!ok) {
        fprintf(stderr, "encoding failed\n");
        return 1;
    }
    printf("%.3f\n", double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart));
    return 0;
}
