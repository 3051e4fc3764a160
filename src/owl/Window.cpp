/*
 * Ties C++ objects to windows and routes the windows' messages through response tables. The first
 * message that reaches a toolkit procedure stores the waiting object as a window property, where
 * later messages find it; controls are mapped when they are subclassed. HandleMessage tries a
 * child control's table, the object's own and, for the main window, the application's before the
 * default handling. Stack frames linked through current_ let a handler request that default and
 * reveal that the object was deleted meanwhile. Windows ending with wfDeleteOnClose put their
 * objects on a shared list, which DeleteCondemned empties.
 */
#include "owl/Window.h"

#include <commctrl.h>

#include <algorithm>

#include "owl/Application.h"

namespace OWL {

namespace {

// The window-to-object map: a window property holding the object.
const char* const ObjectProperty = "OWL_Object";

// The object whose window is being made on this thread; the first message of the new window takes it.
thread_local TWindow* pendingCreate = nullptr;

// Both window procedures append here at WM_NCDESTROY, and ~TWindow removes its own entry so that
// no object is deleted twice.
std::vector<TWindow*>& Condemned() {
    static std::vector<TWindow*> list;
    return list;
}

// Messages that identify the sending control through lParam, which ControlOf resolves. WM_COMMAND
// and WM_NOTIFY are absent because OfferToChild matches those by notification code.
bool IsChildNotifyMessage(UINT msg) {
    switch (msg) {
    case WM_DRAWITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR:
        return true;
    default:
        return false;
    }
}

// The control a child-to-parent message is about, or null.
HWND ControlOf(UINT msg, WPARAM, LPARAM lp) {
    // WM_DRAWITEM carries a structure instead of a window handle. For an owner-drawn menu its
    // hwndItem is a menu handle, which must not be looked up as a window.
    if (msg == WM_DRAWITEM) {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        return dis && dis->CtlType != ODT_MENU ? dis->hwndItem : nullptr;
    }
    // A window's own scroll bars send 0 here, so the result is null and no child is offered the
    // message.
    return reinterpret_cast<HWND>(lp);
}

}  // namespace

void TCommandEnabler::Enable(bool enable) {
    EnableMenuItem(menu_, position_, MF_BYPOSITION | (enable ? MF_ENABLED : MF_GRAYED));
}

// A state other than Checked clears the mark.
void TCommandEnabler::SetCheck(int state) {
    CheckMenuItem(menu_, position_, MF_BYPOSITION | (state == Checked ? MF_CHECKED : MF_UNCHECKED));
}

bool RegisterWindowClass() {
    // The static runs the registration once; later calls return the first outcome, including a
    // failure. A class that already exists counts as registered.
    static const bool registered = [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ToolkitWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = WindowClassName;
        return RegisterClassExA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

void DeleteCondemned() {
    auto& list = Condemned();
    // The entry is popped before the delete because ~TWindow edits this same list. The list is
    // read afresh on each round, since one deletion can remove children that were waiting too.
    while (!list.empty()) {
        TWindow* w = list.back();
        list.pop_back();
        delete w;
    }
}

TWindow* TWindow::FromHandle(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    return static_cast<TWindow*>(GetPropA(hwnd, ObjectProperty));
}

TWindow::TWindow(TWindow* parent, const char* title, HINSTANCE module)
    : Title(title ? title : ""), parent_(parent), module_(module ? module : ResourceModule()) {
    // A parent makes this a visible child that CreateChildren will create automatically, and puts
    // the object under the parent's ownership.
    Attr.Style = parent ? (WS_CHILD | WS_VISIBLE) : WS_OVERLAPPEDWINDOW;
    if (parent) {
        parent->children_.push_back(this);
        SetFlag(wfAutoCreate);
    }
}

TWindow::~TWindow() {
    // Marks the frames of all messages this object is still handling, before anything is torn
    // down, so that the HandleMessage and OfferToChild calls below on the stack return without
    // touching it.
    for (CurrentMessage* frame = current_; frame; frame = frame->Outer)
        frame->Deleted = true;
    Destroy();
    if (HWindow)  // a window that would not go: at least stop routing it to this object
        Detach();
    while (!children_.empty())
        delete children_.back();  // each child removes itself from the list
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // This has to come after Destroy: the WM_NCDESTROY it causes may have just queued this object,
    // and DeleteCondemned would then delete it a second time.
    auto& condemned = Condemned();
    condemned.erase(std::remove(condemned.begin(), condemned.end(), this), condemned.end());
}

// Holds only the End entry and a null Base, so a search through derived tables stops here without
// a match.
const TResponseTable& TWindow::ResponseTable() {
    static const TResponseEntry entries[] = {TResponseEntry{}};
    static const TResponseTable table{entries, nullptr};
    return table;
}

TWindow* TWindow::ChildWithId(int id) const {
    for (TWindow* child : children_)
        if (child->Attr.Id == id)
            return child;
    return nullptr;
}

// Moves the object to the end of the new parent's list, which also changes who deletes it and its
// place in the transfer order. The window itself moves only when both windows exist; with a null
// parent it stays where it is.
void TWindow::SetParent(TWindow* parent) {
    if (parent == parent_)
        return;
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    if (HWindow && parent_ && parent_->HWindow)
        ::SetParent(HWindow, parent_->HWindow);
}

void TWindow::Attach(HWND hwnd) {
    HWindow = hwnd;
    SetPropA(hwnd, ObjectProperty, this);
}

// Undoes Attach and, for a control, Subclass. Clearing HWindow makes a second call do nothing and
// turns the window wrappers into no-ops.
void TWindow::Detach() {
    if (!HWindow)
        return;
    RemovePropA(HWindow, ObjectProperty);
    if (subclassedProc_) {
        SetWindowLongPtrA(HWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclassedProc_));
        subclassedProc_ = nullptr;
    }
    HWindow = nullptr;
}

void TWindow::Subclass(HWND hwnd) {
    // Mapped before the procedure is swapped, so ToolkitWindowProc finds the object for the first
    // message it receives.
    Attach(hwnd);
    subclassedProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ToolkitWindowProc)));
}

