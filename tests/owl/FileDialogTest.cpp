/*
 * Drives the system's file open dialog and checks what comes back in the TOpenSaveData record.
 * Execute blocks until the dialog closes, so a DialogAnswerer is set up beforehand to act on it.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "owl/FileDialog.h"
#include "owl/Window.h"
#include "support/DialogAnswerer.h"
#include "support/TestEnv.h"

namespace {

constexpr int FileNameControl = 0x47C;  // the file name box of the explorer-style dialog

TEST(FileOpenDialog, ChosenFileAndFilterComeBackInTheRecord) {
    testenv::TempDir dir;
    const std::string file = dir.File("chosen.txt");
    ASSERT_TRUE(testenv::WriteFileBytes(file, "x"));
    OWL::TWindow owner(nullptr, "owner");
    ASSERT_TRUE(owner.Create());

    OWL::TOpenSaveData data;
    data.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    // The length is explicit because NULs separate the names and patterns; without it the string
    // would stop after the first name.
    data.Filter = std::string("Text files\0*.txt\0All Files *.*\0*.*\0", 34);
    data.FilterIndex = 2;
    data.InitialDir = dir.Path();
    testenv::DialogAnswerer answer(GetCurrentThreadId(), [&](HWND dialog) {
        SetDlgItemTextA(dialog, FileNameControl, file.c_str());
        // Posted, not sent, so the answerer need not wait while the dialog handles OK.
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    OWL::TFileOpenDialog dialog(&owner, data);
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_EQ(answer.Owner(), owner.GetHandle());
    EXPECT_EQ(data.FileName, file);
    EXPECT_EQ(data.FilterIndex, 2);
}

TEST(FileOpenDialog, CancelLeavesTheRecord) {
    OWL::TOpenSaveData data;
    data.FileName = "kept";
    testenv::DialogAnswerer answer(GetCurrentThreadId());
    OWL::TFileOpenDialog dialog(nullptr, data);
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    // Cancelling is no failure: the error stays 0 and the record keeps its file name.
    EXPECT_EQ(dialog.GetError(), 0u);
    EXPECT_EQ(data.FileName, "kept");
}

}  // namespace
