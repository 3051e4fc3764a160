/*
 * Wraps standard Windows controls as window objects. Constructors fill in Attr or mark the object
 * as coming from a dialog resource, and most methods then send one message to the control's
 * window, so they need that window to exist. Transfer copies between a control and a caller's
 * record: GetData reads the control into the record, the other branch fills the control from it.
 * The controls that take part call EnableTransfer in their constructors.
 */
#include "owl/Controls.h"

#include <algorithm>
#include <cstring>

namespace OWL {

void EnsureCommonControls() {
    // The static's initializer runs once per process, on the first call; later calls do nothing,
    // even if the registration failed.
    static const bool loaded = [] {
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS |
                                                  ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES | ICC_DATE_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)loaded;
}

TControl::TControl(TWindow* parent, int id, const char* text, int x, int y, int w, int h, HINSTANCE module)
    : TWindow(parent, text, module) {
    Attr.Id = id;
    Attr.X = x;
    Attr.Y = y;
    Attr.W = w;
    Attr.H = h;
    // Assigns the whole style, so derived constructors add their own bits afterwards in their
    // bodies.
    Attr.Style = WS_CHILD | WS_VISIBLE;
}

// For a control described by a dialog resource: position, size and style are left to the resource,
// which is why the matching derived constructors add no style bits.
TControl::TControl(TWindow* parent, int resourceId, HINSTANCE module) : TWindow(parent, nullptr, module) {
    Attr.Id = resourceId;
    SetFlag(wfFromResource);
}

// ---- TStatic

TStatic::TStatic(TWindow* parent, int id, const char* text, int x, int y, int w, int h, int textLimit,
                 HINSTANCE module)
    : TControl(parent, id, text, x, y, w, h, module), textLimit_(textLimit) {
    Attr.Style |= SS_LEFT;
}

TStatic::TStatic(TWindow* parent, int resourceId, int textLimit, HINSTANCE module)
    : TControl(parent, resourceId, module), textLimit_(textLimit) {}

// ---- TEdit

TEdit::TEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h, int textLimit, bool multiline,
             HINSTANCE module)
    : TControl(parent, id, text, x, y, w, h, module), textLimit_(textLimit) {
    // A multiline edit scrolls vertically and gets a scroll bar; a single-line one scrolls
    // sideways as the text grows.
    Attr.Style |= WS_TABSTOP | WS_BORDER | ES_LEFT |
                  (multiline ? (ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL) : ES_AUTOHSCROLL);
    EnableTransfer();
}

TEdit::TEdit(TWindow* parent, int resourceId, int textLimit, HINSTANCE module)
    : TControl(parent, resourceId, module), textLimit_(textLimit) {
    EnableTransfer();
}

void TEdit::SetupWindow() {
    TControl::SetupWindow();
    // The limit counts the terminator, so a field of 21 bytes lets the user type 20. Zero or less
    // leaves the control's own limit. The message needs the window, so it is sent here and not in
    // the constructor.
    if (textLimit_ > 0)
        SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(textLimit_ - 1));
}

// Returns the length in bytes after any trimming. The buffer is emptied first, so a missing window
// leaves an empty text, not old contents.
int TEdit::GetText(char* buffer, int size) const {
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    if (!HWindow)
        return 0;
    ::GetWindowTextA(HWindow, buffer, size);
    // A text cut at the buffer's end never ends in half of a double-byte character.
    int i = 0;
    while (buffer[i]) {
        if (IsDBCSLeadByte(static_cast<BYTE>(buffer[i]))) {
            // A lead byte followed by the terminator has lost its second half and is dropped; i
            // stays on it, so the returned length leaves it out too. The walk must start at the
            // beginning because a second byte can look like a lead byte.
            if (!buffer[i + 1]) {
                buffer[i] = '\0';
                break;
            }
            ++i;
        }
        ++i;
    }
    return i;
}

