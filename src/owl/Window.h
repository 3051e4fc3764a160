// TWindow: one C++ object per window. Conventions of the whole toolkit:
// - Every window of the toolkit runs through one window procedure (windows of our class "OWL_Window"
//   and subclassed controls) or one dialog procedure (dialogs and property pages); both find the object
//   through one window-to-object map and dispatch through the object's response table
//   (ResponseTable.h), then fall back to the default handling.
// - The object is created first, its window later (Create, or with its parent when it is a child).
//   SetupWindow runs once the window exists: it creates or binds the child controls in creation
//   order and transfers the transfer buffer into them.
// - The handle is cleared at WM_NCDESTROY. Destroy and CloseWindow may be called any number of times.
// - Child objects register with their parent on construction; the parent deletes the children still
//   registered when it is deleted (an object that the parent must not delete leaves first with
//   SetParent(nullptr)). An object is never deleted inside its own destroy messages: a window with
//   wfDeleteOnClose that ends while running modeless is deleted by the message loop.
// - Deleting an object destroys its window; a class whose handlers must see that destruction calls
//   Destroy in its own destructor (the base destructors see only the base tables).
// - Transfer: a window's transfer buffer is walked control by control in creation order; each
//   control that takes part consumes its own transfer size at its natural C++ alignment, so a plain
//   struct whose fields follow the controls' order matches (TransferLayout shows the offsets).
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "owl/GdiHandles.h"
#include "owl/ResponseTable.h"

namespace OWL {

// The class name of every toolkit window that is not a control or a dialog.
inline constexpr const char* WindowClassName = "OWL_Window";

enum TWindowFlag : unsigned {
    wfAutoCreate = 0x0001,     // created together with its parent's window
    wfFromResource = 0x0002,   // binds a control of its parent's dialog template by id
    wfMainWindow = 0x0004,     // the application's main window: its end ends the message loop
    wfTransfer = 0x0008,       // takes part in its parent's transfer
    wfDeleteOnClose = 0x0800,  // deleted by the message loop after its window ends (modeless only)
};

enum class TTransferDirection { GetData, SetData };

// What Create uses for a window made by CreateWindowEx.
struct TWindowAttr {
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = CW_USEDEFAULT;
    int Y = CW_USEDEFAULT;
    int W = CW_USEDEFAULT;
    int H = CW_USEDEFAULT;
    int Id = 0;
};

// One control's place in a transfer buffer.
struct TTransferSlot {
    int Id;
    size_t Offset;
    size_t Size;
};

// Handed to a command enabler for one menu item.
class TCommandEnabler {
public:
    TCommandEnabler(HMENU menu, UINT position, UINT id) : menu_(menu), position_(position), id_(id) {}
    UINT GetId() const { return id_; }
    void Enable(bool enable = true);
    enum { Unchecked = 0, Checked = 1 };
    void SetCheck(int state);

private:
    HMENU menu_;
    UINT position_;
    UINT id_;
};

class TWindow : public TEventHandler {
public:
    // A window of our class; with a parent it is a visible child, without one an overlapped window.
    explicit TWindow(TWindow* parent, const char* title = nullptr, HINSTANCE module = nullptr);
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    static const TResponseTable& ResponseTable();
    const TResponseTable& GetResponseTable() const override { return TWindow::ResponseTable(); }

    // The object of a window, or null when the window is not the toolkit's.
    static TWindow* FromHandle(HWND hwnd);

    HWND GetHandle() const { return HWindow; }
    TWindow* GetParentObject() const { return parent_; }
    HINSTANCE GetModule() const { return module_; }
    const std::vector<TWindow*>& GetChildren() const { return children_; }
    TWindow* ChildWithId(int id) const;
    int GetId() const { return Attr.Id; }

    // Re-parents the object (and its window when both exist).
    void SetParent(TWindow* parent);

    void SetFlag(unsigned flag) { flags_ |= flag; }
    void ClearFlag(unsigned flag) { flags_ &= ~flag; }
    bool IsFlagSet(unsigned flag) const { return (flags_ & flag) != 0; }
    void EnableAutoCreate() { SetFlag(wfAutoCreate); }
    void EnableTransfer() { SetFlag(wfTransfer); }
    void DisableTransfer() { ClearFlag(wfTransfer); }

    // Makes the window (and through SetupWindow its children). True when it exists afterwards.
    virtual bool Create();
    virtual void SetupWindow();
    // Runs when the window receives WM_DESTROY.
    virtual void CleanupWindow() {}
    virtual void Destroy(int retVal = 0);
    // Destroys the window when CanClose agrees.
    virtual void CloseWindow(int retVal = 0);
    // True when every child agrees.
    virtual bool CanClose();
    // Offered every queued message for this window or a descendant before dispatch; true = handled.
    virtual bool PreProcessMsg(MSG& msg);
    // WM_PAINT of a window of our class.
    virtual void Paint(HDC dc, bool erase, RECT& rect);
    // The window class Create uses.
    virtual const char* GetClassName() const { return WindowClassName; }

    // Transfer.
    template <class T>
    void SetTransferBuffer(T* buffer) { SetTransferBuffer(buffer, sizeof(T)); }
    void SetTransferBuffer(void* buffer, size_t size) { transferBuffer_ = buffer; transferSize_ = size; }
    void* GetTransferBuffer() const { return transferBuffer_; }
    virtual void TransferData(TTransferDirection direction);
    std::vector<TTransferSlot> TransferLayout() const;
    // A control's own part: its size and alignment in the buffer, and the copy itself.
    virtual size_t TransferSize() const { return 0; }
    virtual size_t TransferAlignment() const { return 1; }
    virtual void Transfer(void* data, TTransferDirection direction);

