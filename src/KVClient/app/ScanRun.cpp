#include "KVClient/app/ScanRun.h"

#include <cstdlib>

#include "KVClient/app/ImageLibrary.h"
#include "KVClient/app/ScanningParms.h"
#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/NumberedFile.h"
#include "KVClient/foundation/PathText.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/foundation/StringEdit.h"

namespace {

int PageNumber(const char* text) { return std::atoi(text); }

// The settings every session is given before it acquires.
void Prepare(ImageLibrary& library, imagelib::Session session, const ScanningParmsData& record) {
    library.SetIdentity(session);
    library.SetBrightnessContrast(session, record.GetBrightness(), record.GetContrast());
    library.SetResolution(session, record.GetResolution());
}

int FeederRun(ImageLibrary& library, HWND window, const ScanningParmsData& record) {
    const imagelib::Session session = library.OpenSession(window);
    if (!session)
        return 0;
    Prepare(library, session, record);
    int count = PageNumber(record.Pages);
    if (count <= 0)
        count = kAllFeederPages;
    const int result = library.Acquire(session, count, static_cast<int>(AcquireMode::FeederAndDialog));
    library.CloseSession(session);
    return result;
}

int PageRun(ImageLibrary& library, HWND window, bool quick, const ScanningParmsData& record, ScanUi& ui) {
    int pages = PageNumber(record.Pages);
    if (quick && pages < 1)
        pages = 1;
    const AcquireMode mode = !quick ? AcquireMode::SourceDialog
                                    : (record.UseFeeder ? AcquireMode::FeederOnly : AcquireMode::Neither);
    int result = 0;
    for (int page = 1; page <= pages; ++page) {
        const imagelib::Session session = library.OpenSession(window);
        if (!session)
            continue;
        if (!quick && !ui.AskPlacePage(page)) {
            result = 0;
            library.CloseSession(session);
            break;
        }
        Prepare(library, session, record);
        result = library.Acquire(session, 1, static_cast<int>(mode));
        if (result != 1) {
            ui.ReportAcquireError();
            library.CloseSession(session);
            break;
        }
        library.CloseSession(session);
    }
    return result;
}

}  // namespace

bool RunScan(ImageLibrary& library, HWND window, bool quick, bool feederSetting, ScanUi& ui) {
    ScanningParmsData record;
    if (feederSetting) {
        record.UseFeeder = 1;
        CopyCut(record.Pages, "0");
    }
    if (!quick && !ui.AskOptions(record))
        return false;
    if (quick)
        ui.ShowQuickNote();
    const int result = (!quick && record.UseFeeder) ? FeederRun(library, window, record)
                                                    : PageRun(library, window, quick, record, ui);
    return result != 0;
}

std::string ScanTempDirectory() {
    char temp[256] = "";
    const DWORD n = GetTempPathA(255, temp);
    if (n == 0 || n >= 255)
        return "";
    std::string directory(temp);
    if (!IsDirectory(directory.c_str()))
        CreateDirectoryTree(directory.c_str());
    AppendBackslash(directory);
    return directory;
}

int SaveScannedPage(ImageLibrary& library, HGLOBAL dib, HWND window, const std::string& directory,
                    std::vector<std::string>& pages) {
    if (!dib)
        return 0;
    const ScopedGlobalMemory owned(dib);  // the page is ours to free, saved or not
    int saved = 0;
    char name[kNumberedNameSize];
    // The file is made exclusively, so no other writer can take the same number meanwhile.
    if (!directory.empty() && CreateNumberedFile(name, directory.c_str(), "KVX", ".TIF")) {
        if (library.WriteTiff(name, dib, window)) {
            CreateLockFile(name);
            pages.emplace_back(name);
            saved = 1;
        } else {
            DeleteFileA(name);
        }
    }
    return saved;
}

std::vector<std::string> MovePagesToFolder(const std::vector<std::string>& pages, std::string folder,
                                           std::vector<std::string>& notMoved) {
    std::vector<std::string> moved;
    if (!folder.empty())
        AppendBackslash(folder);
    for (const std::string& page : pages) {
        char target[kNumberedNameSize];
        if (folder.empty() || !NextNumberedFileName(target, folder.c_str(), "KVX", ".TIF") ||
            !MoveFileA(page.c_str(), target)) {
            notMoved.push_back(page);
            continue;
        }
        RemoveLockFile(page.c_str());
        moved.emplace_back(target);
    }
    return moved;
}
