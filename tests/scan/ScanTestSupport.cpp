/*
 * Gives a scanning test its configured source, a window that receives pages and a way to compare
 * pictures by value. SourceSetup publishes its INI file through a process-wide environment
 * variable while the object lives, so a second live object would replace the first one's setting.
 * PageCollector takes over the global memory handles sent to it, so their pixels have to be read
 * while it exists. Packed DIBs and bitmap files both go through BitsOf and Draw, which brings
 * different depths and row orders to one comparable format.
 */
#include "scan/ScanTestSupport.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "support/TestWindow.h"

namespace scantest {

SourceSetup::SourceSetup(const std::string& folder, const std::vector<std::string>& settings) {
    log_ = folder + "\\source.log";
    ini_ = folder + "\\source.ini";
    std::string text = "[Source]\r\nLog=" + log_ + "\r\n";
    for (const std::string& line : settings)
        text += line + "\r\n";
    testenv::WriteFileBytes(ini_, text);
    SetEnvironmentVariableA("TOLVANE_TWAIN_SOURCE", ini_.c_str());
}

std::string SourceSetup::Environment() const { return "TOLVANE_TWAIN_SOURCE=" + ini_; }

SourceSetup::~SourceSetup() { SetEnvironmentVariableA("TOLVANE_TWAIN_SOURCE", nullptr); }

std::vector<std::string> SourceSetup::Log() const {
    std::vector<std::string> lines;
    std::istringstream in(testenv::ReadFileBytes(log_));
    for (std::string line; std::getline(in, line);) {
        // Lines are split at \n only, so a CRLF ending leaves a \r that would spoil comparisons.
        // Blank lines stay in the result as empty strings.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string Fixture(const std::string& name) { return testenv::SourceDir() + "\\tests\\scan\\fixtures\\" + name; }

std::string LibraryPath() { return testenv::BinaryDir() + "\\src\\KVClient\\" + imagelib::kFileName; }

// The window procedure gets this object before the constructor has finished. That works because
// pages is declared before window_ and is therefore already constructed.
PageCollector::PageCollector() : window_(testenv::CreateOwnedWindow("ScanTestPageCollector", Proc, this)) {}

PageCollector::~PageCollector() {
    for (HGLOBAL page : pages)
        GlobalFree(page);
    DestroyWindow(window_);
}

LRESULT CALLBACK PageCollector::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == imagelib::kScannedImageMessage) {
        if (auto* self = testenv::OwnerOf<PageCollector>(window))
            self->pages.push_back(reinterpret_cast<HGLOBAL>(wParam));
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// GDI draws the DIB into a 32-bit top-down section.
static Pixels Draw(const BITMAPINFO* info, const void* bits) {
    Pixels out;
    out.width = info->bmiHeader.biWidth;
    out.height = std::abs(info->bmiHeader.biHeight);
    BITMAPINFO target{};
    target.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    target.bmiHeader.biWidth = out.width;
    // A negative height makes the section top-down, so the first pixel copied out belongs to the
    // top row whatever the source's row order.
    target.bmiHeader.biHeight = -out.height;
    target.bmiHeader.biPlanes = 1;
    target.bmiHeader.biBitCount = 32;
    void* pixels = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP section = CreateDIBSection(dc, &target, DIB_RGB_COLORS, &pixels, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, section);
    SetDIBitsToDevice(dc, 0, 0, out.width, out.height, 0, 0, 0, out.height, bits, info, DIB_RGB_COLORS);
    // GDI may batch drawing calls; the section's memory is read directly below, so the batch has
    // to be finished first.
    GdiFlush();
    out.argb.assign(static_cast<const uint32_t*>(pixels), static_cast<const uint32_t*>(pixels) + out.width * out.height);
    for (uint32_t& p : out.argb)
        p &= 0x00FFFFFF;
    SelectObject(dc, old);
    DeleteObject(section);
    DeleteDC(dc);
    return out;
}

static const void* BitsOf(const BITMAPINFO* info) {
    const auto& h = info->bmiHeader;
    // A biClrUsed of 0 means a full palette: at 8 bits that is 256 entries of 4 bytes, so with a
    // 40-byte header the pixels start at 1064. At 24 bits no palette is counted and they start at
    // 40.
    const size_t colours = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount)) : 0;
    return reinterpret_cast<const uint8_t*>(info) + h.biSize + colours * sizeof(RGBQUAD);
}

Pixels PixelsOfPackedDib(HGLOBAL dib) {
    const auto* info = static_cast<const BITMAPINFO*>(GlobalLock(dib));
    if (!info)
        return {};
    Pixels out = Draw(info, BitsOf(info));
    GlobalUnlock(dib);
    return out;
}

Pixels PixelsOfBmpFile(const std::string& path) {
    const std::string file = testenv::ReadFileBytes(path);
    if (file.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER))
        return {};
    const auto* info = reinterpret_cast<const BITMAPINFO*>(file.data() + sizeof(BITMAPFILEHEADER));
    return Draw(info, BitsOf(info));
}

HGLOBAL PackedDibOfBmpFile(const std::string& path) {
    const std::string file = testenv::ReadFileBytes(path);
    if (file.size() < sizeof(BITMAPFILEHEADER))
        return nullptr;
    const size_t size = file.size() - sizeof(BITMAPFILEHEADER);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), file.data() + sizeof(BITMAPFILEHEADER), size);
    GlobalUnlock(block);
    return block;
}

}  // namespace scantest