void TWindow::BeginCreate(TWindow* w) { pendingCreate = w; }

void TWindow::EndCreate(TWindow* w) {
    // The first message has normally taken the pointer already, and a nested creation may have put
    // another object there, so only this object's own entry is cleared.
    if (pendingCreate == w)
        pendingCreate = nullptr;
}

// Reaches a window in one of three ways: binding an existing dialog control, creating a window of
// the toolkit's class, or creating a system control and subclassing it. An existing window returns
// true at once, without a second set-up.
bool TWindow::Create() {
    if (HWindow)
        return true;
    if (IsFlagSet(wfFromResource)) {
        if (!BindToParentItem())
            return false;
        SetupWindow();
        // Set-up code may itself end the window, so success is judged by the handle that remains.
        return HWindow != nullptr;
    }
    HWND parentHandle = parent_ ? parent_->HWindow : nullptr;
    const char* className = GetClassName();
    const bool ownClass = lstrcmpA(className, WindowClassName) == 0;
    if (ownClass && !RegisterWindowClass())
        return false;
    // Only the toolkit's class runs ToolkitWindowProc during creation. For a system control the
    // pointer would stay waiting and could be taken by an unrelated window.
    if (ownClass)
        pendingCreate = this;
    // CreateWindowEx reads its menu argument as the control id when WS_CHILD is set.
    HMENU idOrMenu = (Attr.Style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(Attr.Id)) : nullptr;
    HWND hwnd = CreateWindowExA(Attr.ExStyle, className, Title.c_str(), Attr.Style, Attr.X, Attr.Y, Attr.W,
                                Attr.H, parentHandle, idOrMenu, GetModuleHandleA(nullptr), nullptr);
    // Still set if creation failed before a first message arrived; left there, it would be
    // attached to the next new toolkit window.
    if (pendingCreate == this)
        pendingCreate = nullptr;
    if (!hwnd)
        return false;
    // The control received WM_CREATE before it was subclassed, so its set-up runs here. A window
    // of the toolkit's class has already run SetupWindow from HandleMessage.
    if (!ownClass) {  // a control: route it through the toolkit from now on
        Subclass(hwnd);
        SetupWindow();
    }
    return HWindow != nullptr;
}