// Follows EM_SETSEL: 0 and -1 select the whole text, and a start of -1 removes the selection.
void TEdit::SetSelection(int start, int end) { SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }

void TEdit::Transfer(void* data, TTransferDirection direction) {
    char* text = static_cast<char*>(data);
    if (direction == TTransferDirection::GetData) {
        // Writes at most textLimit_ bytes, terminator included, so the record's field must be at
        // least that large.
        GetText(text, textLimit_);
    } else {
        // The record's text need not be terminated within the limit: copy a bounded part.
        const size_t n = strnlen(text, static_cast<size_t>(textLimit_ - 1));
        SetText(std::string(text, n).c_str());
    }
}

// ---- TButton

TButton::TButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h, bool isDefault,
                 HINSTANCE module)
    : TControl(parent, id, text, x, y, w, h, module) {
    Attr.Style |= WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

TButton::TButton(TWindow* parent, int resourceId, HINSTANCE module) : TControl(parent, resourceId, module) {}

// ---- TCheckBox, TRadioButton

TCheckBox::TCheckBox(TWindow* parent, int id, const char* text, int x, int y, int w, int h, HINSTANCE module)
    : TControl(parent, id, text, x, y, w, h, module) {
    Attr.Style |= WS_TABSTOP | BS_AUTOCHECKBOX;
    EnableTransfer();
}

TCheckBox::TCheckBox(TWindow* parent, int resourceId, HINSTANCE module) : TControl(parent, resourceId, module) {
    EnableTransfer();
}

int TCheckBox::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }

void TCheckBox::SetCheck(int state) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(state)); }

void TCheckBox::Transfer(void* data, TTransferDirection direction) {
    uint16_t word = 0;
    if (direction == TTransferDirection::GetData) {
        // The record holds a 16-bit word, 1 for checked; the indeterminate state of a three-state
        // box is stored as 0. memcpy is used because the field may lie at an unaligned address in
        // the record.
        word = static_cast<uint16_t>(GetCheck() == Checked ? 1 : 0);
        std::memcpy(data, &word, sizeof(word));
    } else {
        std::memcpy(&word, data, sizeof(word));
        SetCheck(word ? Checked : Unchecked);
    }
}

TRadioButton::TRadioButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h, HINSTANCE module)
    : TCheckBox(parent, id, text, x, y, w, h, module) {
    // Button types are numbers, not independent bits, so the check box type must be cleared first:
    // 3 combined with 9 would give 11, the owner-drawn type.
    Attr.Style = (Attr.Style & ~BS_AUTOCHECKBOX) | BS_AUTORADIOBUTTON;
}

TRadioButton::TRadioButton(TWindow* parent, int resourceId, HINSTANCE module) : TCheckBox(parent, resourceId, module) {}

// ---- TListBox

TListBox::TListBox(TWindow* parent, int id, int x, int y, int w, int h, HINSTANCE module)
    : TControl(parent, id, nullptr, x, y, w, h, module) {
    Attr.Style |= WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY;
    EnableTransfer();
}

TListBox::TListBox(TWindow* parent, int resourceId, HINSTANCE module) : TControl(parent, resourceId, module) {
    EnableTransfer();
}

int TListBox::AddString(const char* text) {
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}

// Inserts at the given position without sorting, even in a sorted list; an index of -1 appends.
int TListBox::InsertString(const char* text, int index) {
    return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}

int TListBox::DeleteString(int index) { return static_cast<int>(SendMessage(LB_DELETESTRING, static_cast<WPARAM>(index))); }

void TListBox::ClearList() { SendMessage(LB_RESETCONTENT); }

int TListBox::GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }

std::string TListBox::GetString(int index) const {
    const LRESULT len = SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index));
    if (len < 0)
        return {};
    // The extra byte is for the terminator that LB_GETTEXT writes; the resize below removes it
    // again, using the length actually copied. A bad index has already returned an empty string.
    std::string text(static_cast<size_t>(len) + 1, '\0');
    const LRESULT got = SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

