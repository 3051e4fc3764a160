/*
 * Tests the note window and the property sheet with real windows. The note tests open a
 * MessageWnd2 over the fixture's parent and check its place, text and lifetime without running a
 * message loop. The sheet tests depend on messages: a page posts one to itself when it becomes
 * active, and its handler runs the step given by the test, which presses OK from inside the open
 * sheet. One sheet runs modally, the other is pumped by the test's own loop.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "KVClient/dialogs/MessageWnd2.h"
#include "KVClient/dialogs/MyPropertySheet.h"
#include "KVClient/foundation/WindowPlacement.h"
#include "KVClient/res/resource.h"
#include "owl/Application.h"
#include "owl/OwlTestIds.h"

namespace {

class NoteTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent.Attr = OWL::TWindowAttr{};
        parent.Attr.Style = WS_OVERLAPPEDWINDOW;
        parent.Attr.X = 40;
        parent.Attr.Y = 60;
        parent.Attr.W = 600;
        parent.Attr.H = 400;
        ASSERT_TRUE(parent.Create());
    }
    OWL::TApplication app;
    OWL::TWindow parent{nullptr, "parent"};
};

TEST_F(NoteTest, OpensCentredOverItsParent) {
    MessageWnd2 note(&parent, IDD_MESSAGEWND2);
    ASSERT_TRUE(note.Create());
    EXPECT_TRUE(note.IsWindowVisible());
    RECT parentRect = parent.GetWindowRect();
    // The expected centre is that of the parent without its top 30 pixels, so it lies 15 pixels
    // lower: a parent from 60 to 460 counts as 90 to 460, with its middle at 275 instead of 260.
    parentRect.top += 30;
    const RECT noteRect = note.GetWindowRect();
    const POINT expected =
        CenteredPosition(noteRect, parentRect, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(noteRect.left, expected.x);
    EXPECT_EQ(noteRect.top, expected.y);
}

TEST_F(NoteTest, EachTextShowsAtOnceWithoutTheLoop) {
    MessageWnd2 note(&parent, IDD_MESSAGEWND2);
    ASSERT_TRUE(note.Create());
    HWND line = note.GetDlgItem(IDC_MESSAGEWND2_TEXT);
    ASSERT_NE(line, nullptr);
    for (const char* text : {"Setting up broadcast parameters...\r\n\r\nPlease wait...",
                             "Reading recipient data from source...\r\n\r\nPlease wait..."}) {
        SCOPED_TRACE(text);
        note.SetText(text);
        char shown[256] = {};
        GetWindowTextA(line, shown, sizeof shown);
        EXPECT_STREQ(shown, text);
        // No message loop runs after SetText, so an empty update region means the painting was
        // done inside the call.
        EXPECT_FALSE(GetUpdateRect(line, nullptr, FALSE)) << "painted already";
    }
}

TEST_F(NoteTest, SetTextOnANoteWhoseWindowIsGoneDoesNothing) {
    auto* note = new MessageWnd2(&parent, IDD_MESSAGEWND2);
    ASSERT_TRUE(note->Create());
    HWND hwnd = note->GetHandle();
    note->Destroy();
    note->SetText("late");
    EXPECT_FALSE(IsWindow(hwnd));
    delete note;

    note = new MessageWnd2(&parent, IDD_MESSAGEWND2);
    ASSERT_TRUE(note->Create());
    hwnd = note->GetHandle();
    delete note;  // deleting the note destroys its window
    EXPECT_FALSE(IsWindow(hwnd));
}

constexpr UINT UM_DRIVE = WM_APP + 40;

class DrivenPage : public OWL::TPropertyPage {
public:
    DrivenPage(OWL::TPropertySheet* sheet, std::function<void()> step)
        : TPropertyPage(sheet, IDD_TEST_PAGE1), step_(std::move(step)) {}
    int SetActive(PSHNOTIFY& info) override {
        // Posted, not called directly, so that the step runs from the message loop after this
        // notification has returned.
        PostMessage(UM_DRIVE);
        return TPropertyPage::SetActive(info);
    }
    LRESULT EvDrive(WPARAM, LPARAM) {
        step_();
        return 0;
    }
    DECLARE_RESPONSE_TABLE(DrivenPage);

private:
    std::function<void()> step_;
};
DEFINE_RESPONSE_TABLE1(DrivenPage, OWL::TPropertyPage)
    EV_MESSAGE(UM_DRIVE, EvDrive),
END_RESPONSE_TABLE;

TEST(MyPropertySheetTest, ModalSheetOpensCentredOnTheScreenAndNotTopmost) {
    OWL::TApplication app;
    MyPropertySheet sheet(nullptr, "About", 0, false, PSH_NOAPPLYNOW, 0);
    RECT placed{};
    // The empty rectangle and the topmost bit both fail the checks below, so a step that never ran
    // is noticed. The step has to measure while Execute is running, because the sheet has no
    // window afterwards.
    DWORD exStyle = WS_EX_TOPMOST;
    DrivenPage page(&sheet, [&] {
        placed = sheet.GetWindowRect();
        exStyle = sheet.GetExStyle();
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(sheet.Execute(), IDOK);
    const int width = placed.right - placed.left;
    const int height = placed.bottom - placed.top;
    ASSERT_GT(width, 0);
    EXPECT_LE(std::abs(placed.left - (GetSystemMetrics(SM_CXSCREEN) - width) / 2), 1);
    EXPECT_LE(std::abs(placed.top - (GetSystemMetrics(SM_CYSCREEN) - height) / 2), 1);
    EXPECT_FALSE(exStyle & WS_EX_TOPMOST);
    EXPECT_EQ(sheet.GetHandle(), nullptr);
}

class CountedSheet : public MyPropertySheet {
public:
    explicit CountedSheet(int* deleted) : MyPropertySheet(nullptr, "Modeless", 0, false, PSH_NOAPPLYNOW, 0), deleted_(deleted) {}
    // Counts through a pointer because the object is gone when the test looks; the int must
    // outlive the sheet.
    ~CountedSheet() override { ++*deleted_; }

private:
    int* deleted_;
};

TEST(MyPropertySheetTest, ModelessSheetClosesAndIsDeletedByTheLoop) {
    OWL::TApplication app;
    int deleted = 0;
    auto* sheet = new CountedSheet(&deleted);
    DrivenPage page(sheet, [&] { sheet->PressButton(PSBTN_OK); });
    ASSERT_TRUE(sheet->Create());
    HWND hwnd = sheet->GetHandle();
    // The loop runs until the sheet is gone; the test's time limit guards a sheet that never goes.
    while (!deleted) {
        MSG msg;
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0)
            break;
        OWL::ProcessMessage(msg);
        OWL::DeleteCondemned();
        // A modeless sheet that has ended answers null for its current page while its window still
        // exists. Without another message GetMessageA could then block, and the loop would not get
        // round to deleting the sheet.
        if (!deleted && IsWindow(hwnd) && !SendMessageA(hwnd, PSM_GETCURRENTPAGEHWND, 0, 0))
            PostMessageA(hwnd, WM_NULL, 0, 0);  // a message for the sheet lets it notice it is done
    }
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(IsWindow(hwnd));
}

}  // namespace