bool TWindow::BindToParentItem() {
    if (!parent_ || !parent_->HWindow)
        return false;
    HWND hwnd = ::GetDlgItem(parent_->HWindow, Attr.Id);
    if (!hwnd)
        return false;
    Subclass(hwnd);
    return true;
}

void TWindow::CreateChildren() {
    // Copy: a child's set-up may add further children.
    const std::vector<TWindow*> children = children_;
    for (TWindow* child : children) {
        // Skipping children that already have a window lets this run again after more children
        // were added.
        if (child->HWindow)
            continue;
        if (child->IsFlagSet(wfFromResource) || child->IsFlagSet(wfAutoCreate))
            child->Create();
    }
}

// Children come first because TransferData passes over controls that have no window yet.
void TWindow::SetupWindow() {
    CreateChildren();
    if (transferBuffer_)
        TransferData(TTransferDirection::SetData);
}

// The handle is cleared during DestroyWindow, at WM_NCDESTROY, so repeated calls find nothing to
// do. The return value is unused at this level.
void TWindow::Destroy(int) {
    if (HWindow && ::IsWindow(HWindow))
        DestroyWindow(HWindow);
}

void TWindow::CloseWindow(int retVal) {
    if (HWindow && CanClose())
        Destroy(retVal);
}

// Stops at the first refusal; children without a window are not asked.
bool TWindow::CanClose() {
    for (TWindow* child : children_)
        if (child->HWindow && !child->CanClose())
            return false;
    return true;
}

bool TWindow::PreProcessMsg(MSG&) { return false; }

void TWindow::Paint(HDC, bool, RECT&) {}

void TWindow::Transfer(void*, TTransferDirection) {}

// Lays out the participating children in list order, the common basis of TransferLayout and
// TransferData. Children without wfTransfer or with size 0 take no space and leave no gap.
std::vector<std::pair<TWindow*, TTransferSlot>> TWindow::TransferSlots() const {
    std::vector<std::pair<TWindow*, TTransferSlot>> slots;
    size_t offset = 0;
    for (TWindow* child : children_) {
        if (!child->IsFlagSet(wfTransfer) || child->TransferSize() == 0)
            continue;
        const size_t align = std::max<size_t>(1, child->TransferAlignment());
        // Rounds up to the next multiple of the alignment: after a 5-byte item, a 4-byte one
        // aligned to 4 starts at (5 + 3) / 4 * 4 = 8, and the offset then becomes 12.
        offset = (offset + align - 1) / align * align;
        const size_t size = child->TransferSize();
        // The limit applies only once a buffer is set, so the layout can be queried without one.
        // With a 10-byte buffer, a 4-byte item at 8 would end at 12, and it and all later controls
        // are left out.
        if (transferBuffer_ && offset + size > transferSize_)
            break;  // never beyond the buffer the window was given
        slots.push_back({child, TTransferSlot{child->Attr.Id, offset, size}});
        offset += size;
    }
    return slots;
}

std::vector<TTransferSlot> TWindow::TransferLayout() const {
    std::vector<TTransferSlot> layout;
    for (const auto& slot : TransferSlots())
        layout.push_back(slot.second);
    return layout;
}

void TWindow::TransferData(TTransferDirection direction) {
    if (!transferBuffer_)
        return;
    auto* base = static_cast<unsigned char*>(transferBuffer_);
    // A control without a window is not copied but keeps its slot, so the offsets of the others do
    // not shift.
    for (const auto& [child, slot] : TransferSlots())
        if (child->HWindow)
            child->Transfer(base + slot.Offset, direction);
}