// The search ignores case, begins after startAfter and wraps round to the top; -1 searches from
// the first entry. The result is -1 when nothing matches.
int TListBox::FindExactString(const char* text, int startAfter) const {
    return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}

uintptr_t TListBox::GetItemData(int index) const {
    return static_cast<uintptr_t>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index)));
}

void TListBox::SetItemData(int index, uintptr_t data) {
    SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
}

// The two kinds of list answer different messages, so the selection methods below branch on this.
// It reads the window's style, which also covers lists built from a resource.
bool TListBox::IsMultipleSel() const { return (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

int TListBox::GetSelIndex() const {
    if (!IsMultipleSel())
        return static_cast<int>(SendMessage(LB_GETCURSEL));
    // In a multiple-selection list LB_GETCURSEL reports the entry with the focus, selected or not,
    // so the first selected entry is used. This and GetSelIndexes call each other from opposite
    // branches and therefore do not recurse.
    const std::vector<int> sel = GetSelIndexes();
    return sel.empty() ? -1 : sel.front();
}

void TListBox::SetSelIndex(int index) {
    if (IsMultipleSel()) {
        // Here -1 addresses the whole list and clears it.
        SendMessage(LB_SETSEL, FALSE, -1);
        // The test matters: with -1 this message would select the whole list instead of leaving it
        // without a selection.
        if (index >= 0)
            SendMessage(LB_SETSEL, TRUE, index);
    } else {
        SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index));
    }
}

int TListBox::GetSelCount() const {
    if (!IsMultipleSel())
        return GetSelIndex() >= 0 ? 1 : 0;
    // This message fails in a single-selection list, hence the separate branch above.
    return static_cast<int>(SendMessage(LB_GETSELCOUNT));
}

std::vector<int> TListBox::GetSelIndexes() const {
    if (!IsMultipleSel()) {
        const int sel = GetSelIndex();
        return sel >= 0 ? std::vector<int>{sel} : std::vector<int>{};
    }
    const int count = static_cast<int>(SendMessage(LB_GETSELCOUNT));
    // A failed count is negative and becomes an empty vector; the resize below cuts the result to
    // the number of indexes really delivered.
    std::vector<int> sel(static_cast<size_t>(std::max(count, 0)));
    if (count > 0) {
        const LRESULT got = SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(sel.data()));
        sel.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    return sel;
}

// In a single-selection list, select = false clears the current selection whichever index is
// given.
void TListBox::SetSel(int index, bool select) {
    if (IsMultipleSel())
        SendMessage(LB_SETSEL, select, index);
    else
        SendMessage(LB_SETCURSEL, static_cast<WPARAM>(select ? index : -1));
}

// Strings and ItemDatas run in parallel: position i in both describes the same entry. Fewer item
// data than strings is allowed when filling, and the remaining entries then get none from the
// record.
void TListBox::Transfer(void* data, TTransferDirection direction) {
    auto& list = *static_cast<TListBoxData*>(data);
    if (direction == TTransferDirection::GetData) {
        list.Clear();
        const int count = GetCount();
        for (int i = 0; i < count; ++i) {
            list.Strings.push_back(GetString(i));
            list.ItemDatas.push_back(GetItemData(i));
        }
        list.SelIndices = GetSelIndexes();
    } else {
        // Drawing is off while the list is refilled, to avoid flicker; it has to be turned on
        // again at the end, and Invalidate then repaints the new contents.
        SendMessage(WM_SETREDRAW, FALSE);
        ClearList();
        for (size_t i = 0; i < list.Strings.size(); ++i) {
            // AddString returns where the entry landed, which in a sorted list can differ from i,
            // so the data is attached at that position.
            const int at = AddString(list.Strings[i].c_str());
            if (at >= 0 && i < list.ItemDatas.size())
                SetItemData(at, list.ItemDatas[i]);
        }
        // A sorted list orders the entries its own way: the record's entry is found by its text.
        const bool sorted = (GetStyle() & LBS_SORT) != 0;
        // Maps a record index to a list index. With "b" and "a" in the record, a sorted list shows
        // "a" first, so record index 0 becomes 1. Entries with equal text cannot be told apart
        // this way.
        const auto at = [&](int index) {
            if (!sorted || index < 0 || index >= static_cast<int>(list.Strings.size()))
                return index;
            return FindExactString(list.Strings[index].c_str());
        };
        if (IsMultipleSel()) {
            for (int index : list.SelIndices)
                SetSel(at(index), true);
        } else {
            SetSelIndex(list.SelIndices.empty() ? -1 : at(list.SelIndices.front()));
        }
        SendMessage(WM_SETREDRAW, TRUE);
        Invalidate();
    }
}

