#include "platform/imgman/TiffPage.h"

#include "platform/tiff/TiffWriter.h"

namespace imagelib {

bool WriteTiffPage(const char* path, HGLOBAL dib) {
    if (!dib)
        return false;
    const SIZE_T size = GlobalSize(dib);
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    if (!header)
        return false;
    // The block's size bounds what the writer reads, whatever the header claims.
    const bool written = size >= sizeof(BITMAPINFOHEADER) && tiffwriter::WriteDibTiff(path, header, size);
    GlobalUnlock(dib);
    return written;
}

}  // namespace imagelib
