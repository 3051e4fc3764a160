/*
 * Lets the user send no cover page, the default one or one from the cover directory, and keeps the
 * dependent controls in step with that choice. FillCoverList reads the directory, then
 * UpdateCoverControls enables controls from the radio buttons and the list's count; they run in
 * that order at set-up and after the cover editor. Validate copies the controls into data_ and
 * Save stores from data_, so Save relies on that transfer having run. ChosenCoverPath turns a
 * filled record into the path of an existing file.
 */
#include "KVClient/app/compose/FaxCoverPages.h"

#include <cstdio>

#include "KVClient/app/compose/ComposeApplication.h"
#include "KVClient/app/compose/FaxParameters.h"
#include "KVClient/app/compose/FaxSheet.h"
#include "KVClient/foundation/ClientPaths.h"
#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/PathText.h"
#include "KVClient/foundation/Process.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/res/resource.h"
#include "owl/Controls.h"

namespace {

constexpr const char* kCoverEditorProgram = "PLACKWEN.EXE";
constexpr size_t kCoverNameLimit = 254;
// The cover page's path field (the preview's job record) holds 254 characters and a terminator.
constexpr size_t kCoverPathMax = 254;

std::string CoverDirectory() { return SettingsStore::Instance().GetCoverPagesDirectory(); }

void SetChecked(OWL::TRadioButton* radio, bool checked) { radio->SetCheck(checked ? 1 : 0); }

}  // namespace

// The result is empty when nothing is selected, the index lies outside the strings, the name is
// empty, or the path is not an existing file. Directory and name are joined as they are, so the
// directory must end with a backslash.
std::string ChosenCoverPath(const FaxCoverPagesData& data, const char* coverDirectory) {
    const int index = data.CoverPages.GetSelIndex();
    if (index < 0 || static_cast<size_t>(index) >= data.CoverPages.Strings.size())
        return {};
    std::string name = data.CoverPages.Strings[static_cast<size_t>(index)];
    if (name.empty())
        return {};
    // Taking the smaller size matters: resize with a larger one would pad a short name with NULs.
    name.resize(std::min(name.size(), kCoverNameLimit));
    const std::string path = std::string(coverDirectory ? coverDirectory : "") + name;
    return FileExists(path.c_str()) && !IsDirectory(path.c_str()) ? path : std::string();
}

DEFINE_RESPONSE_TABLE1(FaxCoverPages, ComposePage)
    EV_COMMAND(IDC_NO_COVER, UpdateCoverControls),
    EV_COMMAND(IDC_DEFAULT_COVER, UpdateCoverControls),
    EV_COMMAND(IDC_SPECIFIC_COVER, CmSpecificCover),
    EV_COMMAND(IDC_COVER_EDIT, CmEditCovers),
    EV_COMMAND(IDC_COVER_PREVIEW, CmPreview),
END_RESPONSE_TABLE;

FaxCoverPages::FaxCoverPages(UIEditor* editor, int resourceId) : ComposePage(editor, resourceId) {
    list_ = new OWL::TListBox(this, IDC_COVER_LIST);
    noCover_ = new OWL::TRadioButton(this, IDC_NO_COVER);
    defaultCover_ = new OWL::TRadioButton(this, IDC_DEFAULT_COVER);
    specificCover_ = new OWL::TRadioButton(this, IDC_SPECIFIC_COVER);
    editCovers_ = new OWL::TButton(this, IDC_COVER_EDIT);
    preview_ = new OWL::TButton(this, IDC_COVER_PREVIEW);
    data_ = std::make_unique<FaxCoverPagesData>();
    SetTransferBuffer(data_.get());
}

FaxCoverPages::~FaxCoverPages() {
    Destroy();
    DeletePreviewImages();
}

void FaxCoverPages::SetupWindow() {
    ComposePage::SetupWindow();
    FillCoverList();
    UpdateCoverControls();
    UpdateWindow();
}

// Without a window there is no button state to ask, and the answer is false.
bool FaxCoverPages::NoCoverPageChosen() const { return GetHandle() && noCover_->IsChecked(); }

void FaxCoverPages::FillCoverList() {
    list_->ClearList();
    const std::string directory = CoverDirectory();
    // Each pattern has its own search, and one without a match is skipped, so a folder holding
    // only *.cov files still fills the list.
    for (const char* pattern : {"*.cpe", "*.cov"}) {
        WIN32_FIND_DATAA found{};
        ScopedFindHandle search(FindFirstFileA((directory + pattern).c_str(), &found));
        if (!search)
            continue;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                list_->AddString(found.cFileName);
        } while (FindNextFileA(search.Get(), &found));
    }
    // An empty remembered name chooses nothing (an empty prefix would match the first entry).
    const std::string last = SettingsStore::Instance().GetLastCoverPage();
    // The -1 starts the search at the top. LB_SELECTSTRING compares beginnings without regard to
    // case, and selects nothing when no entry starts with the remembered name.
    if (!last.empty())
        list_->SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(last.c_str()));
}

