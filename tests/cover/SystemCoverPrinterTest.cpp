// The fax printer before a system cover page: set to Letter at the fax's vertical resolution, and
// left as it was when its driver refuses the settings. A printer "Fax" is made in the prefix for
// each case (Wine's PostScript driver with a PPD written here) and removed after; the default
// printer is kept (RESOURCE_LOCK wine_default_printer keeps the printing tests apart).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>
#include <winspool.h>

#include "KVClient/foundation/Process.h"
#include "cover/CoverFileBuilder.h"
#include "support/TestEnv.h"
#include "support/TestPrinter.h"

namespace {


constexpr char kPrinter[] = "Fax";
constexpr char kDriver[] = "Tolvane Test Fax Driver";

// A4 by default and 300 dpi: what the client changes is seen.
constexpr char kPpd[] =
    "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n*PCFileName: \"FAXTEST.PPD\"\n*Manufacturer: \"Test\"\n*Product: \"(Fax)\"\n"
    "*ModelName: \"Fax Test\"\n*ShortNickName: \"Fax Test\"\n*NickName: \"Fax Test\"\n*PSVersion: \"(3010) 0\"\n"
    "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n*FileSystem: False\n"
    "*Throughput: \"1\"\n*TTRasterizer: Type42\n*DefaultResolution: 300dpi\n"
    "*OpenUI *PageSize/Page Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n*DefaultPageSize: A4\n"
    "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
    "*PageSize Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n*CloseUI: *PageSize\n"
    "*DefaultImageableArea: A4\n*ImageableArea A4: \"0 0 595 842\"\n*ImageableArea Letter: \"0 0 612 792\"\n"
    "*DefaultPaperDimension: A4\n*PaperDimension A4: \"595 842\"\n*PaperDimension Letter: \"612 792\"\n"
    "*DefaultFont: Courier\n*Font Courier: Standard \"(001.004)\" Standard ROM\n";

struct PrinterState {
    bool found = false;
    short paper = 0, yResolution = 0;
};

PrinterState ReadPrinter() {
    PrinterState state;
    HANDLE raw = nullptr;
    if (!OpenPrinterA(const_cast<char*>(kPrinter), &raw, nullptr))
        return state;
    ScopedPrinter printer(raw);
    DWORD needed = 0;
    GetPrinterA(raw, 2, nullptr, 0, &needed);
    std::vector<BYTE> record(needed ? needed : 1);
    if (!GetPrinterA(raw, 2, record.data(), needed, &needed))
        return state;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(record.data());
    state.found = info->pDevMode != nullptr;
    if (state.found) {
        state.paper = info->pDevMode->dmPaperSize;
        state.yResolution = info->pDevMode->dmYResolution;
    }
    return state;
}

// The printer for one case; usable: with the PPD, otherwise a driver without a usable PPD whose
// document properties fail.
class FaxPrinter {
public:
    FaxPrinter(const testenv::TempDir& dir, bool usable) {
        char previous[512] = "";
        DWORD size = sizeof previous;
        if (GetDefaultPrinterA(previous, &size))
            defaultPrinter_ = previous;
        std::string ppd = dir.File("faxtest.ppd");
        if (usable)
            EXPECT_TRUE(testenv::WriteFileBytes(ppd, kPpd));
        else
            ppd = dir.File("missing.ppd");
        EXPECT_TRUE(testenv::AddPostScriptPrinter(kPrinter, kDriver, ppd, usable));
    }
    ~FaxPrinter() {
        testenv::RemovePrinter(kPrinter, kDriver);
        if (!defaultPrinter_.empty())
            SetDefaultPrinterA(defaultPrinter_.c_str());
    }
    FaxPrinter(const FaxPrinter&) = delete;
    FaxPrinter& operator=(const FaxPrinter&) = delete;

private:
    std::string defaultPrinter_;
};

// A system cover page rendered by the probe (no fax library here: the render ends after the
// printer was set, with -1).
int RenderSystemCover(const testenv::TempDir& dir, bool fine) {
    const std::string cover = dir.File("system.cov");
    EXPECT_TRUE(testenv::WriteFileBytes(cover, coverfile::Builder('5').Build()));
    const std::string probe = testenv::BinaryDir() + "\\tests\\cover\\system_cover_probe.exe";
    std::string args = "\"" + cover + "\" \"" + dir.File("cover.tif") + "\" \"" + dir.File("record.txt") + "\"";
    if (!fine)
        args += " normal";
    long exitCode = -1;
    EXPECT_TRUE(RunProcess(QuotedCommandLine(probe, args).c_str(), exitCode, 120000));
    return static_cast<int>(exitCode);
}

TEST(SystemCoverPrinter, TheFaxPrinterIsSetToLetterAtTheFaxResolution) {
    const struct {
        bool fine;
        short yResolution;
    } cases[] = {{true, 200}, {false, 100}};  // the fax printer's own lines per inch
    for (const auto& c : cases) {
        testenv::TempDir dir;
        FaxPrinter printer(dir, true);
        const PrinterState before = ReadPrinter();
        ASSERT_TRUE(before.found);
        EXPECT_EQ(DMPAPER_A4, before.paper);
        EXPECT_EQ(300, before.yResolution);
        EXPECT_EQ(0, RenderSystemCover(dir, c.fine));
        const PrinterState after = ReadPrinter();
        EXPECT_EQ(DMPAPER_LETTER, after.paper) << "fine " << c.fine;
        EXPECT_EQ(c.yResolution, after.yResolution) << "fine " << c.fine;
    }
}

TEST(SystemCoverPrinter, APrinterThatRefusesTheSettingsIsLeftAsItWas) {
    testenv::TempDir dir;
    FaxPrinter printer(dir, false);
    const PrinterState before = ReadPrinter();
    ASSERT_TRUE(before.found);
    EXPECT_EQ(0, RenderSystemCover(dir, true));
    const PrinterState after = ReadPrinter();
    EXPECT_EQ(before.paper, after.paper);
    EXPECT_EQ(before.yResolution, after.yResolution);
}

}  // namespace
