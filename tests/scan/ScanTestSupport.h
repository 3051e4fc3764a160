// Shared by the scanning tests: the test source's configuration and log, the image library bound
// by ordinal from the build tree, a window that collects delivered pages, and pixels of a DIB as
// GDI draws them.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ImageLibraryApi.h"
#include "support/TestEnv.h"

namespace scantest {

// Writes the source's INI file into folder and points TOLVANE_TWAIN_SOURCE at it. Settings are
// "Key=Value" lines of section [Source]; the log goes to folder\source.log.
class SourceSetup {
public:
    SourceSetup(const std::string& folder, const std::vector<std::string>& settings);
    ~SourceSetup();
    std::string LogPath() const { return log_; }
    // The log's lines so far.
    std::vector<std::string> Log() const;

private:
    std::string log_;
};

// A fixture image of tests/scan/fixtures.
std::string Fixture(const std::string& name);

// IMGMAN32.dll of the build tree, with its ordinals.
struct Library {
    Library();
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    HMODULE module = nullptr;
    imagelib::SelectSourceProc selectSource = nullptr;
    imagelib::SourceAvailableProc sourceAvailable = nullptr;
    imagelib::OpenSessionProc openSession = nullptr;
    imagelib::SetIdentityProc setIdentity = nullptr;
    imagelib::SetBrightnessContrastProc setBrightnessContrast = nullptr;
    imagelib::SetResolutionProc setResolution = nullptr;
    imagelib::AcquireProc acquire = nullptr;
    imagelib::CloseSessionProc closeSession = nullptr;
    imagelib::WriteTiffProc writeTiff = nullptr;
};

// A hidden top-level window that keeps every page it is sent (and frees them at the end).
class PageCollector {
public:
    PageCollector();
    ~PageCollector();
    PageCollector(const PageCollector&) = delete;
    PageCollector& operator=(const PageCollector&) = delete;
    HWND Handle() const { return window_; }
    std::vector<HGLOBAL> pages;

private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    HWND window_ = nullptr;
};

// A picture as GDI draws it: width, height and 0x00RRGGBB pixels, top row first.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    bool operator==(const Pixels&) const = default;
};
Pixels PixelsOfPackedDib(HGLOBAL dib);
Pixels PixelsOfBmpFile(const std::string& path);

// A packed DIB made by GDI from a bitmap file (the caller frees it).
HGLOBAL PackedDibOfBmpFile(const std::string& path);

}  // namespace scantest