void FaxCoverPages::UpdateCoverControls() {
    // With no cover page to pick, a checked specific choice moves to the default one, so that a
    // choice remains.
    if (list_->GetCount() == 0) {
        if (specificCover_->IsChecked())
            SetChecked(defaultCover_, true);
        SetChecked(specificCover_, false);
        specificCover_->EnableWindow(false);
        list_->EnableWindow(false);
    } else {
        specificCover_->EnableWindow(true);
    }
    const bool specific = specificCover_->IsChecked();
    list_->EnableWindow(specific);
    // The comments edit belongs to another page, so both the page and its control are tested
    // before use. It is greyed while no cover page is chosen.
    if (Composer.Parameters)
        if (HWND comments = Composer.Parameters->GetDlgItem(IDC_FAX_COMMENTS))
            ::EnableWindow(comments, !noCover_->IsChecked());
    // A button that starts an outside program is greyed while that program is missing.
    editCovers_->EnableWindow(specific &&
                              FileExists((std::string(ProgramDirectory()) + kCoverEditorProgram).c_str()));
    preview_->EnableWindow(specific);
    RefreshSendButton();
    CmPageShown();
}

void FaxCoverPages::CmSpecificCover() {
    // Gives the specific choice an entry at once; with nothing selected, Validate would turn it
    // back into the default cover page.
    if (specificCover_->IsChecked() && list_->GetSelIndex() < 0 && list_->GetCount() > 0)
        list_->SetSelIndex(0);
    UpdateCoverControls();
}

void FaxCoverPages::CmPageShown() {
    RefreshSendButton();
    // While a scan-image compose has no image yet, sending without a cover page is ruled out: the
    // button is greyed, and if it was checked the default takes over. The button comes back at the
    // next call after an image path is set.
    if (Composer.ScanImageCompose && ComposeApp().ScanImagePath().empty()) {
        if (noCover_->IsChecked()) {
            SetChecked(noCover_, false);
            SetChecked(defaultCover_, true);
        }
        noCover_->EnableWindow(false);
    } else {
        noCover_->EnableWindow(true);
    }
}

bool FaxCoverPages::Validate(std::string& error) {
    TransferData(OWL::TTransferDirection::GetData);
    // A specific cover page needs exactly one selected entry. With none or several the record
    // falls back to the default, and SetData shows that on the page.
    if (data_->SpecificCoverPage && data_->CoverPages.SelIndices.size() != 1) {
        data_->SpecificCoverPage = 0;
        data_->DefaultCoverPage = 1;
        TransferData(OWL::TTransferDirection::SetData);
    }
    // A chosen cover page is sent, or the user is told why it cannot be: a path longer than the
    // cover page's path field can neither be previewed nor attached.
    const int index = data_->CoverPages.GetSelIndex();
    // Directory and name count together: a directory of 200 characters takes a name of 54, while
    // one of 55 makes 255 and is refused.
    if (data_->SpecificCoverPage && index >= 0 && static_cast<size_t>(index) < data_->CoverPages.Strings.size() &&
        CoverDirectory().size() + data_->CoverPages.Strings[index].size() > kCoverPathMax) {
        error = LoadResString(IDS_COVER_PATH_TOO_LONG);
        NameRefusedField(IDC_COVER_LIST);
        return false;
    }
    return true;
}

void FaxCoverPages::Save() {
    SettingsStore& store = SettingsStore::Instance();
    // With SaveSettings off, the default cover page and an empty name are stored instead of the
    // choice, and FillCoverList then preselects nothing.
    if (store.GetBool("FaxParms", "SaveSettings", "No")) {
        store.SetBool("FaxParms", "NoCoverPage", data_->NoCoverPage != 0);
        store.SetBool("FaxParms", "DefaultCoverPage", data_->DefaultCoverPage != 0);
        store.SetBool("FaxParms", "SpecificCoverPage", data_->SpecificCoverPage != 0);
        const int index = data_->CoverPages.GetSelIndex();
        std::string name = index >= 0 && static_cast<size_t>(index) < data_->CoverPages.Strings.size()
                               ? data_->CoverPages.Strings[static_cast<size_t>(index)]
                               : std::string();
        name.resize(std::min(name.size(), kCoverNameLimit));
        store.SetLastCoverPage(name.c_str());
    } else {
        store.SetBool("FaxParms", "NoCoverPage", false);
        store.SetBool("FaxParms", "DefaultCoverPage", true);
        store.SetBool("FaxParms", "SpecificCoverPage", false);
        store.SetLastCoverPage("");
    }
}

void FaxCoverPages::CmEditCovers() {
    const std::string program = std::string(ProgramDirectory()) + kCoverEditorProgram;
    // The folder in quotes (it may hold blanks), its trailing backslash kept from escaping the quote.
    const std::string parameters = QuotedCommandLine(CoverDirectory(), "");
    SHELLEXECUTEINFOA run{};
    run.cbSize = sizeof run;
    // Asks ShellExecuteExA to hand back the process handle, which the wait below needs. The caller
    // must then close it, which is left to ScopedKernelHandle.
    run.fMask = SEE_MASK_NOCLOSEPROCESS;
    run.hwnd = GetHandle();
    run.lpVerb = "open";
    run.lpFile = program.c_str();
    run.lpParameters = parameters.c_str();
    run.nShow = SW_SHOWNORMAL;
    if (FileExists(program.c_str()) && ShellExecuteExA(&run)) {
        // The editor writes into the cover directory; the list is read again once it has ended.
        ScopedKernelHandle process(run.hProcess);
        // The call can succeed without giving a process handle; there is then nothing to wait for.
        if (process)
            WaitForSingleObject(process.Get(), INFINITE);
    }
    // Runs even if the editor did not start. The refill clears the list and selects the stored
    // last cover page, not the entry picked before, so the controls must be worked out again
    // afterwards.
    FillCoverList();
    UpdateCoverControls();
}

