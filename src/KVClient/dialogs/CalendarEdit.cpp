/*
 * Lets a date be typed into an edit or picked from a month calendar that drops down below it. The
 * edit makes one calendar object and keeps it: Popup creates its window, SetupWindow takes the
 * starting day from the edit's text, and Enter, Space or a mouse release on a day sends the choice
 * back through Choose and SetDate. Losing the focus closes the window without a choice. The two
 * objects point at each other, and each destructor clears the other's pointer.
 */
#include "KVClient/dialogs/CalendarEdit.h"

#include <windowsx.h>

#include <cstdio>
#include <string>

#include "KVClient/dialogs/CalendarSteps.h"
#include "KVClient/foundation/WindowPlacement.h"
#include "KVClient/res/resource.h"
#include "owl/Application.h"

namespace {

// The calendar draws in the font of the edit it belongs to (the dialog's), in the given weight. A
// height of 8 pixels was readable only as a raster font that snapped to its smallest size; a
// scalable font drawn that small is a smudge.
HFONT MakeCalendarFont(HWND edit, int weight) {
    // WM_GETFONT gives null for a control that uses the system font, and the stock dialog font
    // then stands in.
    HFONT base = edit ? reinterpret_cast<HFONT>(SendMessageA(edit, WM_GETFONT, 0, 0)) : nullptr;
    if (!base)
        base = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTA font{};
    if (!GetObjectA(base, sizeof font, &font))
        return nullptr;
    font.lfWeight = weight;
    // The new font belongs to the caller.
    return CreateFontIndirectA(&font);
}

// The names of the date class are Latin-1 bytes (French has accented letters), which the Japanese
// code page would misread as double-byte characters: draw them as wide text.
void DrawLatin1(HDC dc, const char* text, RECT rect, UINT format) {
    // The buffer is zeroed and one element is held back from the conversion, so the text ends in a
    // NUL even when it is too long. A null text draws as an empty one.
    wchar_t wide[128] = {};
    if (text)
        MultiByteToWideChar(1252, 0, text, -1, wide, static_cast<int>(std::size(wide)) - 1);
    DrawTextW(dc, wide, -1, &rect, format | DT_SINGLELINE | DT_NOPREFIX);
}

void Line(HDC dc, int x, int y, int width, int sysColor) {
    // FillRect leaves out the right and bottom edges, so y + 1 makes the line one pixel high.
    const RECT r{x, y, x + width, y + 1};
    FillRect(dc, &r, GetSysColorBrush(sysColor));
}

void Column(HDC dc, int x, int y, int height, int sysColor) {
    const RECT r{x, y, x + 1, y + height};
    FillRect(dc, &r, GetSysColorBrush(sysColor));
}

// One-pixel frame: one colour on top and left, the other on right and bottom.
void Frame(HDC dc, const RECT& r, int topLeft, int bottomRight) {
    // Right and bottom are drawn last, so the top right and bottom left corners get the second
    // colour.
    const int w = r.right - r.left, h = r.bottom - r.top;
    Line(dc, r.left, r.top, w, topLeft);
    Column(dc, r.left, r.top, h, topLeft);
    Line(dc, r.left, r.bottom - 1, w, bottomRight);
    Column(dc, r.right - 1, r.top, h, bottomRight);
}

bool SameMonth(const CDate& a, const CDate& b) {
    return a.IsValid() && b.IsValid() && a.Month() == b.Month() && a.Year() == b.Year();
}

CDate Today() {
    CDate today;
    today.Today();
    return today;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TPopupCalWin, OWL::TWindow)
    EV_MESSAGE(WM_KEYDOWN, EvKeyDown),
    EV_MESSAGE(WM_KILLFOCUS, EvKillFocus),
    EV_MESSAGE(WM_LBUTTONDOWN, EvLButtonDown),
    EV_MESSAGE(WM_LBUTTONUP, EvLButtonUp),
    EV_MESSAGE(WM_MOUSEMOVE, EvMouseMove),
END_RESPONSE_TABLE;

TPopupCalWin::TPopupCalWin(OWL::TWindow* parent, TCalendarEdit* edit, HINSTANCE module)
    : OWL::TWindow(parent, nullptr, module), edit_(edit) {
    Attr.Style = WS_POPUP | WS_VISIBLE | WS_BORDER;
    // Keeps the parent from creating this window along with its other children; Popup creates it
    // on demand.
    ClearFlag(OWL::wfAutoCreate);
    HWND editWindow = edit_ ? edit_->GetHandle() : nullptr;
    font_.Reset(MakeCalendarFont(editWindow, FW_NORMAL));
    boldFont_.Reset(MakeCalendarFont(editWindow, FW_BOLD));
    {
        const OWL::WindowDC screen(nullptr);
        const OWL::SelectGuard font(screen, font_.Get());
        RECT extent{0, 0, 0, 0};
        // DT_CALCRECT only measures, so nothing appears on the screen; the extent of these three
        // letters becomes the size of a day's cell.
        DrawTextA(screen, "Abc", -1, &extent, DT_CALCRECT | DT_CENTER);
        geometry_.cellWidth = extent.right - extent.left;
        geometry_.cellHeight = extent.bottom - extent.top;
    }
    Attr.W = geometry_.Width();
    Attr.H = geometry_.Height();
    date_.Today();
}

// The parent may delete the calendar before the edit; clearing the pointer keeps the edit's
// destructor from deleting it a second time.
TPopupCalWin::~TPopupCalWin() {
    if (edit_ && edit_->calendar_ == this)
        edit_->calendar_ = nullptr;
}

// Runs at each opening, so the calendar starts at the date the edit holds now, or at today when
// the text gives no valid date.
void TPopupCalWin::SetupWindow() {
    OWL::TWindow::SetupWindow();
    date_ = CDate();
    if (edit_)
        date_.Parse(edit_->ReadText().c_str());
    if (!date_.IsValid())
        date_.Today();

    RECT desktop{};
    ::GetWindowRect(GetDesktopWindow(), &desktop);
    // Popup puts the window straight below the edit, where it could reach past the edge of the
    // desktop.
    const RECT placed = KeepOnDesktop(GetWindowRect(), desktop);
    SetWindowPos(nullptr, placed.left, placed.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);

    // Rebuilt at each opening, so the arrows stand on the present button colour.
    BuildArrows();
    SetBkgndColor(GetSysColor(COLOR_BTNFACE));
}

void TPopupCalWin::BuildArrows() {
    HINSTANCE module = GetModule() ? GetModule() : OWL::ResourceModule();
    OWL::GdiObject<HBITMAP> source(LoadBitmapA(module, MAKEINTRESOURCEA(IDB_CALENDAR_ARROWS)));
    if (!source)
        return;
    const int w = 2 * CalendarGeometry::kArrowWidth, h = CalendarGeometry::kArrowHeight;
    if (!arrows_) {
        // Made compatible with the screen, because a fresh memory context holds a monochrome
        // bitmap and would give a strip without colours.
        HBITMAP strip = CreateCompatibleBitmap(OWL::WindowDC(nullptr), w, h);
        if (!strip)
            return;
        arrows_ = std::make_unique<OWL::TCelArray>(strip, 2);
    }
    OWL::MemoryDC dc;
    OWL::SelectGuard sel(dc, arrows_->GetBitmap());
    const RECT all{0, 0, w, h};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    DrawMaskedBitmap(dc, 0, 0, source.Get(), 0, 0);
}

void TPopupCalWin::DrawFrame(HDC dc) { Frame(dc, GetClientRect(), COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW); }

void TPopupCalWin::Paint(HDC dc, bool, RECT& area) {
    // The face first: text is drawn transparently, and a repaint without erasing would thicken it.
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    if (!date_.IsValid())
        return;
    const RECT client = GetClientRect();
    const CalendarGeometry& g = geometry_;
    DrawFrame(dc);
    SetBkMode(dc, TRANSPARENT);

    if (arrows_) {
        const RECT previous = g.PreviousArrow(), next = g.NextArrow();
        arrows_->BitBlt(0, dc, previous.left, previous.top, CalendarGeometry::kArrowWidth, CalendarGeometry::kArrowHeight);
        arrows_->BitBlt(1, dc, next.left, next.top, CalendarGeometry::kArrowWidth, CalendarGeometry::kArrowHeight);
    }

    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    // The calendar owns its fonts, so the context's first font is put back at the end and neither
    // stays selected.
    HGDIOBJ oldFont = SelectObject(dc, boldFont_.Get());
    DrawLatin1(dc, HeaderText().c_str(), {0, g.HeaderTop(), client.right, g.HeaderTop() + g.HeaderHeight()},
               DT_CENTER | DT_VCENTER);

    SelectObject(dc, font_.Get());
    for (int i = 1; i <= 7; ++i) {
        const int left = CalendarGeometry::kMargin + (i - 1) * g.cellWidth;
        DrawLatin1(dc, CDate::DayName(i), {left, g.WeekdayTop(), left + g.cellWidth, g.WeekdayTop() + g.cellHeight},
                   DT_CENTER | DT_VCENTER);
    }

    const int width = client.right - client.left;
    Line(dc, client.left, g.WeekdayTop() + g.cellHeight, width - 1, COLOR_BTNSHADOW);
    Line(dc, client.left, g.WeekdayTop() + g.cellHeight + 1, width, COLOR_BTNHIGHLIGHT);

    const int first = FirstWeekday();
    const CDate today = Today();
    // Today's number is bold only while its own month is shown.
    const bool todayShown = SameMonth(today, date_);
    for (int day = 1; day <= date_.DaysInMonth(); ++day) {
        const GridCell cell = CellOfDay(day, first);
        // Days have at most two digits, so four bytes hold the number and its terminator.
        char number[4];
        snprintf(number, sizeof number, "%d", day);
        SelectObject(dc, todayShown && today.Day() == day ? boldFont_.Get() : font_.Get());
        RECT r = g.Cell(cell.column, cell.row);
        DrawTextA(dc, number, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, oldFont);
    // Forgets the old frame, so that MarkDay does not overpaint it in what has just been drawn.
    dayFrame_ = RECT{};
    MarkShownDay(dc);
}

std::string TPopupCalWin::HeaderText() const {
    if (!date_.IsValid())
        return "";
    char header[128];
    snprintf(header, sizeof header, "%s %d", date_.NameOfMonth() ? date_.NameOfMonth() : "", date_.Year());
    return header;
}

// Keeps a single frame on the grid: the old one is overpainted in the face colour and the new one
// remembered for the next move. The numbers are not redrawn.
void TPopupCalWin::MarkDay(HDC dc, int column, int row) {
    if (!IsRectEmpty(&dayFrame_))
        Frame(dc, dayFrame_, COLOR_BTNFACE, COLOR_BTNFACE);
    const RECT cell = geometry_.Cell(column, row);
    Frame(dc, cell, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    dayFrame_ = cell;
}

void TPopupCalWin::MarkShownDay(HDC dc) {
    if (!date_.IsValid())
        return;
    // Weekdays count from 1, columns and rows from 0. When the 1st is weekday 3, day 5 gives (5 +
    // 3 - 2) / 7 = row 0 and day 6 gives 7 / 7 = row 1.
    MarkDay(dc, date_.WeekDay() - 1, (date_.Day() + FirstWeekday() - 2) / 7);
}

// A point on no day of the shown month gives an invalid date, which the mouse handlers test for.
CDate TPopupCalWin::DateAt(int x, int y) const {
    const int day = geometry_.DayAt(x, y, FirstWeekday());
    if (day < 1 || day > date_.DaysInMonth())
        return CDate();
    return CDate(CDate::JulianFromDmy(day, date_.Month(), date_.Year()));
}

void TPopupCalWin::MoveTo(const CDate& date) {
    if (!date.IsValid())
        return;
    // Compared before date_ is overwritten: within a month only the frame moves, while another
    // month needs a full repaint.
    const bool same = SameMonth(date, date_);
    date_ = date;
    if (!GetHandle())
        return;
    if (same) {
        OWL::WindowDC dc(GetHandle());
        MarkShownDay(dc);
    } else {
        Invalidate(true);
    }
}

// A null date leaves the edit's text alone. Giving the edit the focus takes it from the calendar,
// whose EvKillFocus may already have closed the window by the time Close is called here.
void TPopupCalWin::Choose(const CDate* date) {
    if (edit_) {
        if (date)
            edit_->SetDate(*date);
        edit_->SetFocus();
    }
    Close();
}

void TPopupCalWin::Close() {
    // Destroying a window that has the focus sends WM_KILLFOCUS, which leads back here; closing_
    // stops that second pass.
    if (closing_ || !GetHandle())
        return;
    closing_ = true;
    if (GetCapture() == GetHandle())
        ReleaseCapture();
    // Just the window goes; the object stays for the next Popup.
    Destroy();
    closing_ = false;
}

LRESULT TPopupCalWin::EvKeyDown(WPARAM key, LPARAM) {
    switch (key) {
    case VK_RETURN:
    case VK_SPACE: {
        // A copy, because the edit's SetDate hands the date back to this calendar while it is
        // still in use.
        const CDate chosen = date_;
        Choose(&chosen);
        return 0;
    }
    case VK_ESCAPE:
        Choose(nullptr);
        return 0;
    default: {
        // The step is tried on a copy, so a key that is not a calendar step leaves the date alone
        // and goes to default processing.
        CDate moved = date_;
        const bool ctrl = GetKeyState(VK_CONTROL) < 0;
        if (!StepCalendarKey(moved, static_cast<UINT>(key), ctrl, Today()))
            return DefaultProcessing();
        MoveTo(moved);
        return 0;
    }
    }
}

LRESULT TPopupCalWin::EvKillFocus(WPARAM, LPARAM) {
    Close();
    return 0;
}

LRESULT TPopupCalWin::EvLButtonDown(WPARAM, LPARAM point) {
    const POINT p{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    // With the capture, the release arrives here even when the mouse has left the window.
    SetCapture(GetHandle());
    const RECT previous = geometry_.PreviousArrow(), next = geometry_.NextArrow();
    // Arrows act on release, so a press on one must not start tracking days.
    if (PtInRect(&previous, p) || PtInRect(&next, p))
        return 0;
    tracking_ = true;
    return EvMouseMove(0, point);
}

LRESULT TPopupCalWin::EvMouseMove(WPARAM, LPARAM point) {
    if (!tracking_)
        return 0;
    const int x = GET_X_LPARAM(point), y = GET_Y_LPARAM(point);
    // Off the days the frame stays on the last day passed. A valid date also means that the point
    // lies in the grid, as the divisions below need.
    if (!DateAt(x, y).IsValid())
        return 0;
    const GridCell cell{(x - CalendarGeometry::kMargin) / geometry_.cellWidth,
                        (y - geometry_.GridTop()) / geometry_.cellHeight};
    OWL::WindowDC dc(GetHandle());
    MarkDay(dc, cell.column, cell.row);
    return 0;
}

LRESULT TPopupCalWin::EvLButtonUp(WPARAM, LPARAM point) {
    const POINT p{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    // Released and reset before Choose, which destroys the window.
    if (GetCapture() == GetHandle())
        ReleaseCapture();
    if (tracking_) {
        tracking_ = false;
        // Letting go off the days chooses nothing and leaves the calendar open.
        const CDate chosen = DateAt(p.x, p.y);
        if (chosen.IsValid())
            Choose(&chosen);
        return 0;
    }
    const RECT previous = geometry_.PreviousArrow(), next = geometry_.NextArrow();
    // The arrow under the release decides the direction; a release on neither gives 0 and changes
    // nothing.
    const int step = PtInRect(&previous, p) ? -1 : PtInRect(&next, p) ? 1 : 0;
    if (step != 0) {
        date_ = StepMonth(date_, step);
        Invalidate(true);
    }
    return 0;
}

DEFINE_RESPONSE_TABLE1(TCalendarEdit, TPopupEdit)
    EV_MESSAGE(WM_CHAR, EvChar),
    EV_MESSAGE(WM_ENABLE, EvEnable),
    EV_MESSAGE(WM_KEYDOWN, EvKeyDown),
    EV_MESSAGE(WM_KILLFOCUS, EvKillFocus),
END_RESPONSE_TABLE;

TCalendarEdit::TCalendarEdit(OWL::TWindow* parent, int resourceId, int textLimit, HINSTANCE module)
    : TPopupEdit(parent, resourceId, IDB_CALENDAR_GLYPH, textLimit, module) {
    OpenCalendar();
}

TCalendarEdit::~TCalendarEdit() {
    if (calendar_) {
        // Cleared first, so that the calendar's destructor does not reach back into this edit.
        calendar_->edit_ = nullptr;
        delete calendar_;
    }
}

void TCalendarEdit::OpenCalendar() { calendar_ = new TPopupCalWin(GetParentObject(), this, GetModule()); }

int TCalendarEdit::SetDateLanguage(int mode) { return CDate::SetLanguage(mode); }

std::string TCalendarEdit::ReadText() const {
    // Without a window the text reads as empty, and a text longer than kTextRead is cut.
    char text[kTextRead + 1] = {};
    if (GetHandle())
        GetText(text, sizeof text);
    return text;
}

void TCalendarEdit::SetDate(const CDate& date) {
    // An invalid date empties the edit and leaves the calendar's date as it was.
    if (!date.IsValid()) {
        if (GetHandle())
            SetText("");
        return;
    }
    if (calendar_)
        calendar_->SetDate(date);
    const std::string text = date.Format();
    // Setting an equal text would still send a change notification and move the caret.
    if (GetHandle() && ReadText() != text)
        SetText(text.c_str());
}

void TCalendarEdit::SetDateFromText(const char* text) {
    CDate date;
    date.Parse(text ? text : "");
    SetDate(date);
}

void TCalendarEdit::Popup() {
    // An open calendar is not created again, and without the edit's window there is no place to
    // put it.
    if (!calendar_ || calendar_->GetHandle() || !GetHandle())
        return;
    const RECT r = GetWindowRect();
    // A popup window is placed in screen coordinates, which is what the window rectangle holds.
    calendar_->Attr.X = r.left;
    calendar_->Attr.Y = r.bottom;
    if (calendar_->Create())
        calendar_->SetFocus();
}

LRESULT TCalendarEdit::EvChar(WPARAM ch, LPARAM) {
    // The keypad's plus and minus have already stepped the date in EvKeyDown; their characters
    // must not land in the text as well.
    if (ch == '+' || ch == '-')
        return 0;
    return DefaultProcessing();
}

LRESULT TCalendarEdit::EvKeyDown(WPARAM key, LPARAM flags) {
    if (key == VK_ADD || key == VK_SUBTRACT) {
        SetDate(StepTextDate(ReadText().c_str(), key == VK_ADD ? 1 : -1, Today()));
        return 0;
    }
    return TPopupEdit::EvKeyDown(key, flags);
}

// Rewrites what was typed in the standard format, or empties the edit when it is no valid date.
// This also happens when the calendar takes the focus.
LRESULT TCalendarEdit::EvKillFocus(WPARAM, LPARAM) {
    SetDateFromText(ReadText().c_str());
    return DefaultProcessing();
}
