// Writing one scanned page (a packed DIB) as a TIFF file through the shared TIFF writer:
// bilevel pages G4, grey and colour pages uncompressed.
#pragma once
#include <windows.h>

namespace imagelib {

// True when the whole file was written; a file that could not be completed is removed.
bool WriteTiffPage(const char* path, HGLOBAL dib);

}  // namespace imagelib
