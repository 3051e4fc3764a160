#include "KVClient/app/compose/FaxScanning.h"

#include "KVClient/app/compose/ComposeApplication.h"
#include "KVClient/app/compose/FaxAttachments.h"
#include "KVClient/app/compose/FaxSheet.h"
#include "KVClient/dialogs/UIEditor.h"
#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/res/resource.h"
#include "owl/Controls.h"

DEFINE_RESPONSE_TABLE1(FaxScanning, ComposePage)
    EV_COMMAND(CM_SCAN_PAGE, CmScanPage),
    EV_COMMAND(IDC_SCAN_SOURCE, CmSelectSource),
    EV_COMMAND(IDC_SCAN_ACQUIRE, CmAcquire),
    EV_COMMAND(IDC_SCAN_PREVIEW, CmPreview),
END_RESPONSE_TABLE;

FaxScanning::FaxScanning(UIEditor* editor, int resourceId) : ComposePage(editor, resourceId) {
    imagePath_ = new OWL::TStatic(this, IDC_SCAN_IMAGE_PATH, 256);
    SetTransferBuffer(&data_);
}

FaxScanning::~FaxScanning() { Destroy(); }

void FaxScanning::SetupWindow() {
    ComposePage::SetupWindow();
    if (ComposeApp().ScannerStart())
        PostMessage(WM_COMMAND, CM_SCAN_PAGE);
}

void FaxScanning::CmPageShown() {
    RefreshSendButton();
    const std::string image = ComposeApp().ScanImagePath();
    if (HWND preview = GetDlgItem(IDC_SCAN_PREVIEW))
        ::EnableWindow(preview, !image.empty() && FileExists(image.c_str()));
    imagePath_->SetText(image.c_str());
}

bool FaxScanning::Validate(std::string&) {
    TransferData(OWL::TTransferDirection::GetData);
    return true;
}

void FaxScanning::CmScanPage() {
    // The start flags ask the recipients page to report the scan's end: only a scan that brought
    // its pages ends so; after a failure (reported by the scan) or a cancel nothing follows.
    if (!Acquire())
        ComposeApp().ClearScanStart();
    if (Composer.Editor)
        Composer.Editor->SelectPage(kSlotParameters);
}

void FaxScanning::CmSelectSource() { ComposeApp().SelectScannerSource(GetHandle()); }

void FaxScanning::CmAcquire() { Acquire(); }

bool FaxScanning::Acquire() {
    ComposeApplication& app = ComposeApp();
    if (!app.Scan(SettingsStore::Instance().GetBool("FaxParms", "QuickScan", "No"), GetHandle()))
        return false;
    const std::vector<std::string> pages = app.TakeScanPages();
    // The scan call also succeeds when the source brought nothing (its own dialog cancelled, or no
    // page could be saved): only a page file taken makes the scan one that brought something.
    int taken = 0;
    for (const std::string& page : pages) {
        if (!FileExists(page.c_str()))
            continue;
        ++taken;
        if (app.ScanImagePath().empty()) {
            app.SetScanImagePath(page);
            imagePath_->SetText(page.c_str());
        } else if (Composer.Attachments) {
            Composer.Attachments->AddFile(page.c_str());
        }
    }
    CmPageShown();
    return taken > 0;
}

void FaxScanning::CmPreview() {
    const std::string image = ComposeApp().ScanImagePath();
    if (!image.empty())
        ShellExecuteA(GetHandle(), "open", image.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}
