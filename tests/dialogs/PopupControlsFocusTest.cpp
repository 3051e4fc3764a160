/*
 * Tests the popup edit, its button and the calendar on a real form with keyboard focus, so nothing
 * else may take the focus while they run. Input is sent straight to the windows, and the pending
 * messages are then drained, because focus changes and closing may take effect only through them.
 * The calendar edit keeps one calendar object whose window comes and goes: a null handle means
 * closed, while the object stays usable. The edit's text changes when a date is chosen or the
 * field loses the focus, not while the user moves about in the calendar.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "DialogTestSupport.h"
#include "KVClient/dialogs/CalendarEdit.h"
#include "owl/GdiHandles.h"
#include "KVClient/dialogs/PopupCels.h"
#include "owl/Dialog.h"
#include "KVClient/res/resource.h"
#include "test_ids.h"

namespace {

// Replaces the popup with a counter, so the ways of opening it can be tested without a window that
// takes the focus.
class CountingPopupEdit : public TPopupEdit {
public:
    using TPopupEdit::TPopupEdit;
    void Popup() override { ++popups; }
    int popups = 0;
};

// A small modeless form with a calendar edit, a plain edit and a counting popup edit.
class PopupForm : public ::testing::Test {
protected:
    // The controls are constructed before the form's Create, so that they are its children when
    // the template's windows appear. TearDown deletes only the form.
    void SetUp() override {
        form = new OWL::TDialog(nullptr, IDD_TEST_FORM);
        date = new TCalendarEdit(form, IDC_TEST_DATE, 30);
        other = new OWL::TEdit(form, IDC_TEST_OTHER, 30);
        popup = new CountingPopupEdit(form, IDC_TEST_POPUP, IDB_CALENDAR_GLYPH, 30);
        ASSERT_TRUE(form->Create());
        SetForegroundWindow(form->GetHandle());
        dlgtest::Drain();
    }
    void TearDown() override {
        // The date language is shared by all CDate objects, so it is put back for the next test.
        CDate::SetLanguage(0);
        delete form;
    }

    std::string Text(OWL::TEdit* edit) { return edit->GetText(); }
    // A sent key message does not change the thread's key state, so Ctrl is set there by hand for
    // the time of the call. It is cleared again before draining, so that later messages do not see
    // it held down.
    void Key(HWND hwnd, UINT key, bool ctrl = false) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = ctrl ? 0x80 : 0;
        SetKeyboardState(keys);
        SendMessageA(hwnd, WM_KEYDOWN, key, 1);
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
        dlgtest::Drain();
    }
    void Click(HWND hwnd, POINT p) {
        SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        dlgtest::Drain();
    }
    // The focus comes first, since the popup takes it from the edit and that loss makes the edit
    // normalise its text. The returned object may be the same one as after an earlier call, with a
    // new window.
    TPopupCalWin* Open(const char* text) {
        date->SetFocus();
        date->SetText(text);
        date->Popup();
        dlgtest::Drain();
        return date->GetCalendar();
    }
    static POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    static CDate Today() {
        CDate today;
        today.Today();
        return today;
    }

    OWL::TDialog* form = nullptr;
    TCalendarEdit* date = nullptr;
    OWL::TEdit* other = nullptr;
    CountingPopupEdit* popup = nullptr;
};

TEST_F(PopupForm, ButtonTakesTheRoomTheEditGivesUp) {
    TPopupButton* button = popup->GetButton();
    ASSERT_NE(button->GetHandle(), nullptr);
    ASSERT_NE(button->Cels(), nullptr);
    // The glyph bitmap is 19 x 32 with the image above its mask, so one image is 19 x 16; the 4
    // pixels added each way give 23 x 20.
    EXPECT_EQ(button->Cels()->CelSize().cx, 23);
    EXPECT_EQ(button->Cels()->CelSize().cy, 20);
    const RECT edit = dlgtest::PlaceOf(popup->GetHandle());
    const RECT plain = dlgtest::PlaceOf(other->GetHandle());  // same template width
    const RECT btn = dlgtest::PlaceOf(button->GetHandle());
    // The edit gives up 24 pixels: 23 for the button and 1 for the gap between them.
    EXPECT_EQ(edit.right - edit.left, plain.right - plain.left - 24);
    EXPECT_EQ(btn.left, edit.right + 1);
    EXPECT_EQ(btn.right - btn.left, 23);
    EXPECT_EQ(btn.top, edit.top);
    EXPECT_EQ(btn.bottom, edit.bottom);
    EXPECT_EQ(btn.right, plain.right) << "the pair keeps the template's outer width";
    const LONG style = GetWindowLongA(button->GetHandle(), GWL_STYLE);
    EXPECT_EQ(style & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_EQ(style & WS_TABSTOP, 0);
    EXPECT_EQ(GetDlgCtrlID(button->GetHandle()), 0);
}

TEST_F(PopupForm, DownAltDownAndTheButtonOpenThePopup) {
    static const struct {
        const char* what;
        UINT msg;
        WPARAM key;
        LPARAM flags;
        // The counts are running totals, so a row that must not open the popup repeats the number
        // before it. Reordering the rows means changing them.
        int popups;
    } cases[] = {
        {"Down", WM_KEYDOWN, VK_DOWN, 1, 1},
        {"Up", WM_KEYDOWN, VK_UP, 1, 1},
        {"Alt+Down", WM_SYSKEYDOWN, VK_DOWN, 1 | (KF_ALTDOWN << 16), 2},
        {"Down as a system key without Alt", WM_SYSKEYDOWN, VK_DOWN, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        popup->SendMessage(c.msg, c.key, c.flags);
        EXPECT_EQ(popup->popups, c.popups);
    }
    popup->GetButton()->SendMessage(BM_CLICK);
    dlgtest::Drain();
    EXPECT_EQ(popup->popups, 3);
}

TEST_F(PopupForm, ButtonFollowsTheEditsStateAndDrawsItsCel) {
    TPopupButton* button = popup->GetButton();
    popup->EnableWindow(false);
    EXPECT_FALSE(button->IsWindowEnabled());

    // Draw the disabled button into a bitmap and compare with cel 2 of the strip.
    const SIZE cel = button->Cels()->CelSize();
    HDC screen = GetDC(nullptr);
    OWL::GdiObject<HBITMAP> target(CreateCompatibleBitmap(screen, cel.cx, cel.cy));
    ReleaseDC(nullptr, screen);
    OWL::MemoryDC dc, strip;
    OWL::SelectGuard sel(dc, target.Get());
    // The handler is called directly with a hand-made request, so the drawing lands in the test's
    // bitmap and does not depend on the window being visible or uncovered.
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_BUTTON;
    draw.hwndItem = button->GetHandle();
    draw.hDC = dc;
    draw.rcItem = {0, 0, cel.cx, cel.cy};
    draw.itemState = ODS_DISABLED;
    button->EvDrawItem(0, reinterpret_cast<LPARAM>(&draw));
    // The strip is selected only after EvDrawItem has returned, as the bitmap cannot be in two
    // device contexts at once.
    OWL::SelectGuard stripSel(strip, button->Cels()->GetBitmap());
    for (POINT p : {POINT{0, 0}, POINT{1, 1}, POINT{6, 6}, POINT{10, 9}, POINT{cel.cx - 2, cel.cy - 2}}) {
        // Packs the point into one number for the trace: (10,9) shows as 1009.
        SCOPED_TRACE(p.x * 100 + p.y);
        // Cel 2 starts two cel widths in, at x 46 for a width of 23.
        EXPECT_EQ(GetPixel(dc, p.x, p.y), GetPixel(strip, 2 * cel.cx + p.x, p.y));
    }

    popup->EnableWindow(true);
    EXPECT_TRUE(button->IsWindowEnabled());
    popup->Show(SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(button->GetHandle()));
    popup->Show(SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(button->GetHandle()));
}

TEST_F(PopupForm, SystemColoursRedrawTheCels) {
    // Changes a system colour for the whole display: safe only because these tests run alone.
    const COLORREF oldFace = GetSysColor(COLOR_BTNFACE);
    const COLORREF newFace = RGB(200, 40, 60);
    const int element = COLOR_BTNFACE;
    SetSysColors(1, &element, &newFace);
    form->SendMessage(WM_SYSCOLORCHANGE);
    dlgtest::Drain();
    // The pixel is read into a variable and compared only after the old colour is back, so the
    // result is reported with the display already restored.
    COLORREF got;
    {
        OWL::MemoryDC strip;
        OWL::SelectGuard sel(strip, popup->GetButton()->Cels()->GetBitmap());
        got = GetPixel(strip, 2, 2);  // up cel: the glyph's transparent corner shows the face
    }
    SetSysColors(1, &element, &oldFace);
    form->SendMessage(WM_SYSCOLORCHANGE);
    dlgtest::Drain();
    EXPECT_EQ(got, newFace);
}

TEST_F(PopupForm, CalendarOpensUnderTheEditAndKeysMoveTheDate) {
    TPopupCalWin* cal = Open("3/5/2024");
    ASSERT_NE(cal, nullptr);
    HWND hwnd = cal->GetHandle();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(GetFocus(), hwnd);
    EXPECT_EQ(Text(date), "03/05/2024") << "the edit normalises its text when the popup takes the focus";
    const RECT edit = date->GetWindowRect(), popupRect = cal->GetWindowRect();
    EXPECT_EQ(popupRect.left, edit.left);
    EXPECT_EQ(popupRect.top, edit.bottom);
    EXPECT_EQ(popupRect.right - popupRect.left, cal->Geometry().Width());
    // The height is eight rows of cells plus 8 pixels.
    EXPECT_EQ(popupRect.bottom - popupRect.top, 8 * cal->Geometry().cellHeight + 8);
    // Forces the painting to happen now, so the drawing code runs as part of the test.
    UpdateWindow(hwnd);

    // Each step starts from the date the step before left. Arrows move by a day or a week, PgUp
    // and PgDn by a month or with Ctrl by a year, End goes to the end of the month, and Ctrl+Home
    // to the start of the year.
    static const struct {
        const char* what;
        UINT key;
        bool ctrl;
        const char* shown;
    } steps[] = {
        {"Right", VK_RIGHT, false, "03/06/2024"},     {"Down", VK_DOWN, false, "03/13/2024"},
        {"PgDn", VK_NEXT, false, "04/13/2024"},       {"Ctrl+PgUp", VK_PRIOR, true, "04/13/2023"},
        {"End", VK_END, false, "04/30/2023"},         {"Ctrl+Home", VK_HOME, true, "01/01/2023"},
        {"Left over the year", VK_LEFT, false, "12/31/2022"}, {"a letter does nothing", 'Q', false, "12/31/2022"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        Key(hwnd, s.key, s.ctrl);
        EXPECT_EQ(cal->GetDate().Format(), s.shown);
        EXPECT_EQ(Text(date), "03/05/2024") << "the edit changes only when a date is chosen";
    }
    Key(hwnd, VK_RETURN);
    EXPECT_EQ(Text(date), "12/31/2022");
    EXPECT_EQ(cal->GetHandle(), nullptr);
    EXPECT_EQ(date->GetCalendar(), cal) << "the object outlives its window";
    EXPECT_EQ(GetFocus(), date->GetHandle());

    cal = Open("12/31/2022");
    ASSERT_NE(cal->GetHandle(), nullptr) << "opens again";
    Key(cal->GetHandle(), VK_LEFT);
    Key(cal->GetHandle(), VK_ESCAPE);
    EXPECT_EQ(cal->GetHandle(), nullptr);
    EXPECT_EQ(Text(date), "12/31/2022") << "Esc keeps the text";

    cal = Open("12/31/2022");
    // The multiply key jumps to today from any date, and Space then chooses it as Enter does.
    Key(cal->GetHandle(), VK_MULTIPLY);
    Key(cal->GetHandle(), VK_SPACE);
    EXPECT_EQ(Text(date), Today().Format());
}

// The calendar draws in the form's font (at least as high as that font's text) and its rows do not
// overlap: the month arrows stay above the weekday names.
TEST_F(PopupForm, TheCalendarDrawsInTheFormsFontWithoutOverlap) {
    TPopupCalWin* cal = Open("03/05/2024");
    ASSERT_NE(cal, nullptr);
    const HFONT formFont = reinterpret_cast<HFONT>(SendMessageA(form->GetHandle(), WM_GETFONT, 0, 0));
    ASSERT_NE(formFont, nullptr);
    HDC screen = GetDC(nullptr);
    // Text metrics belong to the font selected in the device context. The old font goes back
    // before the context is released.
    HGDIOBJ old = SelectObject(screen, formFont);
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen, &metrics);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    const CalendarGeometry& g = cal->Geometry();
    EXPECT_GE(g.cellHeight, metrics.tmHeight);
    EXPECT_LE(g.PreviousArrow().bottom, g.WeekdayTop());
    EXPECT_LE(g.NextArrow().bottom, g.WeekdayTop());
    const RECT window = cal->GetWindowRect();
    EXPECT_GE(window.bottom - window.top, g.Height());
}

TEST_F(PopupForm, MouseChoosesDaysAndPagesMonths) {
    TPopupCalWin* cal = Open("03/05/2024");  // 1 March 2024 is a Friday
    HWND hwnd = cal->GetHandle();
    const CalendarGeometry& g = cal->Geometry();
    UpdateWindow(hwnd);

    // With Monday in column 0, the 1st falls in column 4, so the first cell of the grid has no
    // day.
    Click(hwnd, Centre(g.Cell(0, 0)));  // before the 1st
    EXPECT_NE(cal->GetHandle(), nullptr) << "an empty cell selects nothing";
    Click(hwnd, {g.Width() / 2, g.HeaderTop() + 2});  // the header
    EXPECT_NE(cal->GetHandle(), nullptr);
    Click(hwnd, Centre(g.NextArrow()));
    EXPECT_EQ(cal->GetDate().Format(), "04/05/2024");
    // The first click returns from April to March and the second reaches February; the day stays
    // at 5 throughout.
    Click(hwnd, Centre(g.PreviousArrow()));
    Click(hwnd, Centre(g.PreviousArrow()));
    EXPECT_EQ(cal->GetDate().Format(), "02/05/2024");
    EXPECT_EQ(Text(date), "03/05/2024");

    // February 2024 starts on a Thursday: the 29th is in row 4, column 3.
    const GridCell cell = CellOfDay(29, 4);
    // The second argument is the weekday of the 1st, with Monday as 1, so Thursday is 4 and the
    // 1st sits in column 3. The 29th is 28 cells further: 3 + 28 = 31, which is row 4, column 3.
    EXPECT_EQ(cell, (GridCell{3, 4}));
    Click(hwnd, Centre(g.Cell(cell.column, cell.row)));
    EXPECT_EQ(cal->GetHandle(), nullptr);
    EXPECT_EQ(Text(date), "02/29/2024");
}

TEST_F(PopupForm, LosingTheFocusClosesThePopupOnce) {
    TPopupCalWin* cal = Open("03/05/2024");
    ASSERT_NE(cal->GetHandle(), nullptr);
    other->SetFocus();
    dlgtest::Drain();
    EXPECT_EQ(cal->GetHandle(), nullptr);
    cal->Close();  // a second close does nothing
    EXPECT_EQ(date->GetCalendar(), cal);
    date->Popup();
    dlgtest::Drain();
    // Kept so that the second Popup call can be compared with it, and because the object no longer
    // gives the handle once the window is closed.
    HWND reopened = cal->GetHandle();
    EXPECT_NE(reopened, nullptr);
    date->Popup();  // already open: nothing
    dlgtest::Drain();
    EXPECT_EQ(cal->GetHandle(), reopened) << "the same window, not a second one";
    EXPECT_EQ(date->GetCalendar(), cal);
    other->SetFocus();
    dlgtest::Drain();
    EXPECT_EQ(cal->GetHandle(), nullptr) << "closed by the focus leaving it";
    EXPECT_FALSE(IsWindow(reopened));
    EXPECT_EQ(GetFocus(), other->GetHandle());
    EXPECT_EQ(Text(date), "03/05/2024") << "closing keeps the text";
}

TEST_F(PopupForm, TypedTextIsNormalisedAndSteppedByTheKeypad) {
    CDate tomorrow = Today();
    ++tomorrow;
    // Leaving the field pads the parts with zeros, reads the year 99 as 1999 and empties an
    // invalid date. Stepping from an invalid date counts from today, so plus gives tomorrow. The
    // other steps cross a leap day and the end of a year.
    static const struct {
        const char* typed;
        UINT key;  // 0: only leave the field
        std::string expected;
    } cases[] = {
        {"1/5/2024", 0, "01/05/2024"},
        {"12/31/99", 0, "12/31/1999"},
        {"02/30/2024", 0, ""},
        {"garbage", 0, ""},
        {"02/30/2024", VK_ADD, tomorrow.Format()},
        {"03/01/2024", VK_SUBTRACT, "02/29/2024"},
        {"12/31/2024", VK_ADD, "01/01/2025"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        date->SetFocus();
        date->SetText(c.typed);
        if (c.key) {
            date->SendMessage(WM_KEYDOWN, c.key, 1);
            // Sent messages bypass TranslateMessage, so the character that a real key press would
            // produce has to be sent as well. The edit must step on the key and swallow the
            // character, or a sign would be left in the text.
            date->SendMessage(WM_CHAR, c.key == VK_ADD ? '+' : '-', 1);
        }
        other->SetFocus();
        dlgtest::Drain();
        EXPECT_EQ(Text(date), c.expected);
    }
    date->SetFocus();
    date->SetText("");
    date->SendMessage(WM_CHAR, '+', 1);
    date->SendMessage(WM_CHAR, '-', 1);
    date->SendMessage(WM_CHAR, '7', 1);
    EXPECT_EQ(Text(date), "7") << "plus and minus insert nothing";
}

TEST_F(PopupForm, EachLanguageNamesTheMonthAndKeepsTheTextForm) {
    static const struct {
        int mode;
        const char* header;
        const char* monday;
        const char* sunday;
    } cases[] = {
        {0, "March 2024", "Mo", "Su"},
        {1, "mars 2024", "Lu", "Di"},
        {2, "Marz 2024", "Mo", "Su"},
        {3, "Marzo 2024", "Lu", "Do"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The call returns the language that was set before. The rows run in order from 0, so mode
        // 3 returns 2, and mode 0 returns the 0 it started from.
        EXPECT_EQ(TCalendarEdit::SetDateLanguage(c.mode), c.mode == 0 ? 0 : c.mode - 1);
        TPopupCalWin* cal = Open("3/5/2024");
        EXPECT_EQ(Text(date), "03/05/2024");
        EXPECT_EQ(cal->HeaderText(), c.header);
        EXPECT_STREQ(CDate::DayName(1), c.monday);
        EXPECT_STREQ(CDate::DayName(7), c.sunday);
        UpdateWindow(cal->GetHandle());
        Key(cal->GetHandle(), VK_PRIOR);
        if (c.mode == 1) {
            // The accented letter is the single byte E9; the other names contain only ASCII.
            EXPECT_EQ(cal->HeaderText(), "f\xE9vrier 2024");
        }
        Key(cal->GetHandle(), VK_RETURN);
        EXPECT_EQ(Text(date), "02/05/2024");
    }
}

TEST_F(PopupForm, APopupAtTheBottomOfTheScreenMovesUp) {
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    const RECT formRect = form->GetWindowRect();
    const RECT edit = date->GetWindowRect();
    // Put the date field 10 pixels above the bottom of the screen.
    form->SetWindowPos(nullptr, formRect.left, formRect.top + (desktop.bottom - 10 - edit.bottom), 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER);
    TPopupCalWin* cal = Open("03/05/2024");
    const RECT placed = cal->GetWindowRect();
    // The calendar cannot fit into the 10 pixels left under the edit, so it is moved up until its
    // bottom meets the screen's, while its left edge stays with the edit.
    EXPECT_EQ(placed.bottom, desktop.bottom);
    EXPECT_EQ(placed.left, date->GetWindowRect().left);
    Key(cal->GetHandle(), VK_ESCAPE);
}

}  // namespace