LRESULT TWindow::DefaultProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (subclassedProc_)
        return CallWindowProcA(subclassedProc_, HWindow, msg, wp, lp);
    return DefWindowProcA(HWindow, msg, wp, lp);
}

// Runs the default at most once per message; further calls return the stored result. Within a
// dialog frame it only records the request and returns 0, and the caller then reports the message
// as unhandled.
LRESULT TWindow::DefaultProcessing() {
    if (!current_ || !HWindow)
        return 0;
    if (!current_->DefaultRun) {
        current_->DefaultRun = true;
        if (!current_->InDialog)
            current_->DefaultResult = DefaultProc(current_->Msg, current_->WParam, current_->LParam);
    }
    return current_->DefaultResult;
}

const TResponseTable& TEventHandler::ResponseTable() {
    static const TResponseEntry entries[] = {TResponseEntry{}};
    static const TResponseTable table{entries, nullptr};
    return table;
}

// Walks from the most derived table to its bases and returns the first match, so a derived class's
// entry hides a base entry for the same key. Each kind compares only its own keys; callers pass 0
// for the rest.
const TResponseEntry* TEventHandler::Find(TEntryKind kind, UINT msg, UINT id, UINT code) const {
    for (const TResponseTable* table = &GetResponseTable(); table; table = table->Base ? &table->Base() : nullptr) {
        for (const TResponseEntry* e = table->Entries; e->Kind != TEntryKind::End; ++e) {
            if (e->Kind != kind)
                continue;
            switch (kind) {
            case TEntryKind::Message:
                if (e->Msg == msg)
                    return e;
                break;
            case TEntryKind::Registered:
                // Registered messages get their number at run time, between 0xC000 and 0xFFFF.
                // Registering the same name again returns the same number, which makes this a
                // lookup by name.
                if (msg >= 0xC000 && msg <= 0xFFFF && RegisterWindowMessageA(e->Name) == msg)
                    return e;
                break;
            case TEntryKind::Command:
            case TEntryKind::Enabler:
                if (e->Id == id)
                    return e;
                break;
            case TEntryKind::ChildNotify:
            case TEntryKind::Notify:
                if (e->Id == id && e->Code == code)
                    return e;
                break;
            case TEntryKind::CommandAtChild:
            case TEntryKind::NotifyAtChild:
                if (e->Code == code)
                    return e;
                break;
            case TEntryKind::End:
                break;
            }
        }
    }
    return nullptr;
}

// Gives the control that sent a notification the first chance to handle it in its own table. False
// means that no entry took it, or that the handler asked for the default, and the parent's tables
// are tried next.
bool TWindow::OfferToChild(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_COMMAND && lp) {
        TWindow* child = FromHandle(reinterpret_cast<HWND>(lp));
        if (child && child != this) {
            if (const TResponseEntry* e = child->Find(TEntryKind::CommandAtChild, 0, 0, HIWORD(wp))) {
                (child->*e->Handler.Command)();
                result = 0;
                return true;
            }
        }
        return false;
    }
    if (msg == WM_NOTIFY && lp) {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        TWindow* child = FromHandle(hdr->hwndFrom);
        if (child && child != this) {
            if (const TResponseEntry* e = child->Find(TEntryKind::NotifyAtChild, 0, 0, hdr->code)) {
                result = (child->*e->Handler.Notify)(*hdr);
                return true;
            }
        }
        return false;
    }
    if (IsChildNotifyMessage(msg)) {
        TWindow* child = FromHandle(ControlOf(msg, wp, lp));
        const TResponseEntry* e = child && child != this ? child->Find(TEntryKind::Message, msg, 0, 0) : nullptr;
        if (e) {
            // The control's default handling of a parent's message is the parent's: a handler that
            // asks for it passes the message on to the parent's table.
            CurrentMessage cm{msg, wp, lp, true, false, 0, child->current_, false};
            // The frame goes on the child's chain, not the parent's, because the child's handler
            // will call DefaultProcessing on the child. Its InDialog field is true, so that call
            // only sets DefaultRun and does not run the control's own procedure.
            child->current_ = &cm;
            result = (child->*e->Handler.Message)(wp, lp);
            // The handler deleted the child, so its current_ must not be written back.
            if (cm.Deleted)
                return true;
            child->current_ = cm.Outer;
            return !cm.DefaultRun;
        }
    }
    return false;
}