// ---- TComboBox

TComboBox::TComboBox(TWindow* parent, int id, int x, int y, int w, int h, DWORD style, int textLimit, HINSTANCE module)
    : TControl(parent, id, nullptr, x, y, w, h, module), textLimit_(textLimit) {
    // The caller's style supplies the combo type, such as a drop-down list or one with an edit
    // part.
    Attr.Style |= WS_TABSTOP | WS_VSCROLL | style;
    EnableTransfer();
}

TComboBox::TComboBox(TWindow* parent, int resourceId, int textLimit, HINSTANCE module)
    : TControl(parent, resourceId, module), textLimit_(textLimit) {
    EnableTransfer();
}

void TComboBox::SetupWindow() {
    TControl::SetupWindow();
    if (textLimit_ > 0)
        SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(textLimit_ - 1));
}

int TComboBox::AddString(const char* text) {
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}

int TComboBox::InsertString(const char* text, int index) {
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}

int TComboBox::DeleteString(int index) { return static_cast<int>(SendMessage(CB_DELETESTRING, static_cast<WPARAM>(index))); }

void TComboBox::ClearList() { SendMessage(CB_RESETCONTENT); }

int TComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }

std::string TComboBox::GetString(int index) const {
    const LRESULT len = SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
    if (len < 0)
        return {};
    // Room for the text and the terminator CB_GETLBTEXT writes; the later resize keeps the copied
    // length without it.
    std::string text(static_cast<size_t>(len) + 1, '\0');
    const LRESULT got = SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

int TComboBox::FindExactString(const char* text, int startAfter) const {
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}

uintptr_t TComboBox::GetItemData(int index) const {
    return static_cast<uintptr_t>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
}

void TComboBox::SetItemData(int index, uintptr_t data) {
    SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
}

int TComboBox::GetSelIndex() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }

void TComboBox::SetSelIndex(int index) { SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)); }

void TComboBox::SetText(const char* text) {
    const int index = FindExactString(text);
    // The low two bits hold the combo type. A text found in the list is selected, ignoring case,
    // and so shows in the list's spelling. An unknown text clears the selection of a drop-down
    // list, which has no edit part to hold it, and in the other types goes into the edit part.
    if (index >= 0 || (GetStyle() & 0x3) == CBS_DROPDOWNLIST)
        SetSelIndex(index);
    else
        SetCaption(text);
}

