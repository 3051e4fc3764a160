// printing_probe PPD OUTDIR: makes sure the prefix has a PostScript printer under the fax printer
// driver's name (driver wineps.drv with the given PPD), then prints OUTDIR\letter.doc beside a
// fax-ready cover through client-side printing with the auto-print library double beside this
// program; the printing program double prints on the default printer into OUTDIR\letter.ps and
// hands a produced document back. Prints what it found; exit 0 when the flow went as it should.
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <string>
#include <vector>

#include "KVClient/printing/ClientSidePrint.h"
#include "owl/Application.h"
#include "support/TestPrinter.h"

namespace {

constexpr const char* kPrinter = "Pellinor Printer Driver";
constexpr const char* kDriver = "Pellinor Print Driver";
constexpr ULONG_PTR kPrintedFile = 0x87654321;

bool PrinterExists() {
    HANDLE printer = nullptr;
    if (!OpenPrinterA(const_cast<char*>(kPrinter), &printer, nullptr))
        return false;
    const ScopedPrinter owned(printer);
    return true;
}

bool InstallPrinter(const std::string& ppd) {
    return PrinterExists() || testenv::AddPostScriptPrinter(kPrinter, kDriver, ppd);
}

LRESULT CALLBACK IntakeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (record && record->dwData == kPrintedFile && record->lpData && record->cbData > 0) {
            const char* text = static_cast<const char*>(record->lpData);
            ForwardPrintedFile(std::string(text, strnlen(text, record->cbData)).c_str());
        }
        return TRUE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

std::string Device() {
    char device[256] = "";
    GetProfileStringA("windows", "device", "", device, sizeof device);
    return device;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const std::string outDir = argv[2];
    if (!InstallPrinter(argv[1]))
        return 3;
    OWL::TApplication app;
    WNDCLASSA wc{};
    wc.lpfnWndProc = IntakeProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "RealPrintIntake";
    RegisterClassA(&wc);
    HWND intake = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
    SetEnvironmentVariableA("TOLVANE_TEST_PRINT_TARGET", std::to_string(HandleToLong(intake)).c_str());
    SetEnvironmentVariableA("TOLVANE_TEST_PRINT_OUTPUT", (outDir + "\\letter.ps").c_str());
    SetEnvironmentVariableA("TOLVANE_TEST_PRINT_RECORD", (outDir + "\\record.txt").c_str());

    const std::string letter = outDir + "\\letter.doc";
    const std::string cover = outDir + "\\cover.TIF";
    for (const auto& path : {letter, cover}) {
        if (FILE* file = fopen(path.c_str(), "wb")) {
            fputs("content", file);
            fclose(file);
        }
    }
    const std::string before = Device();
    std::vector<std::string> files{cover, letter};
    const int result = PrintUnsupportedAttachments(files, nullptr);
    const bool replaced = files.size() == 2 && files[0] == cover && files[1] != letter &&
                          GetFileAttributesA(files[1].c_str()) != INVALID_FILE_ATTRIBUTES;
    const bool restored = Device() == before;
    printf("result=%d replaced=%d restored=%d\n", result, replaced ? 1 : 0, restored ? 1 : 0);
    if (replaced)
        DeleteFileA(files[1].c_str());
    DestroyWindow(intake);
    return result == 0 && replaced && restored ? 0 : 1;
}