// Searches for an enabler for each item of a menu about to open. Items are addressed by position,
// and those without an entry keep their state.
void TWindow::RunEnablers(HMENU menu) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT id = GetMenuItemID(menu, i);
        if (id == 0 || id == static_cast<UINT>(-1))
            continue;  // separator or submenu
        if (const TResponseEntry* e = Find(TEntryKind::Enabler, 0, id, 0)) {
            TCommandEnabler enabler(menu, static_cast<UINT>(i), id);
            (this->*e->Handler.Enabler)(enabler);
        }
    }
}

// Tries the most specific entries first: the child's table, then command and notification entries,
// then a plain entry for the message number. Commands and notifications left unmatched still reach
// that last step.
bool TWindow::Dispatch(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (OfferToChild(msg, wp, lp, result))
        return true;
    // Does not end the dispatch, so a table entry for WM_INITMENUPOPUP runs as well, after the
    // enablers.
    if (msg == WM_INITMENUPOPUP)
        RunEnablers(reinterpret_cast<HMENU>(wp));
    if (msg == WM_COMMAND) {
        const UINT id = LOWORD(wp);
        const UINT code = HIWORD(wp);
        if (lp) {
            if (const TResponseEntry* e = Find(TEntryKind::ChildNotify, 0, id, code)) {
                (this->*e->Handler.Command)();
                result = 0;
                return true;
            }
        }
        // Menus and accelerators send no control handle, and a button click has code 0, so a
        // button and a menu item with the same id share one command entry. For button 100, an
        // entry for (100, 0) is tried first and then command 100. Other control codes do not get
        // here.
        if (!lp || code == 0) {
            if (const TResponseEntry* e = Find(TEntryKind::Command, 0, id, 0)) {
                (this->*e->Handler.Command)();
                result = 0;
                return true;
            }
        }
    }
    if (msg == WM_NOTIFY && lp) {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        if (const TResponseEntry* e = Find(TEntryKind::Notify, 0, static_cast<UINT>(hdr->idFrom), hdr->code)) {
            result = (this->*e->Handler.Notify)(*hdr);
            return true;
        }
    }
    const TResponseEntry* e = Find(TEntryKind::Message, msg, 0, 0);
    if (!e && msg >= 0xC000 && msg <= 0xFFFF)
        e = Find(TEntryKind::Registered, msg, 0, 0);
    if (e) {
        result = (this->*e->Handler.Message)(wp, lp);
        return true;
    }
    return false;
}

// Only message and registered-message entries of the application are consulted, not its command or
// notification entries.
bool TWindow::OfferToApplication(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    TApplication* app = TApplication::Current();
    if (!app)
        return false;
    const TResponseEntry* e = app->Find(TEntryKind::Message, msg, 0, 0);
    if (!e && msg >= 0xC000 && msg <= 0xFFFF)
        e = app->Find(TEntryKind::Registered, msg, 0, 0);
    if (!e)
        return false;
    result = (app->*e->Handler.Message)(wp, lp);
    return true;
}