void TComboBox::Transfer(void* data, TTransferDirection direction) {
    auto& combo = *static_cast<TComboBoxData*>(data);
    if (direction == TTransferDirection::GetData) {
        combo.Clear();
        const int count = GetCount();
        for (int i = 0; i < count; ++i) {
            combo.Strings.push_back(GetString(i));
            combo.ItemDatas.push_back(GetItemData(i));
        }
        // The selection is what the combo shows: for a combo with an edit part that is the typed
        // text, which need not be the list entry chosen before.
        combo.Selection = GetText();
        const int selected = GetSelIndex();
        // Keeps the selected index while its text matches what is shown, which preserves the
        // choice among entries with the same text. Otherwise the shown text is looked up; for a
        // typed text that is not in the list, SelIndex is -1 and Selection still holds it.
        combo.SelIndex = selected >= 0 && GetString(selected) == combo.Selection
                             ? selected
                             : FindExactString(combo.Selection.c_str());
    } else {
        // The entries go in before the selection, which refers to them. A SelIndex of 0 or more
        // takes precedence over the Selection text, which is used when the index is negative.
        ClearList();
        for (size_t i = 0; i < combo.Strings.size(); ++i) {
            const int at = AddString(combo.Strings[i].c_str());
            if (at >= 0 && i < combo.ItemDatas.size())
                SetItemData(at, combo.ItemDatas[i]);
        }
        // A sorted combo orders the entries its own way: the record's entry is found by its text.
        if (combo.SelIndex >= 0 && (GetStyle() & CBS_SORT) && combo.SelIndex < static_cast<int>(combo.Strings.size()))
            SetSelIndex(FindExactString(combo.Strings[combo.SelIndex].c_str()));
        else if (combo.SelIndex >= 0)
            SetSelIndex(combo.SelIndex);
        else
            SetText(combo.Selection.c_str());
    }
}

// ---- TTrackBar

TTrackBar::TTrackBar(TWindow* parent, int id, int x, int y, int w, int h, HINSTANCE module)
    : TControl(parent, id, nullptr, x, y, w, h, module) {
    // Registers the common control classes ahead of time, as the window cannot be created without
    // its class; the resource constructor does the same for dialogs.
    EnsureCommonControls();
    Attr.Style |= WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS;
    EnableTransfer();
}

TTrackBar::TTrackBar(TWindow* parent, int resourceId, HINSTANCE module) : TControl(parent, resourceId, module) {
    EnsureCommonControls();
    EnableTransfer();
}

void TTrackBar::SetRange(int low, int high, bool redraw) {
    // The lower end is set without redrawing, so at most one redraw happens, after both ends are
    // in place.
    SendMessage(TBM_SETRANGEMIN, FALSE, low);
    SendMessage(TBM_SETRANGEMAX, redraw, high);
}

void TTrackBar::GetRange(int& low, int& high) const {
    low = static_cast<int>(SendMessage(TBM_GETRANGEMIN));
    high = static_cast<int>(SendMessage(TBM_GETRANGEMAX));
}

void TTrackBar::SetPosition(int position, bool redraw) { SendMessage(TBM_SETPOS, redraw, position); }

int TTrackBar::GetPosition() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }

// Takes effect because the style includes TBS_AUTOTICKS; a trackbar from a resource needs that
// style in its template.
void TTrackBar::SetRuler(int every) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(every)); }

void TTrackBar::Transfer(void* data, TTransferDirection direction) {
    auto& bar = *static_cast<TScrollBarData*>(data);
    if (direction == TTransferDirection::GetData) {
        GetRange(bar.LowValue, bar.HighValue);
        bar.Position = GetPosition();
    } else {
        // The range must come first, because the control confines a position to its current range:
        // with an old range of 0 to 100, a position of 300 would end at 100 even if the record's
        // range reaches 500.
        SetRange(bar.LowValue, bar.HighValue);
        SetPosition(bar.Position);
    }
}

// ---- TProgressBar

TProgressBar::TProgressBar(TWindow* parent, int id, int x, int y, int w, int h, HINSTANCE module)
    : TControl(parent, id, nullptr, x, y, w, h, module) {
    EnsureCommonControls();
}

TProgressBar::TProgressBar(TWindow* parent, int resourceId, HINSTANCE module) : TControl(parent, resourceId, module) {
    EnsureCommonControls();
}

// The 32-bit message is used because the older PBM_SETRANGE carries just 16 bits for each end.
void TProgressBar::SetRange(int low, int high) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(low), high); }

// The control moves a value outside its range to the nearest end, so set the range before the
// value.
void TProgressBar::SetValue(int value) { SendMessage(PBM_SETPOS, static_cast<WPARAM>(value)); }

int TProgressBar::GetValue() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }

}  // namespace OWL
