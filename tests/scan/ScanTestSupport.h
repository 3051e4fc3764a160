// Shared by the scanning tests: the test source's configuration and log, where the image library
// of the build tree is, a window that collects delivered pages, and pixels of a DIB as GDI draws
// them.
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
    // The NAME=VALUE setting that points a started client at this source.
    std::string Environment() const;
    // The log's lines so far.
    std::vector<std::string> Log() const;

private:
    std::string ini_;
    std::string log_;
};

// The captions of the client's scan options dialog and page prompt (UTF-8).
constexpr const char* kOptionsCaption = "\xE3\x82\xB9\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xB3\xE3\x82\xAA\xE3\x83\x97"
                                        "\xE3\x82\xB7\xE3\x83\xA7\xE3\x83\xB3";
constexpr const char* kPromptCaption = "\xE3\x83\x89\xE3\x82\xAD\xE3\x83\xA5\xE3\x83\xA1\xE3\x83\xB3\xE3\x83\x88"
                                       "\xE9\x85\x8D\xE7\xBD\xAE";

// A fixture image of tests/scan/fixtures.
std::string Fixture(const std::string& name);

// IMGMAN32.dll of the build tree.
std::string LibraryPath();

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
