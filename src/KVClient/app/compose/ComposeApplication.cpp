/*
 * Keeps one pointer to the installed application and falls back to a static empty one, so
 * ComposeApp has an object to return in either case.
 */
#include "KVClient/app/compose/ComposeApplication.h"

namespace {

// No application: nothing started, nothing to scan or print.
class NoApplication : public ComposeApplication {
public:
    // Files and a scan path stored here stay in this object; installing an implementation does not
    // carry them over.
    std::vector<std::string>& StartFiles() override { return files_; }
    std::string ScanImagePath() const override { return scanImage_; }
    void SetScanImagePath(const std::string& path) override { scanImage_ = path; }
    bool ScannerStart() const override { return false; }
    bool ScanAndEmail() const override { return false; }
    void ClearScanStart() override {}
    HWND WorkingWindow() const override { return nullptr; }
    bool ScannerAvailable() override { return false; }
    void SelectScannerSource(HWND) override {}
    bool Scan(bool, HWND) override { return false; }
    std::vector<std::string> TakeScanPages() override { return {}; }
    int PrintUnsupportedAttachments(FaxAttachmentsData&, HWND) override { return 0; }

private:
    std::vector<std::string> files_;
    std::string scanImage_;
};

NoApplication noApplication;
ComposeApplication* installed = nullptr;

}  // namespace

void SetComposeApplication(ComposeApplication* application) { installed = application; }

// Chosen anew at each call: a reference kept across SetComposeApplication still names the earlier
// object.
ComposeApplication& ComposeApp() { return installed ? *installed : noApplication; }
