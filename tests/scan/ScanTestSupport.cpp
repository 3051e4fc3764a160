#include "scan/ScanTestSupport.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace scantest {

SourceSetup::SourceSetup(const std::string& folder, const std::vector<std::string>& settings) {
    log_ = folder + "\\source.log";
    const std::string ini = folder + "\\source.ini";
    std::string text = "[Source]\r\nLog=" + log_ + "\r\n";
    for (const std::string& line : settings)
        text += line + "\r\n";
    testenv::WriteFileBytes(ini, text);
    SetEnvironmentVariableA("TOLVANE_TWAIN_SOURCE", ini.c_str());
}

SourceSetup::~SourceSetup() { SetEnvironmentVariableA("TOLVANE_TWAIN_SOURCE", nullptr); }

std::vector<std::string> SourceSetup::Log() const {
    std::vector<std::string> lines;
    std::istringstream in(testenv::ReadFileBytes(log_));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string Fixture(const std::string& name) { return testenv::SourceDir() + "\\tests\\scan\\fixtures\\" + name; }

template <typename F>
static void Bind(HMODULE module, WORD ordinal, F& proc) {
    proc = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
}

Library::Library() {
    const std::string path = testenv::BinaryDir() + "\\src\\KVClient\\" + imagelib::kFileName;
    module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module)
        return;
    Bind(module, imagelib::kSelectSource, selectSource);
    Bind(module, imagelib::kSourceAvailable, sourceAvailable);
    Bind(module, imagelib::kOpenSession, openSession);
    Bind(module, imagelib::kSetIdentity, setIdentity);
    Bind(module, imagelib::kSetBrightnessContrast, setBrightnessContrast);
    Bind(module, imagelib::kSetResolution, setResolution);
    Bind(module, imagelib::kAcquire, acquire);
    Bind(module, imagelib::kCloseSession, closeSession);
    Bind(module, imagelib::kWriteTiff, writeTiff);
}

Library::~Library() {
    if (module)
        FreeLibrary(module);
}

PageCollector::PageCollector() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ScanTestPageCollector";
    RegisterClassA(&wc);
    window_ = CreateWindowA(wc.lpszClassName, "pages", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                            nullptr);
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

PageCollector::~PageCollector() {
    for (HGLOBAL page : pages)
        GlobalFree(page);
    DestroyWindow(window_);
}

LRESULT CALLBACK PageCollector::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == imagelib::kScannedImageMessage) {
        auto* self = reinterpret_cast<PageCollector*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self)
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
    target.bmiHeader.biHeight = -out.height;
    target.bmiHeader.biPlanes = 1;
    target.bmiHeader.biBitCount = 32;
    void* pixels = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP section = CreateDIBSection(dc, &target, DIB_RGB_COLORS, &pixels, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, section);
    SetDIBitsToDevice(dc, 0, 0, out.width, out.height, 0, 0, 0, out.height, bits, info, DIB_RGB_COLORS);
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