// Reaches direct child windows only, whether or not they have a toolkit object.
void TWindow::ForwardToChildren(UINT msg, WPARAM wp, LPARAM lp) {
    if (!HWindow)
        return;
    for (HWND child = GetWindow(HWindow, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        ::SendMessageA(child, msg, wp, lp);
}

// Pushes a frame, dispatches, applies the built-in handling, then runs or leaves the default.
// After each step that can run user code with the object's deletion as a result, cm.Deleted, which
// lives on this stack, is checked before a member is used.
LRESULT TWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, TProcKind kind, bool& handled) {
    // Paint may delete the object, and EndPaint still needs the handle afterwards.
    HWND hwnd = HWindow;
    // Set-up precedes the dispatch, so a WM_CREATE handler finds the child controls in place.
    if (msg == WM_CREATE && kind == TProcKind::OwnClass)
        SetupWindow();
    CurrentMessage cm{msg, wp, lp, kind == TProcKind::Dialog, false, 0, current_, false};
    current_ = &cm;
    LRESULT result = 0;
    handled = Dispatch(msg, wp, lp, result);
    // The deletion check has to come before IsFlagSet, which reads the object.
    if (!handled && !cm.Deleted && IsFlagSet(wfMainWindow))
        handled = OfferToApplication(msg, wp, lp, result);
    if (cm.Deleted) {
        // A handler deleted this object: nothing of it is touched any more.
        handled = true;
        return result;
    }
    // Subclassed controls paint and erase through their original procedure, and dialogs through
    // the dialog manager, so these steps apply to the toolkit's own class.
    if (!handled && kind == TProcKind::OwnClass) {
        if (msg == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            Paint(dc, ps.fErase != FALSE, ps.rcPaint);
            EndPaint(hwnd, &ps);
            handled = true;
        } else if (msg == WM_CLOSE) {
            // Marked as handled even if CanClose refuses; otherwise DefWindowProc would destroy
            // the window regardless.
            CloseWindow();
            handled = true;
        } else if (msg == WM_ERASEBKGND && bkgndBrush_) {
            RECT r;
            ::GetClientRect(hwnd, &r);
            FillRect(reinterpret_cast<HDC>(wp), &r, bkgndBrush_.Get());
            // A nonzero result tells Windows that the background is already erased.
            result = 1;
            handled = true;
        }
        if (cm.Deleted)
            return result;
    }
    if (kind != TProcKind::Dialog) {
        if (!handled)
            result = DefaultProcessing();
        handled = true;
    } else if (cm.DefaultRun) {
        handled = false;  // a handler asked for the default: the dialog manager runs it
    }
    current_ = cm.Outer;
    if (msg == WM_SYSCOLORCHANGE)
        ForwardToChildren(msg, wp, lp);
    // Clean-up runs after handlers and the default have seen WM_DESTROY. Ending the main window
    // also ends the message loop.
    if (msg == WM_DESTROY) {
        CleanupWindow();
        if (IsFlagSet(wfMainWindow))
            PostQuitMessage(0);
    }
    return result;
}

namespace {

// Takes the object waiting for this new window, if any.
TWindow* ObjectOf(HWND hwnd) {
    TWindow* w = TWindow::FromHandle(hwnd);
    if (!w && pendingCreate) {
        w = pendingCreate;
        // Cleared at once, so a window created while this one is still starting cannot take the
        // same object.
        pendingCreate = nullptr;
        SetPropA(hwnd, ObjectProperty, w);
    }
    return w;
}

}  // namespace

LRESULT CALLBACK ToolkitWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    TWindow* w = ObjectOf(hwnd);
    if (!w)
        return DefWindowProcA(hwnd, msg, wp, lp);
    if (!w->HWindow)
        w->Attach(hwnd);
    if (msg == WM_NCDESTROY) {
        // The default must run before Detach, which clears the handle and the saved procedure that
        // DefaultProc relies on.
        LRESULT r = w->DefaultProc(msg, wp, lp);
        w->Detach();
        // The object is queued, not deleted, because its own code may still be on the stack, for
        // example a handler that called Destroy. A modal object is not queued.
        if (w->IsFlagSet(wfDeleteOnClose) && !w->modal_)
            Condemned().push_back(w);
        return r;
    }
    bool handled = false;
    const auto kind = w->subclassedProc_ ? TWindow::TProcKind::Subclassed : TWindow::TProcKind::OwnClass;
    return w->HandleMessage(msg, wp, lp, kind, handled);
}

