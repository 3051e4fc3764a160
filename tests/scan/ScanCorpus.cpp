// Writes scanned pages for the independent TIFF readers: each fixture image acquired from the
// test source through the image library (native and memory transfer) and saved as the working
// window saves a delivered page. A manifest line per page names the TIFF, its source image and
// its kind; check_scans.py reads them back natively.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "KVClient/app/ImageLibrary.h"
#include "KVClient/app/ScanRun.h"
#include "KVClient/app/ScanningParms.h"
#include "scan/ScanTestSupport.h"

namespace {

struct Saver : ScanUi {
    bool AskOptions(ScanningParmsData&) override { return true; }
    bool AskPlacePage(int) override { return true; }
    void ShowQuickNote() override {}
    void ReportAcquireError() override {}
};

ImageLibrary* library = nullptr;
std::string folder;
std::vector<std::string> saved;

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == imagelib::kScannedImageMessage)
        return SaveScannedPage(*library, reinterpret_cast<HGLOBAL>(wParam), window, folder, saved);
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    folder = std::string(argv[1]) + "\\";
    CreateDirectoryA(argv[1], nullptr);
    ImageLibrary lib(scantest::LibraryPath());
    library = &lib;
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ScanCorpusWindow";
    RegisterClassA(&wc);
    HWND window = CreateWindowA(wc.lpszClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    std::string manifest;
    int failures = 0;
    for (const char* mechanism : {"Native=1", "Native=0"}) {
        for (const char* image : {"page_bw.bmp", "page_grey.bmp", "page_rgb.bmp"}) {
            testenv::TempDir logDir;
            scantest::SourceSetup source(logDir.Path(), {mechanism, std::string("Image1=") + scantest::Fixture(image)});
            saved.clear();
            Saver ui;
            if (!RunScan(lib, window, true, false, ui) || saved.size() != 1) {
                std::fprintf(stderr, "%s %s: no page\n", mechanism, image);
                ++failures;
                continue;
            }
            const std::string kind = std::string(image) == "page_bw.bmp" ? "g4" : "none";
            const std::string name = saved[0].substr(saved[0].rfind('\\') + 1);
            manifest += name + " " + scantest::Fixture(image) + " " + kind + "\n";
        }
    }
    testenv::WriteFileBytes(folder + "manifest.txt", manifest);
    DestroyWindow(window);
    std::printf("%s", manifest.c_str());
    if (failures)
        return 1;
    std::printf("corpus written\n");  // the last line, which the run's verdict asks for
    return 0;
}
