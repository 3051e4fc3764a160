// A program on the toolkit's entry: writes the arguments OwlMain received, one per line, to the file
// named by its first argument, and ends with the argument count.
#include <cstdio>

#include "owl/OwlMain.h"

int OwlMain(int argc, char* argv[]) {
    if (argc < 2)
        return 0;
    FILE* out = std::fopen(argv[1], "wb");
    if (!out)
        return 0;
    for (int i = 0; i < argc; ++i)
        std::fprintf(out, "%s\n", argv[i]);
    std::fclose(out);
    return argc;
}
