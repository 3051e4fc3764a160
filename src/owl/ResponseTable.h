// Response tables: each window class that handles messages owns one static table of entries and a
// link to its base class's table. Dispatch looks at the object's own class first, then its bases,
// and the first matching entry wins.
//
// Writing one:
//   class MyDialog : public OWL::TDialog {
//       ...
//       DECLARE_RESPONSE_TABLE(MyDialog);
//   };
//   DEFINE_RESPONSE_TABLE1(MyDialog, OWL::TDialog)
//       EV_COMMAND(IDC_BROWSE, CmBrowse),                 void CmBrowse()
//       EV_COMMAND_ENABLE(CM_EXIT, CeExit),               void CeExit(OWL::TCommandEnabler&)
//       EV_MESSAGE(WM_TIMER, EvTimer),                    LRESULT EvTimer(WPARAM, LPARAM)
//       EV_REGISTERED("RasDialEvent", OnDialEvent),       LRESULT OnDialEvent(WPARAM, LPARAM)
//       EV_CHILD_NOTIFY(IDC_LIST, LBN_SELCHANGE, LbnSel), void LbnSel()      (WM_COMMAND from a control)
//       EV_NOTIFY(IDC_TREE, TVN_SELCHANGEDA, TvnSel),     LRESULT TvnSel(NMHDR&)  (WM_NOTIFY from a control)
//       EV_NOTIFY_AT_CHILD(TVN_SELCHANGEDA, EvSel),       LRESULT EvSel(NMHDR&)   (in the control's own class)
//       EV_COMMAND_AT_CHILD(BN_CLICKED, BnClicked),       void BnClicked()        (in the control's own class)
//   END_RESPONSE_TABLE;
//
// Rules:
// - EV_COMMAND matches WM_COMMAND of that id from a menu, an accelerator or a control sending code 0
//   (BN_CLICKED); other control codes need EV_CHILD_NOTIFY.
// - A control's own notification (WM_COMMAND, WM_NOTIFY) and the messages a control sends its parent
//   about itself (WM_DRAWITEM, WM_HSCROLL, WM_VSCROLL, WM_CTLCOLOR*) are offered to the control's object
//   first; only when its table has no entry does the parent's table see them.
// - Command enablers run when the window receives WM_INITMENUPOPUP, once for each item of the menu.
// - Inside a handler, DefaultProcessing() runs the default handling of the current message.
// - The application class may have a table too (DEFINE_RESPONSE_TABLE1(MyApp, OWL::TApplication)):
//   messages of the main window that the window's tables did not take are looked up there
//   (EV_MESSAGE and EV_REGISTERED entries); its handlers call TApplication::DefaultProcessing.
#pragma once
#include <windows.h>

namespace OWL {

class TEventHandler;
class TCommandEnabler;

using TMessageHandler = LRESULT (TEventHandler::*)(WPARAM, LPARAM);
using TCommandHandler = void (TEventHandler::*)();
using TEnablerHandler = void (TEventHandler::*)(TCommandEnabler&);
using TNotifyHandler = LRESULT (TEventHandler::*)(NMHDR&);

// The handler of an entry; the entry's kind says which member is set.
union THandler {
    TMessageHandler Message;
    TCommandHandler Command;
    TEnablerHandler Enabler;
    TNotifyHandler Notify;
};

enum class TEntryKind { End, Message, Registered, Command, Enabler, ChildNotify, Notify, CommandAtChild, NotifyAtChild };

struct TResponseEntry {
    TEntryKind Kind = TEntryKind::End;
    UINT Msg = 0;              // message number (Message)
    const char* Name = nullptr; // registered message name (Registered)
    UINT Id = 0;               // command or control id
    UINT Code = 0;             // notification code
    THandler Handler{};

