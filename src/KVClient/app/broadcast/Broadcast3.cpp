/*
 * Lets the user choose a cover page from the cover folder, with its subject and comments, or do
 * without one. The list is read from the folder when the page is set up and again after the cover
 * editor has run. CheckCover copies the controls into the record and passes when no cover is
 * wanted or the selected file exists; WizNext stays on the page otherwise.
 */
#include "KVClient/app/broadcast/Broadcast3.h"

#include "KVClient/app/broadcast/BroadcastChecks.h"
#include "KVClient/app/broadcast/BroadcastListFile.h"
#include "KVClient/foundation/ClientPaths.h"
#include "KVClient/foundation/Process.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/res/resource.h"

namespace {

std::string CoverEditorPath() { return std::string(ProgramDirectory()) + kCoverEditorProgram; }

// The store's shared buffer, copied.
std::string CoverDirectory() { return SettingsStore::Instance().GetCoverPagesDirectory(); }

}  // namespace

DEFINE_RESPONSE_TABLE1(Broadcast3, BroadcastPage)
    EV_COMMAND(IDC_BC_EDIT_COVERS, CmEditCovers),
    EV_COMMAND(IDC_BC_NO_COVER, UpdateControls),
END_RESPONSE_TABLE;

Broadcast3::Broadcast3(OWL::TPropertySheet* sheet, BroadcastCoverData& data)
    : BroadcastPage(sheet, IDD_BROADCAST_COVER),
      data_(data),
      covers_(this, IDC_BC_COVER_LIST),
      noCover_(this, IDC_BC_NO_COVER),
      subject_(this, IDC_BC_SUBJECT, sizeof data.Subject),
      comments_(this, IDC_BC_COMMENTS, sizeof data.Comments),
      editCovers_(this, IDC_BC_EDIT_COVERS) {
    SetTransferBuffer(&data_);
}

void Broadcast3::SetupWindow() {
    BroadcastPage::SetupWindow();
    FillCoverList();
    UpdateControls();
}

int Broadcast3::SetActive(PSHNOTIFY& info) {
    SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return BroadcastPage::SetActive(info);
}

void Broadcast3::FillCoverList() {
    // Cleared first, or a refill after editing would list each name twice. The selection goes too,
    // so CheckCover fails until a cover is selected again or the no-cover box is checked.
    covers_.ClearList();
    for (const std::string& name : CoverFileNames(CoverDirectory().c_str()))
        covers_.AddString(name.c_str());
}

void Broadcast3::UpdateControls() {
    const bool useCover = !noCover_.IsChecked();
    covers_.EnableWindow(useCover);
    subject_.EnableWindow(useCover);
    comments_.EnableWindow(useCover);
    editCovers_.EnableWindow(useCover && IsExistingFile(CoverEditorPath().c_str()));
}

void Broadcast3::CmEditCovers() {
    const std::string editor = CoverEditorPath();
    if (!IsExistingFile(editor.c_str()))
        return;
    // The inner call only quotes the folder. Its trailing backslash is doubled, as in
    // "C:\Covers\\", since a single one would escape the closing quote.
    const std::string commandLine = QuotedCommandLine(editor, QuotedCommandLine(CoverDirectory(), ""));
    long exitCode = 0;
    RunProcess(commandLine.c_str(), exitCode, kRunPumpMessages);
    FillCoverList();
}

bool Broadcast3::CheckCover() {
    TransferData(OWL::TTransferDirection::GetData);
    if (data_.NoCoverPage)
        return true;
    const int selected = data_.CoverPages.GetSelIndex();
    // With nothing selected the index is negative; the test keeps it from reaching Strings.
    if (selected < 0 || selected >= static_cast<int>(data_.CoverPages.Strings.size()))
        return false;
    const std::string& name = data_.CoverPages.Strings[selected];
    std::string path = CoverDirectory() + name;
    // The path is tested within the length of a list-file line: of a 260-byte path only the first
    // 254 bytes are looked up, so a cover that deep in the folders normally counts as not found.
    path.resize(CharacterBoundary(path.c_str(), kBroadcastLineMax));
    return IsExistingFile(path.c_str());
}

int Broadcast3::WizNext(PSHNOTIFY&) { return CheckCover() ? 0 : -1; }

int Broadcast3::Apply(PSHNOTIFY&) {
    CheckCover();
    return PSNRET_NOERROR;
}
