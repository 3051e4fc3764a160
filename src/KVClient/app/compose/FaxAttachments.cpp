/*
 * Keeps the fax's documents in two places, the list box on screen and the strings in data_, the
 * page's transfer buffer. Typed, scanned and dropped files enter through AddFile, which updates
 * both; a browsed file first goes into the path edit and waits for Add. Removal edits the list box
 * and then reads it back into data_. Validate reads the controls once more and may have documents
 * printed before the fax goes, and Save stores the check box from data_, so it relies on an
 * earlier transfer.
 */
#include "KVClient/app/compose/FaxAttachments.h"

#include <io.h>

#include <algorithm>

#include "KVClient/app/compose/ComposeApplication.h"
#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/foundation/SystemLibrary.h"
#include "KVClient/messages/SubmissionMessage.h"
#include "KVClient/res/resource.h"
#include "owl/Controls.h"
#include "owl/FileDialog.h"

namespace {

constexpr int kReadWrite = 6;
constexpr int kDocumentsFolder = 5;  // CSIDL_PERSONAL

// The user's documents folder through SHFOLDER.DLL, loaded for the call.
std::string DocumentsFolder() {
    // The library has to stay loaded until the call through get is over. A missing library, a
    // missing function or a failed call gives an empty string, and CmBrowse then uses its fixed
    // folder.
    ScopedLibrary library(LoadSystemLibrary("SHFOLDER.DLL"));
    if (!library)
        return {};
    using GetFolderPath = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, char*);
    auto get =
        reinterpret_cast<GetFolderPath>(reinterpret_cast<void*>(GetProcAddress(library.Get(), "SHGetFolderPathA")));
    char folder[MAX_PATH] = "";
    if (!get || FAILED(get(nullptr, kDocumentsFolder, nullptr, 0, folder)))
        folder[0] = '\0';
    return folder;
}

}  // namespace

bool IsAttachableFile(const char* path) { return path && *path && FileExists(path) && !IsDirectory(path); }

DEFINE_RESPONSE_TABLE1(FaxAttachments, ComposePage)
    EV_COMMAND(IDC_ATTACHMENT_BROWSE, CmBrowse),
    EV_COMMAND(IDC_ATTACHMENT_OPEN, CmOpen),
    EV_COMMAND(IDC_ATTACHMENT_ADD, CmAdd),
    EV_COMMAND(IDC_ATTACHMENT_REMOVE, CmRemove),
    EV_COMMAND(IDC_ATTACHMENT_SCAN, CmScan),
    EV_CHILD_NOTIFY(IDC_ATTACHMENT_PATH, EN_CHANGE, EnPathChanged),
    EV_CHILD_NOTIFY(IDC_ATTACHMENT_LIST, LBN_SELCHANGE, LbnSelChanged),
END_RESPONSE_TABLE;

FaxAttachments::FaxAttachments(UIEditor* editor, int resourceId) : ComposePage(editor, resourceId) {
    // Transfer walks the controls in creation order, so a new control here needs its field at the
    // same place in the record.
    files_ = new OWL::TListBox(this, IDC_ATTACHMENT_LIST);
    path_ = new OWL::TEdit(this, IDC_ATTACHMENT_PATH, sizeof FaxAttachmentsData::Path);
    clientSidePrint_ = new OWL::TCheckBox(this, IDC_CLIENT_SIDE_PRINT);
    data_ = std::make_unique<FaxAttachmentsData>();
    SetTransferBuffer(data_.get());
}

// The window is taken down here, while data_ and the control pointers still exist.
FaxAttachments::~FaxAttachments() { Destroy(); }

void FaxAttachments::SetupWindow() {
    ComposePage::SetupWindow();
    EnableButton(IDC_ATTACHMENT_SCAN, ComposeApp().ScannerAvailable());
    // Add stays grey until EnPathChanged sees an attachable path, Open and Remove until
    // LbnSelChanged sees a selection.
    EnableButton(IDC_ATTACHMENT_ADD, false);
    EnableButton(IDC_ATTACHMENT_OPEN, false);
    EnableButton(IDC_ATTACHMENT_REMOVE, false);
    clientSidePrint_->SetCaption(LoadResString(IDS_CONVERT_BEFORE_SENDING));
    UpdateWindow();
}

void FaxAttachments::EnableButton(int id, bool enable) {
    if (HWND button = GetDlgItem(id))
        ::EnableWindow(button, enable);
}

int FaxAttachments::FindEntry(const std::string& path) const {
    // The list's own search ignores case; only an entry equal byte for byte counts.
    int from = -1;
    for (;;) {
        const int found = files_->FindExactString(path.c_str(), from);
        // The search starts after from and wraps round to the top, so a result not above from
        // means the list has been gone through. With "A.TIF" at 0 and "a.tif" at 2, looking for
        // "a.tif" finds 0, rejects it, and goes on to 2.
        if (found == LB_ERR || found <= from)
            return -1;
        if (files_->GetString(found) == path)
            return found;
        from = found;
    }
}

