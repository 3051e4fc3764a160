// The working window's scanning: the scan itself with its options and prompts, each delivered
// page, scan to file, the source choice, and the tray's scan commands.
#include <memory>

#include "KVClient/app/AppMessages.h"
#include "KVClient/app/ImageLibrary.h"
#include "KVClient/app/ModalRun.h"
#include "KVClient/app/PaneWnd.h"
#include "KVClient/app/ProcessState.h"
#include "KVClient/app/ScanRun.h"
#include "KVClient/app/ScanState.h"
#include "KVClient/app/ScanningParms.h"
#include "KVClient/app/contacts/InputDialog.h"
#include "KVClient/dialogs/MessageWnd2.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/foundation/WindowPlacement.h"
#include "KVClient/res/resource.h"

namespace {

// The working window's answers to the scan's questions, in boxes of the window that asked for the
// scan: owned by it, they disable it while they are open, come in front with it and take its Esc.
// A box of the hidden working window left the composer enabled over it, and one Esc there ended
// the composer and its fax.
class PaneScanUi : public ScanUi {
public:
    // asker: the window that asked (null: nothing did, and the working window owns the boxes).
    PaneScanUi(PaneWnd& pane, HWND asker) : pane_(pane), asker_(OWL::TWindow::FromHandle(asker)) {}

    bool AskOptions(ScanningParmsData& record) override {
        ScanningParms dialog(&Owner(), &record, IDD_SCANNING_PARMS);
        ModalRun run;
        return dialog.Execute() == IDOK;
    }

    bool AskPlacePage(int page) override {
        char prompt[512];
        char caption[128];
        FormatResString(prompt, sizeof prompt, IDS_SCAN_PLACE_PAGE, page);
        CopyCut(caption, LoadResString(IDS_SCAN_PLACE_PAGE_CAPTION));
        InputDialog dialog(&Owner(), caption, prompt, InputDialog::kPagePromptTemplate);
        ModalRun run;
        return dialog.Execute() != IDCANCEL;
    }

    void ShowQuickNote() override {
        // The note is about the window that asked for the scan (the composer): owned by it, it stays
        // over it, and when the note goes while active (after the scanner's error box) the platform
        // activates that window. Owned by the hidden frame it could lie under the composer, and its
        // end handed the activation to the window under it, another program's (the tray's), which
        // then took the keyboard from the composer.
        OWL::TWindow* about = asker_ ? asker_ : OWL::TWindow::FromHandle(OpenWindowOfThread());
        note_ = std::make_unique<MessageWnd2>(about ? about : &pane_, IDD_MESSAGEWND2);
        if (note_->Create())
            note_->SetText(LoadResString(IDS_QUICK_SCAN_NOTE));
    }

    void ReportAcquireError() override {
        char text[512];
        char caption[128];
        CopyCut(text, LoadResString(IDS_SCAN_ERROR));
        CopyCut(caption, LoadResString(IDS_PROGRAM_INFORMATION));
        ModalRun run;
        ShowMessageBox(nullptr, text, caption, MB_ICONINFORMATION);
    }

private:
    OWL::TWindow& Owner() const { return asker_ ? *asker_ : pane_; }

    PaneWnd& pane_;
    OWL::TWindow* asker_;
    std::unique_ptr<MessageWnd2> note_;
};

bool QuickScanSetting() { return SettingsStore::Instance().GetBool("FaxParms", "QuickScan", "No"); }

}  // namespace

bool PaneWnd::Scan(bool quick, HWND asker) {
    if (scanning_)
        return false;
    ScanRunningScope running;
    scanning_ = true;
    struct EndOfScan {
        bool& flag;
        ~EndOfScan() { flag = false; }
    } endOfScan{scanning_};
    // This scan's pages are kept apart: files handed over before or during the scan stay in
    // StartFiles, and the pages join them after.
    scanPages_.clear();
    const bool feeder = SettingsStore::Instance().GetBool("FaxParms", "UseADF", "No");
    PaneScanUi ui(*this, asker);
    const bool ok = RunScan(ImageLibrary::Program(), GetHandle(), quick, feeder, ui);
    StartFiles.insert(StartFiles.end(), scanPages_.begin(), scanPages_.end());
    return ok;
}

std::vector<std::string> PaneWnd::TakeScanPages() {
    std::vector<std::string> pages;
    pages.swap(scanPages_);
    for (const std::string& page : pages) {
        for (auto it = StartFiles.begin(); it != StartFiles.end(); ++it) {
            if (*it == page) {
                StartFiles.erase(it);
                break;
            }
        }
    }
    return pages;
}

int PaneWnd::SelectTwainSource(HWND asker) {
    ModalRun run;
    HWND owner = asker ? GetAncestor(asker, GA_ROOT) : GetHandle();
    const OWL::TFocusReturn focusReturn(owner);
    return ImageLibrary::Program().SelectSource(owner);
}

LRESULT PaneWnd::EvScannedImage(WPARAM dib, LPARAM) {
    std::vector<std::string>& into = scanning_ ? scanPages_ : StartFiles;
    return SaveScannedPage(ImageLibrary::Program(), reinterpret_cast<HGLOBAL>(dib), GetHandle(), ScanTempDirectory(),
                           into);
}

void PaneWnd::CmScanToFile() {
    if (!MainCommandsAllowed())
        return;
    // From the folder choice on, other main commands wait for this one.
    ScanRunningScope running;
    char title[256];
    CopyCut(title, LoadResString(IDS_SCAN_FOLDER_TITLE));
    char folder[MAX_PATH];
    {
        ModalRun run;
        if (!BrowseForFolder(false, GetHandle(), folder, title) || !folder[0])
            return;
    }
    if (!Scan(QuickScanSetting(), nullptr))
        return;
    std::vector<std::string> notMoved;
    MovePagesToFolder(TakeScanPages(), folder, notMoved);
    if (notMoved.empty())
        return;
    // Pages that could not go into the folder stay where they are; the user learns where.
    std::string list;
    for (const std::string& page : notMoved)
        list += page + "\r\n";
    char text[4096];
    FormatResString(text, sizeof text, IDS_SCAN_NOT_SAVED, list.c_str());
    char caption[128];
    CopyCut(caption, LoadResString(IDS_PROGRAM_INFORMATION));
    ModalRun run;
    ShowMessageBox(nullptr, text, caption, MB_ICONEXCLAMATION);
}

void PaneWnd::CmScanAndFax() {
    if (!MainCommandsAllowed())
        return;
    ScannerStart = true;
    Compose(true, "");
}

void PaneWnd::CmScanAndEmail() {
    if (!MainCommandsAllowed())
        return;
    ScannerStart = true;
    ScanAndEmail = true;
    char caption[128];
    char prompt[256];
    CopyCut(caption, LoadResString(IDS_FAX_SEND_CAPTION));
    CopyCut(prompt, LoadResString(IDS_FAX_IMAGE_DESTINATION));
    std::string address;
    {
        InputDialog dialog(this, caption, prompt, InputDialog::kEmailTemplate);
        ModalRun run;
        if (dialog.Execute() == IDOK)
            address = dialog.GetText();
    }
    if (address.empty()) {
        ScannerStart = false;
        ScanAndEmail = false;
        return;
    }
    Compose(true, address.c_str());
}
