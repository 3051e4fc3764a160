// The composer's scanned image page: choose the scanner, scan (the first page becomes the fax
// image, further pages attachments) and preview the image. The scanning itself is the
// application's; without a scanner the buttons that need one stay disabled.
#pragma once
#include <string>

#include "KVClient/app/compose/ComposePage.h"

namespace OWL {
class TStatic;
}

// Command posted to the page for a scanner start: scan at once.
constexpr UINT CM_SCAN_PAGE = 928;

class FaxScanning : public ComposePage {
public:
    FaxScanning(UIEditor* editor, int resourceId);
    ~FaxScanning() override;

    void SetupWindow() override;
    void CmPageShown() override;
    bool Validate(std::string& error) override;
    void Save() override {}

    void CmScanPage();
    void CmSelectSource();
    void CmAcquire();
    void CmPreview();

    DECLARE_RESPONSE_TABLE(FaxScanning);

private:
    OWL::TStatic* imagePath_;
    // One scan into the page; false when it failed, was cancelled or brought no page file.
    bool Acquire();
    // No fields: the page has nothing to transfer.
    struct NoData {
        char unused;
    } data_{};
};