void FaxAttachments::AddFile(const char* path) {
    if (!IsAttachableFile(path))
        return;
    const std::string file = path;
    // Without a window only data_ takes the file. The list box and data_ are checked separately,
    // so a file that one of them lacks is added just there.
    if (GetHandle() && FindEntry(file) < 0)
        files_->AddString(file.c_str());
    std::vector<std::string>& held = data_->Files.Strings;
    if (std::find(held.begin(), held.end(), file) == held.end())
        data_->Files.AddString(file);
    RefreshSendButton();
}

std::string FaxAttachments::PathText() const {
    char text[sizeof FaxAttachmentsData::Path] = "";
    path_->GetText(text, sizeof text);
    return text;
}

void FaxAttachments::EnPathChanged() { EnableButton(IDC_ATTACHMENT_ADD, IsAttachableFile(PathText().c_str())); }

void FaxAttachments::LbnSelChanged() {
    const bool selected = files_->GetSelCount() > 0;
    EnableButton(IDC_ATTACHMENT_OPEN, selected);
    EnableButton(IDC_ATTACHMENT_REMOVE, selected);
}

void FaxAttachments::CmAdd() {
    const std::string text = PathText();
    // Tested again, since the file may have gone after the path was last edited. A refused path
    // stays in the edit to be corrected.
    if (IsAttachableFile(text.c_str())) {
        AddFile(text.c_str());
        path_->Clear();
        RefreshSendButton();
    }
    path_->SetFocus();
}

void FaxAttachments::CmBrowse() {
    OWL::TOpenSaveData open;
    open.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    // The length 18 keeps the embedded NULs: 13 characters of description, a NUL, 3 of pattern and
    // a NUL. The added NUL ends the list.
    open.Filter = std::string("All Files *.*\0*.*\0", 18) + std::string(1, '\0');
    open.MaxPath = MAX_PATH;
    open.InitialDir = lastFolder_;
    if (open.InitialDir.empty())
        open.InitialDir = DocumentsFolder();
    if (open.InitialDir.empty())
        open.InitialDir = "c:\\my documents\\";
    if (OWL::TFileOpenDialog(this, open).Execute() != IDOK)
        return;
    path_->SetText(open.FileName.c_str());
    // The cut works in place on a NUL-ended buffer, hence the copy. Its result is where the next
    // browse starts.
    std::vector<char> folder(open.FileName.begin(), open.FileName.end());
    folder.push_back('\0');
    CutAtLastNoCase(folder.data(), "\\", false);
    lastFolder_ = folder.data();
}

void FaxAttachments::CmOpen() {
    for (int index : files_->GetSelIndexes())
        ShellExecuteA(GetHandle(), "open", files_->GetString(index).c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void FaxAttachments::CmRemove() {
    const std::vector<int> selected = files_->GetSelIndexes();
    if (selected.empty()) {
        LbnSelChanged();
        return;
    }
    // The paths are gathered before anything is deleted, because each deletion moves the later
    // entries up: once entry 1 is gone, the old entry 3 is entry 2.
    std::vector<std::string> paths;
    for (int index : selected)
        paths.push_back(files_->GetString(index));
    for (const std::string& path : paths) {
        const int entry = FindEntry(path);
        if (entry >= 0)
            files_->DeleteString(entry);
        // Only a file the client made itself is deleted; a user's document just leaves the list.
        if (!IsOwnTempFile(path.c_str()))
            continue;
        // The entry has already left the list at this point; the access test decides only whether
        // the file on disk is deleted as well.
        if (_access(path.c_str(), kReadWrite) == 0)
            DeleteOwnTempFile(path.c_str());
        else
            ShowMessageBox(nullptr, "You do not have permission to remove this file.", "Pellinor", MB_ICONINFORMATION);
    }
    // Takes the removed paths out of data_ too. Without this they would still be held there
    // although the list no longer shows them.
    TransferData(OWL::TTransferDirection::GetData);
    RefreshSendButton();
    LbnSelChanged();
}

void FaxAttachments::CmScan() {
    ComposeApplication& app = ComposeApp();
    if (!app.Scan(SettingsStore::Instance().GetBool("FaxParms", "QuickScan", "No"), GetHandle()))
        return;
    // Pages are taken only after a successful scan, and AddFile still skips a page file that does
    // not exist.
    const std::vector<std::string> pages = app.TakeScanPages();
    for (const std::string& page : pages)
        AddFile(page.c_str());
}

void FaxAttachments::TakeDroppedFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        AddFile(path.c_str());
        RefreshSendButton();
    }
}

bool FaxAttachments::Validate(std::string& error) {
    TransferData(OWL::TTransferDirection::GetData);
    if (!data_->ClientSidePrint)
        return true;
    if (ComposeApp().PrintUnsupportedAttachments(*data_, GetHandle()) != 0) {
        error.clear();  // the printing reported its own reasons
        NameRefusedField(IDC_ATTACHMENT_LIST);
        return false;
    }
    // The application received data_ by reference and may have changed it, so the controls are
    // filled from it again.
    TransferData(OWL::TTransferDirection::SetData);
    return true;
}

void FaxAttachments::Save() {
    SettingsStore& store = SettingsStore::Instance();
    // With SaveSettings off, client-side printing is stored as on, whatever was chosen for this
    // fax.
    const bool keep = store.GetBool("FaxParms", "SaveSettings", "No");
    store.SetBool("FaxParms", "ClientSidePrint", keep ? data_->ClientSidePrint != 0 : true);
}