    template <class T>
    static TResponseEntry Message(UINT msg, LRESULT (T::*h)(WPARAM, LPARAM)) {
        return Make(TEntryKind::Message, msg, nullptr, 0, 0, static_cast<TMessageHandler>(h));
    }
    template <class T>
    static TResponseEntry Registered(const char* name, LRESULT (T::*h)(WPARAM, LPARAM)) {
        return Make(TEntryKind::Registered, 0, name, 0, 0, static_cast<TMessageHandler>(h));
    }
    template <class T>
    static TResponseEntry Command(UINT id, void (T::*h)()) {
        return Make(TEntryKind::Command, 0, nullptr, id, 0, static_cast<TCommandHandler>(h));
    }
    template <class T>
    static TResponseEntry Enabler(UINT id, void (T::*h)(TCommandEnabler&)) {
        return Make(TEntryKind::Enabler, 0, nullptr, id, 0, static_cast<TEnablerHandler>(h));
    }
    template <class T>
    static TResponseEntry ChildNotify(UINT id, UINT code, void (T::*h)()) {
        return Make(TEntryKind::ChildNotify, 0, nullptr, id, code, static_cast<TCommandHandler>(h));
    }
    template <class T>
    static TResponseEntry Notify(UINT id, UINT code, LRESULT (T::*h)(NMHDR&)) {
        return Make(TEntryKind::Notify, 0, nullptr, id, code, static_cast<TNotifyHandler>(h));
    }
    template <class T>
    static TResponseEntry CommandAtChild(UINT code, void (T::*h)()) {
        return Make(TEntryKind::CommandAtChild, 0, nullptr, 0, code, static_cast<TCommandHandler>(h));
    }
    template <class T>
    static TResponseEntry NotifyAtChild(UINT code, LRESULT (T::*h)(NMHDR&)) {
        return Make(TEntryKind::NotifyAtChild, 0, nullptr, 0, code, static_cast<TNotifyHandler>(h));
    }

private:
    static TResponseEntry Make(TEntryKind kind, UINT msg, const char* name, UINT id, UINT code) {
        TResponseEntry e;
        e.Kind = kind;
        e.Msg = msg;
        e.Name = name;
        e.Id = id;
        e.Code = code;
        return e;
    }
    static TResponseEntry Make(TEntryKind kind, UINT msg, const char* name, UINT id, UINT code, TMessageHandler h) {
        TResponseEntry e = Make(kind, msg, name, id, code);
        e.Handler.Message = h;
        return e;
    }
    static TResponseEntry Make(TEntryKind kind, UINT msg, const char* name, UINT id, UINT code, TCommandHandler h) {
        TResponseEntry e = Make(kind, msg, name, id, code);
        e.Handler.Command = h;
        return e;
    }
    static TResponseEntry Make(TEntryKind kind, UINT msg, const char* name, UINT id, UINT code, TEnablerHandler h) {
        TResponseEntry e = Make(kind, msg, name, id, code);
        e.Handler.Enabler = h;
        return e;
    }
    static TResponseEntry Make(TEntryKind kind, UINT msg, const char* name, UINT id, UINT code, TNotifyHandler h) {
        TResponseEntry e = Make(kind, msg, name, id, code);
        e.Handler.Notify = h;
        return e;
    }
};

// One class's table: its entries (ended by an End entry) and the base class's table, if any.
struct TResponseTable {
    const TResponseEntry* Entries;
    const TResponseTable& (*Base)();
};

// What has a response table: every window, and the application (which is offered the main
// window's messages that the window's own tables did not take).
class TEventHandler {
public:
    virtual ~TEventHandler() = default;
    static const TResponseTable& ResponseTable();
    virtual const TResponseTable& GetResponseTable() const { return TEventHandler::ResponseTable(); }
    // The first entry of that kind that matches, looking at the own class first, then the bases.
    const TResponseEntry* Find(TEntryKind kind, UINT msg, UINT id, UINT code) const;
};

}  // namespace OWL

#define DECLARE_RESPONSE_TABLE(cls)                                                       \
public:                                                                                   \
    static const OWL::TResponseTable& ResponseTable();                                    \
    const OWL::TResponseTable& GetResponseTable() const override { return cls::ResponseTable(); }

#define DEFINE_RESPONSE_TABLE1(cls, base)                                                 \
    const OWL::TResponseTable& cls::ResponseTable() {                                     \
        using TMyClass = cls;                                                             \
        using TMyBase = base;                                                             \
        static const OWL::TResponseEntry entries[] = {

#define END_RESPONSE_TABLE                                                                \
            OWL::TResponseEntry{}};                                                       \
        static const OWL::TResponseTable table{entries, &TMyBase::ResponseTable};         \
        return table;                                                                     \
    }                                                                                     \
    static_assert(true, "")

#define EV_MESSAGE(msg, h) OWL::TResponseEntry::Message<TMyClass>((msg), &TMyClass::h)
#define EV_REGISTERED(name, h) OWL::TResponseEntry::Registered<TMyClass>((name), &TMyClass::h)
#define EV_COMMAND(id, h) OWL::TResponseEntry::Command<TMyClass>((id), &TMyClass::h)
#define EV_COMMAND_ENABLE(id, h) OWL::TResponseEntry::Enabler<TMyClass>((id), &TMyClass::h)
#define EV_CHILD_NOTIFY(id, code, h) OWL::TResponseEntry::ChildNotify<TMyClass>((id), (code), &TMyClass::h)
#define EV_NOTIFY(id, code, h) OWL::TResponseEntry::Notify<TMyClass>((id), (code), &TMyClass::h)
#define EV_COMMAND_AT_CHILD(code, h) OWL::TResponseEntry::CommandAtChild<TMyClass>((code), &TMyClass::h)
#define EV_NOTIFY_AT_CHILD(code, h) OWL::TResponseEntry::NotifyAtChild<TMyClass>((code), &TMyClass::h)