INT_PTR CALLBACK ToolkitDialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    TWindow* w = ObjectOf(hwnd);
    // A property page has no waiting object, so it is taken from lParam, which points to the page
    // record at WM_INITDIALOG.
    if (!w && msg == WM_INITDIALOG && lp) {
        // A property page: the sheet creates it, and its object rides in the page record.
        w = reinterpret_cast<TWindow*>(reinterpret_cast<const PROPSHEETPAGEA*>(lp)->lParam);
        if (w)
            SetPropA(hwnd, ObjectProperty, w);
    }
    if (!w)
        return FALSE;
    if (!w->HWindow)
        w->Attach(hwnd);
    if (msg == WM_NCDESTROY) {
        w->Detach();
        if (w->IsFlagSet(wfDeleteOnClose) && !w->modal_)
            Condemned().push_back(w);
        return FALSE;
    }
    // Set-up replaces the dispatch for this message, so a WM_INITDIALOG table entry is not
    // consulted. TRUE lets the dialog manager set the initial focus.
    if (msg == WM_INITDIALOG) {
        w->SetupWindow();
        return w->HWindow ? TRUE : FALSE;
    }
    bool handled = false;
    const LRESULT result = w->HandleMessage(msg, wp, lp, TWindow::TProcKind::Dialog, handled);
    if (!handled)
        return FALSE;
    // For these messages Windows takes the dialog procedure's return value as the answer itself,
    // such as the brush for WM_CTLCOLOREDIT. Other results go into DWLP_MSGRESULT, with TRUE to
    // say that the message was handled.
    switch (msg) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
        return static_cast<INT_PTR>(result);
    default:
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, static_cast<LONG_PTR>(result));
        return TRUE;
    }
}

// Like the other wrappers below, it does nothing and returns a zero value while there is no
// window.
LRESULT TWindow::SendMessage(UINT msg, WPARAM wp, LPARAM lp) const {
    return HWindow ? ::SendMessageA(HWindow, msg, wp, lp) : 0;
}

bool TWindow::PostMessage(UINT msg, WPARAM wp, LPARAM lp) const {
    return HWindow && ::PostMessageA(HWindow, msg, wp, lp);
}

LRESULT TWindow::SendDlgItemMessage(int id, UINT msg, WPARAM wp, LPARAM lp) const {
    return HWindow ? ::SendDlgItemMessageA(HWindow, id, msg, wp, lp) : 0;
}

HWND TWindow::GetDlgItem(int id) const { return HWindow ? ::GetDlgItem(HWindow, id) : nullptr; }

// The result is the previous state, not success: true if the window was visible before.
bool TWindow::Show(int cmdShow) { return HWindow && ::ShowWindow(HWindow, cmdShow); }

bool TWindow::IsWindowVisible() const { return HWindow && ::IsWindowVisible(HWindow); }

// True means that the window was disabled before the call, not that the call succeeded.
bool TWindow::EnableWindow(bool enable) { return HWindow && ::EnableWindow(HWindow, enable); }

bool TWindow::IsWindowEnabled() const { return HWindow && ::IsWindowEnabled(HWindow); }

HWND TWindow::SetFocus() { return HWindow ? ::SetFocus(HWindow) : nullptr; }

void TWindow::SetCaption(const char* text) {
    // Kept even without a window, because Create uses it as the caption.
    Title = text ? text : "";
    if (HWindow)
        ::SetWindowTextA(HWindow, Title.c_str());
}

int TWindow::GetWindowTextLength() const { return HWindow ? ::GetWindowTextLengthA(HWindow) : 0; }

