// The exported ordinal 73: a thin wrapper over the tree's TIFF writer.
#define TIFF32_BUILDING
#include "platform/Tiff32/Tiff32.h"

#include "platform/tiff/TiffWriter.h"

extern "C" int WINAPI Tiff32WriteDib(const char* path, const BITMAPINFOHEADER* dib, int format, int reserved) {
    if (format != kTiff32FaxPage || reserved != 0)
        return 0;
    return tiffwriter::WriteDibTiff(path, dib) ? 1 : 0;
}
