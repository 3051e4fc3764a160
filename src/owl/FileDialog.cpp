/*
 * Wraps GetOpenFileName: Execute fills the system structure from the caller's record, runs the
 * dialog and, only on success, writes the chosen path and filter index back.
 */
#include "owl/FileDialog.h"

#include <commdlg.h>

#include <vector>

#include "owl/Window.h"

namespace OWL {

TFileOpenDialog::TFileOpenDialog(TWindow* parent, TOpenSaveData& data) : parent_(parent), data_(data) {}

int TFileOpenDialog::Execute() {
    // A MaxPath of 1 or less would leave no room for a path, so 260 is used instead.
    const size_t size = static_cast<size_t>(data_.MaxPath > 1 ? data_.MaxPath : 260);
    std::vector<char> file(size, '\0');
    // Copying at most size - 1 characters into the zeroed buffer keeps a NUL at the end; a longer
    // name is cut.
    data_.FileName.copy(file.data(), size - 1);
    std::string filter = data_.Filter;
    filter.append(2, '\0');  // safe even when the caller's text already ends in two NULs

    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = parent_ ? parent_->GetHandle() : nullptr;
    ofn.lpstrFilter = data_.Filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(data_.FilterIndex);
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(size);
    ofn.lpstrInitialDir = data_.InitialDir.empty() ? nullptr : data_.InitialDir.c_str();
    ofn.lpstrDefExt = data_.DefExt.empty() ? nullptr : data_.DefExt.c_str();
    ofn.lpstrTitle = data_.Title.empty() ? nullptr : data_.Title.c_str();
    ofn.Flags = data_.Flags;
    const TFocusReturn focusReturn(ofn.hwndOwner);
    if (!GetOpenFileNameA(&ofn)) {
        // Zero here means the user cancelled; other values are dialog errors.
        error_ = CommDlgExtendedError();
        return IDCANCEL;
    }
    error_ = 0;
    data_.FileName = file.data();
    data_.FilterIndex = static_cast<int>(ofn.nFilterIndex);
    return IDOK;
}

}  // namespace OWL
