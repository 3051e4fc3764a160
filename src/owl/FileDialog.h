// TFileOpenDialog: the system's file-open dialog over a data record the caller keeps.
#pragma once
#include <windows.h>

#include <commdlg.h>

#include <string>

namespace OWL {

struct TOpenSaveData {
    DWORD Flags = OFN_EXPLORER | OFN_HIDEREADONLY;
    // Pairs of a description and a pattern, each ended by NUL, the list ended by an empty string
    // (so the text ends in two NULs).
    std::string Filter;
    // 1-based index of the chosen filter, in and out.
    int FilterIndex = 1;
    // The chosen path, in and out (at most MaxPath - 1 characters).
    std::string FileName;
    std::string InitialDir;
    std::string DefExt;
    std::string Title;
    int MaxPath = 260;
};

class TWindow;

class TFileOpenDialog {
public:
    TFileOpenDialog(TWindow* parent, TOpenSaveData& data);
    // IDOK when the user chose a file (the record holds it), IDCANCEL otherwise. The parent's
    // control that had the keyboard has it again (TFocusReturn).
    int Execute();
    // The system's error of the last run, 0 for a plain cancel.
    DWORD GetError() const { return error_; }

private:
    TWindow* parent_;
    TOpenSaveData& data_;
    DWORD error_ = 0;
};

}  // namespace OWL
