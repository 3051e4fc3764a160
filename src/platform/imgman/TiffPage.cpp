#include "platform/imgman/TiffPage.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/imgman/PackedDib.h"

// Interim: uncompressed strips until the shared writer is merged.
namespace imagelib {
namespace {

void Put16(std::string& out, uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); }
void Put32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }

std::string UncompressedTiff(const PageImage& page) {
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    const uint32_t dataSize = static_cast<uint32_t>(page.rows.size());
    const bool colour = page.bitsPerPixel == 24;
    std::vector<Entry> entries;
    const uint32_t ifd = 8;
    const uint16_t n = colour ? 13 : 12;
    const uint32_t extra = ifd + 2 + 12 * n + 4;
    const uint32_t bitsAt = extra, xresAt = extra + 8, yresAt = extra + 16, dataAt = extra + 24;
    entries.push_back({256, 4, 1, static_cast<uint32_t>(page.width)});
    entries.push_back({257, 4, 1, static_cast<uint32_t>(page.height)});
    entries.push_back(colour ? Entry{258, 3, 3, bitsAt} : Entry{258, 3, 1, static_cast<uint32_t>(page.bitsPerPixel)});
    entries.push_back({259, 3, 1, 1});
    entries.push_back({262, 3, 1, page.bitsPerPixel == 1 ? 0u : colour ? 2u : 1u});
    entries.push_back({273, 4, 1, dataAt});
    entries.push_back({277, 3, 1, colour ? 3u : 1u});
    entries.push_back({278, 4, 1, static_cast<uint32_t>(page.height)});
    entries.push_back({279, 4, 1, dataSize});
    entries.push_back({282, 5, 1, xresAt});
    entries.push_back({283, 5, 1, yresAt});
    if (colour)
        entries.push_back({284, 3, 1, 1});
    entries.push_back({296, 3, 1, 2});
    std::string out = "II*";
    out += '\0';
    Put32(out, ifd);
    Put16(out, n);
    for (const Entry& e : entries) {
        Put16(out, e.tag);
        Put16(out, e.type);
        Put32(out, e.count);
        if (e.type == 3 && e.count == 1) {
            Put16(out, static_cast<uint16_t>(e.value));
            Put16(out, 0);
        } else {
            Put32(out, e.value);
        }
    }
    Put32(out, 0);
    Put16(out, 8), Put16(out, 8), Put16(out, 8), Put16(out, 0);
    Put32(out, static_cast<uint32_t>(page.dpiX > 0 ? page.dpiX : 200)), Put32(out, 1);
    Put32(out, static_cast<uint32_t>(page.dpiY > 0 ? page.dpiY : 200)), Put32(out, 1);
    out.append(reinterpret_cast<const char*>(page.rows.data()), page.rows.size());
    return out;
}

}  // namespace

bool WriteTiffPage(const char* path, HGLOBAL dib) {
    PageImage page;
    if (!ReadPackedDib(dib, page))
        return false;
    const std::string bytes = UncompressedTiff(page);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(file);
    if (!ok)
        DeleteFileA(path);
    return ok;
}

}  // namespace imagelib
