// The scanning procedure of the working window, apart from its windows: the options, the feeder
// run or the page-by-page run through the image library, saving each delivered page as a
// numbered TIFF file, and moving saved pages into a folder.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

class ImageLibrary;
struct ScanningParmsData;

// What the procedure asks of the user; the working window answers with its dialogs, tests with
// scripted answers.
class ScanUi {
public:
    virtual ~ScanUi() = default;
    // The options dialog on the record; true when the user pressed OK.
    virtual bool AskOptions(ScanningParmsData& record) = 0;
    // The prompt before page number `page` of a page-by-page run; true to go on.
    virtual bool AskPlacePage(int page) = 0;
    // The quick-scan note, shown for the whole scan (a quick scan asks nothing).
    virtual void ShowQuickNote() = 0;
    // A page-by-page acquisition failed.
    virtual void ReportAcquireError() = 0;
};

// The acquisition modes of the image library's call.
enum class AcquireMode : int { Neither = 0, FeederOnly = 1, SourceDialog = 2, FeederAndDialog = 3 };

// The pages of one feeder run when the count is 0 or less: all of them.
constexpr int kAllFeederPages = 10000;

// Runs one scan: options (unless quick), then one feeder acquisition or one acquisition per page,
// each in a session of its own whose pages go to window. feederSetting is [FaxParms] UseADF.
// True when the last acquisition call reported success.
bool RunScan(ImageLibrary& library, HWND window, bool quick, bool feederSetting, ScanUi& ui);

// Saves one delivered page as directory\KVX<nine digits>.TIF with its lock file and appends the
// path to pages. The page's memory is freed in every case, exactly once. 1 when saved, else 0.
int SaveScannedPage(ImageLibrary& library, HGLOBAL dib, HWND window, const std::string& directory,
                    std::vector<std::string>& pages);

// The user's temporary folder with its backslash, created when missing; "" when there is none.
std::string ScanTempDirectory();

// Moves each page, in order, into folder under the next "KVX" number there and removes the page's
// lock file. Pages that cannot be moved stay where they are (with their lock) and are listed in
// notMoved. Returns the paths the moved pages now have.
std::vector<std::string> MovePagesToFolder(const std::vector<std::string>& pages, std::string folder,
                                           std::vector<std::string>& notMoved);