    // Runs the default handling of the message being dispatched (inside a handler).
    LRESULT DefaultProcessing();

    // Common wrappers.
    LRESULT SendMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const;
    bool PostMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const;
    LRESULT SendDlgItemMessage(int id, UINT msg, WPARAM wp = 0, LPARAM lp = 0) const;
    HWND GetDlgItem(int id) const;
    bool Show(int cmdShow);
    bool IsWindow() const { return HWindow && ::IsWindow(HWindow); }
    bool IsWindowVisible() const;
    bool EnableWindow(bool enable);
    bool IsWindowEnabled() const;
    HWND SetFocus();
    void SetCaption(const char* text);
    void SetWindowText(const char* text) { SetCaption(text); }
    std::string GetWindowText() const;
    int GetWindowTextLength() const;
    void Invalidate(bool erase = true);
    void UpdateWindow();
    bool MoveWindow(int x, int y, int w, int h, bool repaint = true);
    bool MoveWindow(const RECT& r, bool repaint = true);
    bool SetWindowPos(HWND after, int x, int y, int w, int h, UINT flags);
    RECT GetClientRect() const;
    RECT GetWindowRect() const;
    DWORD GetStyle() const;
    void SetStyle(DWORD style);
    void ModifyStyle(DWORD remove, DWORD add);
    DWORD GetExStyle() const;
    void SetExStyle(DWORD style);
    UINT_PTR SetTimer(UINT_PTR id, UINT ms);
    bool KillTimer(UINT_PTR id);
    // Background of a window of our class; CLR_INVALID keeps the class brush.
    void SetBkgndColor(COLORREF color);
    void SetIcon(HICON icon, bool smallIcon);

    TWindowAttr Attr;
    std::string Title;

protected:
    // The handling of a message that no table entry took.
    virtual LRESULT DefaultProc(UINT msg, WPARAM wp, LPARAM lp);
    // Binds a control of the parent's dialog by its id.
    bool BindToParentItem();
    // Calls Create on auto-create children and binds the children bound to template ids.
    void CreateChildren();
    // Takes over an existing window: maps it and routes it through the toolkit's window procedure.
    void Subclass(HWND hwnd);
    // Around the call that makes a window: its first message maps it to this object.
    static void BeginCreate(TWindow* w);
    static void EndCreate(TWindow* w);

    HWND HWindow = nullptr;

private:
    friend LRESULT CALLBACK ToolkitWindowProc(HWND, UINT, WPARAM, LPARAM);
    friend INT_PTR CALLBACK ToolkitDialogProc(HWND, UINT, WPARAM, LPARAM);

    void Attach(HWND hwnd);
    void Detach();
    // Dispatch through the tables; false when no entry took the message.
    bool Dispatch(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    bool OfferToChild(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    bool OfferToApplication(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    void RunEnablers(HMENU menu);
    enum class TProcKind { OwnClass, Subclassed, Dialog };
    // Built-in steps around the table dispatch; handled is false when the default handling is due.
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp, TProcKind kind, bool& handled);
    std::vector<std::pair<TWindow*, TTransferSlot>> TransferSlots() const;
    void ForwardToChildren(UINT msg, WPARAM wp, LPARAM lp);

    TWindow* parent_;
    HINSTANCE module_;
    unsigned flags_ = 0;
    std::vector<TWindow*> children_;
    WNDPROC subclassedProc_ = nullptr;
    void* transferBuffer_ = nullptr;
    size_t transferSize_ = 0;
    GdiObject<HBRUSH> bkgndBrush_;

    // The message being dispatched, for DefaultProcessing. The frames of the messages this object
    // is handling form a chain on the stack; deleting the object marks them, so a handler that
    // deleted its own object (directly, or through a nested loop) is returned from untouched.
    struct CurrentMessage {
        UINT Msg;
        WPARAM WParam;
        LPARAM LParam;
        bool InDialog;  // the dialog manager runs the default after the dialog procedure returns
        bool DefaultRun;
        LRESULT DefaultResult;
        CurrentMessage* Outer;
        bool Deleted;
    };
    CurrentMessage* current_ = nullptr;

protected:
    // Dialogs: true while run by Execute. Set by TDialog.
    bool modal_ = false;
};

// The window procedure of the toolkit and the dialog procedure of the toolkit.
LRESULT CALLBACK ToolkitWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK ToolkitDialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// Registers "OWL_Window" once; true when it is registered.
bool RegisterWindowClass();

// Objects whose windows ended while they ran modeless with wfDeleteOnClose wait here until the
// message loop deletes them after the message it dispatched.
void DeleteCondemned();

// For a modal box's run: the keyboard focus of the window the box is opened for, given back to the
// control that had it once the box has gone, as Windows dialogs do. The platform takes the focus
// from the window it disables for the box, and that window, active again, would put it on its first
// control (an editor's page tree) instead of the button that opened the box. Nothing is given back
// to a window that is not the active one when the box has gone, nor to a control that is gone,
// hidden or disabled.
class TFocusReturn {
public:
    // owner: the box's owner, or any window inside it; null gives nothing back.
    explicit TFocusReturn(HWND owner);
    ~TFocusReturn();
    TFocusReturn(const TFocusReturn&) = delete;
    TFocusReturn& operator=(const TFocusReturn&) = delete;

private:
    HWND root_ = nullptr;
    HWND focus_ = nullptr;
};

}  // namespace OWL