std::string TWindow::GetWindowText() const {
    if (!HWindow)
        return Title;
    // One extra character makes room for the terminator. The reported length may exceed the real
    // one, so the string is then cut to the number actually copied.
    std::string text(static_cast<size_t>(GetWindowTextLength()) + 1, '\0');
    const int n = ::GetWindowTextA(HWindow, text.data(), static_cast<int>(text.size()));
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

void TWindow::Invalidate(bool erase) {
    if (HWindow)
        InvalidateRect(HWindow, nullptr, erase);
}

void TWindow::UpdateWindow() {
    if (HWindow)
        ::UpdateWindow(HWindow);
}

bool TWindow::MoveWindow(int x, int y, int w, int h, bool repaint) {
    return HWindow && ::MoveWindow(HWindow, x, y, w, h, repaint);
}

bool TWindow::MoveWindow(const RECT& r, bool repaint) {
    // Converts edges to a size: left 10 and right 110 give a width of 100.
    return MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
}

bool TWindow::SetWindowPos(HWND after, int x, int y, int w, int h, UINT flags) {
    return HWindow && ::SetWindowPos(HWindow, after, x, y, w, h, flags);
}

RECT TWindow::GetClientRect() const {
    RECT r{};
    if (HWindow)
        ::GetClientRect(HWindow, &r);
    return r;
}

RECT TWindow::GetWindowRect() const {
    RECT r{};
    if (HWindow)
        ::GetWindowRect(HWindow, &r);
    return r;
}

DWORD TWindow::GetStyle() const {
    return HWindow ? static_cast<DWORD>(GetWindowLongPtrA(HWindow, GWL_STYLE)) : Attr.Style;
}

// Recorded in Attr first, so a style set before creation is used by Create.
void TWindow::SetStyle(DWORD style) {
    Attr.Style = style;
    if (HWindow)
        SetWindowLongPtrA(HWindow, GWL_STYLE, static_cast<LONG_PTR>(style));
}

// Bits are removed before others are added, so a bit named in both ends up set: 5 with remove 1
// and add 3 gives 7.
void TWindow::ModifyStyle(DWORD remove, DWORD add) { SetStyle((GetStyle() & ~remove) | add); }

DWORD TWindow::GetExStyle() const {
    return HWindow ? static_cast<DWORD>(GetWindowLongPtrA(HWindow, GWL_EXSTYLE)) : Attr.ExStyle;
}

void TWindow::SetExStyle(DWORD style) {
    Attr.ExStyle = style;
    if (HWindow)
        SetWindowLongPtrA(HWindow, GWL_EXSTYLE, static_cast<LONG_PTR>(style));
}

// With no callback, ticks arrive as WM_TIMER messages and pass through the response tables.
UINT_PTR TWindow::SetTimer(UINT_PTR id, UINT ms) { return HWindow ? ::SetTimer(HWindow, id, ms, nullptr) : 0; }

bool TWindow::KillTimer(UINT_PTR id) { return HWindow && ::KillTimer(HWindow, id); }

void TWindow::SetBkgndColor(COLORREF color) {
    // A null brush makes HandleMessage leave WM_ERASEBKGND to the default, which paints with the
    // class brush.
    bkgndBrush_.Reset(color == CLR_INVALID ? nullptr : CreateSolidBrush(color));
    Invalidate();
}

void TWindow::SetIcon(HICON icon, bool smallIcon) {
    SendMessage(WM_SETICON, smallIcon ? ICON_SMALL : ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

// Must be constructed before the box opens, while the control still has the focus. A focus outside
// the owner's top-level window is not recorded.
TFocusReturn::TFocusReturn(HWND owner) {
    root_ = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    HWND focus = GetFocus();
    if (root_ && focus && (focus == root_ || IsChild(root_, focus)))
        focus_ = focus;
}

TFocusReturn::~TFocusReturn() {
    // The window may have been destroyed or deactivated while the box ran, and a focus that is
    // already right is left alone.
    if (!focus_ || !IsWindow(focus_) || GetActiveWindow() != root_ || GetFocus() == focus_)
        return;
    if (IsWindowVisible(focus_) && IsWindowEnabled(focus_))
        SetFocus(focus_);
}

}  // namespace OWL
