// The date field: a popup edit whose text is a date in "mm/dd/yyyy" and whose popup is a small
// month calendar dropped down under it. Keypad plus and minus step the date by a day.
#pragma once
#include "KVClient/dialogs/CalendarGeometry.h"
#include "owl/GdiHandles.h"
#include "KVClient/dialogs/PopupEdit.h"
#include "KVClient/foundation/CDate.h"
#include <memory>

#include "owl/CelArray.h"
#include "owl/Window.h"

class TCalendarEdit;

// The month popup. Its object lives with the page; its window only while the calendar is open.
class TPopupCalWin : public OWL::TWindow {
public:
    TPopupCalWin(OWL::TWindow* parent, TCalendarEdit* edit, HINSTANCE module = nullptr);
    ~TPopupCalWin() override;

    void SetupWindow() override;
    void Paint(HDC dc, bool erase, RECT& rect) override;

    const CDate& GetDate() const { return date_; }
    void SetDate(const CDate& date) { date_ = date; }
    const CalendarGeometry& Geometry() const { return geometry_; }
    // The header: the shown month's name in the date class's language (Latin-1) and the year.
    std::string HeaderText() const;
    // Destroys the window once; later calls and a window already gone do nothing.
    void Close();

    LRESULT EvKeyDown(WPARAM key, LPARAM flags);
    LRESULT EvKillFocus(WPARAM, LPARAM);
    LRESULT EvLButtonDown(WPARAM, LPARAM point);
    LRESULT EvLButtonUp(WPARAM, LPARAM point);
    LRESULT EvMouseMove(WPARAM, LPARAM point);

    DECLARE_RESPONSE_TABLE(TPopupCalWin);

private:
    friend class TCalendarEdit;
    OWL::GdiObject<HFONT> font_;
    OWL::GdiObject<HFONT> boldFont_;
    CalendarGeometry geometry_;
    CDate date_;
    bool tracking_ = false;
    RECT dayFrame_{};
    std::unique_ptr<OWL::TCelArray> arrows_;  // previous month, next month
    TCalendarEdit* edit_;
    bool closing_ = false;

    void BuildArrows();
    void DrawFrame(HDC dc);
    void MarkDay(HDC dc, int column, int row);
    void MarkShownDay(HDC dc);
    // Weekday (1 = Monday) of the 1st of the shown month.
    int FirstWeekday() const { return date_.WeekDay(1); }
    // The shown month's date under a point of the grid, or an invalid date.
    CDate DateAt(int x, int y) const;
    // Takes a date moved by a key or an arrow: marks the day, or repaints for another month.
    void MoveTo(const CDate& date);
    // Gives the edit the date (when valid) and the focus, and closes.
    void Choose(const CDate* date);
};

class TCalendarEdit : public TPopupEdit {
public:
    TCalendarEdit(OWL::TWindow* parent, int resourceId, int textLimit, HINSTANCE module = nullptr);
    ~TCalendarEdit() override;

    // Sets the date class's process-wide language (0 English, 1 French, 2 German, 3 Spanish);
    // returns the previous one.
    static int SetDateLanguage(int mode);

    // An invalid date empties the edit; a valid one is shown in "mm/dd/yyyy" (an equal text is
    // left as it is) and becomes the calendar's date.
    void SetDate(const CDate& date);
    void SetDateFromText(const char* text);
    void Popup() override;

    TPopupCalWin* GetCalendar() const { return calendar_; }

    LRESULT EvChar(WPARAM ch, LPARAM);
    LRESULT EvKeyDown(WPARAM key, LPARAM flags);
    LRESULT EvKillFocus(WPARAM, LPARAM);

    static constexpr size_t kTextRead = 80;

    DECLARE_RESPONSE_TABLE(TCalendarEdit);

private:
    friend class TPopupCalWin;
    TPopupCalWin* calendar_ = nullptr;

    void OpenCalendar();
    std::string ReadText() const;
};
