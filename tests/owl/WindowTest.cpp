/*
 * Checks how windows route messages through response tables, how handles and objects end their
 * lives, and how the application's loop filters and dispatches. Handlers append to one shared
 * list, which the fixture clears before a test, so comparing it shows both who handled a message
 * and in what order. A table is searched before those of its base classes, a child's notification
 * is offered to the child object before its parent, and the application's table gets what the main
 * window leaves. Sent messages reach their handlers at once, while posted ones need Run or
 * PumpWaitingMessages.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "owl/Application.h"
#include "owl/Controls.h"
#include "owl/Window.h"

namespace {

constexpr UINT UM_BOTH = WM_APP + 1;      // handled by base and derived: derived wins
constexpr UINT UM_BASE_ONLY = WM_APP + 2;  // only the base handles it
constexpr int CM_BASE = 500;
constexpr int CM_DERIVED = 501;
constexpr int CM_CHECKED = 502;
constexpr int CM_PLAIN = 503;

// Shared by the handlers of all window classes here and by SysCommandApp, so one list gives the
// order across objects.
std::vector<std::string> calls;

class BaseWindow : public OWL::TWindow {
public:
    BaseWindow() : TWindow(nullptr, "base") {}
    LRESULT EvBoth(WPARAM, LPARAM) { calls.push_back("base both"); return 1; }
    // Doubling the parameter lets one check cover both directions: 21 has to arrive for 42 to be
    // returned.
    LRESULT EvBaseOnly(WPARAM wp, LPARAM) { calls.push_back("base only"); return static_cast<LRESULT>(wp) * 2; }
    void CmBase() { calls.push_back("base command"); }
    void CeBase(OWL::TCommandEnabler& ce) { ce.Enable(false); }
    DECLARE_RESPONSE_TABLE(BaseWindow);
};

DEFINE_RESPONSE_TABLE1(BaseWindow, OWL::TWindow)
    EV_MESSAGE(UM_BOTH, EvBoth),
    EV_MESSAGE(UM_BASE_ONLY, EvBaseOnly),
    EV_COMMAND(CM_BASE, CmBase),
    EV_COMMAND_ENABLE(CM_BASE, CeBase),
END_RESPONSE_TABLE;

class DerivedWindow : public BaseWindow {
public:
    // Hides the base handler of the same name, and neither is virtual. Which one runs is decided
    // by the order in which the tables are searched, and the result 2 instead of 1 tells them
    // apart.
    LRESULT EvBoth(WPARAM, LPARAM) { calls.push_back("derived both"); return 2; }
    LRESULT EvDial(WPARAM wp, LPARAM lp) { calls.push_back("dial " + std::to_string(wp) + " " + std::to_string(lp)); return 0; }
    void CmDerived() { calls.push_back("derived command"); }
    void CeDerived(OWL::TCommandEnabler& ce) { ce.Enable(true); }
    void CeChecked(OWL::TCommandEnabler& ce) { ce.SetCheck(OWL::TCommandEnabler::Checked); }
    DECLARE_RESPONSE_TABLE(DerivedWindow);
};

DEFINE_RESPONSE_TABLE1(DerivedWindow, BaseWindow)
    EV_MESSAGE(UM_BOTH, EvBoth),
    EV_REGISTERED("RasDialEvent", EvDial),
    EV_COMMAND(CM_DERIVED, CmDerived),
    EV_COMMAND_ENABLE(CM_DERIVED, CeDerived),
    EV_COMMAND_ENABLE(CM_CHECKED, CeChecked),
END_RESPONSE_TABLE;

class WindowTest : public ::testing::Test {
protected:
    // The list is global, so entries of an earlier test would otherwise show up in the next one's
    // comparison.
    void SetUp() override { calls.clear(); }
};

TEST_F(WindowTest, OwnTableFirstThenBaseTables) {
    DerivedWindow w;
    ASSERT_TRUE(w.Create());
    char cls[64] = {};
    GetClassNameA(w.GetHandle(), cls, sizeof cls);
    EXPECT_STREQ(cls, "OWL_Window");
    EXPECT_EQ(w.SendMessage(UM_BOTH), 2);
    EXPECT_EQ(w.SendMessage(UM_BASE_ONLY, 21), 42);
    // DerivedWindow has no entry for CM_BASE, so the search has to go on into the base class's
    // table.
    w.SendMessage(WM_COMMAND, CM_BASE);
    w.SendMessage(WM_COMMAND, CM_DERIVED);
    const std::vector<std::string> expected{"derived both", "base only", "base command", "derived command"};
    EXPECT_EQ(calls, expected);
}

TEST_F(WindowTest, RegisteredMessageByName) {
    DerivedWindow w;
    ASSERT_TRUE(w.Create());
    // Registering the same name again yields the same message number, so this matches the number
    // behind the table's EV_REGISTERED entry.
    const UINT msg = RegisterWindowMessageA("RasDialEvent");
    w.SendMessage(msg, 7, 678);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "dial 7 678");
}

TEST_F(WindowTest, EnablersRunAtMenuPopup) {
    DerivedWindow w;
    ASSERT_TRUE(w.Create());
    // Starting states are the opposite of what the enablers set: the derived item starts grey and
    // must become enabled, and the base item starts enabled and must become grey. An enabler that
    // did not run would therefore be noticed.
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING | MF_GRAYED, CM_DERIVED, "derived");
    AppendMenuA(menu, MF_STRING, CM_BASE, "base");
    AppendMenuA(menu, MF_STRING, CM_CHECKED, "checked");
    AppendMenuA(menu, MF_STRING, CM_PLAIN, "plain");
    w.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_FALSE(GetMenuState(menu, CM_DERIVED, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(menu, CM_BASE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(menu, CM_CHECKED, MF_BYCOMMAND) & MF_CHECKED);
    // An item without an enabler keeps its state; having no handler does not grey it.
    EXPECT_EQ(GetMenuState(menu, CM_PLAIN, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), 0u);
    // An enabler only greys: a greyed command sent anyway reaches its handler.
    w.SendMessage(WM_COMMAND, CM_BASE);
    EXPECT_EQ(calls.back(), "base command");
    // The menu was never attached to a window, so no window destroys it.
    DestroyMenu(menu);
}

// A button class that handles its own click, and a tree class that handles its own selection change.
class SelfClickButton : public OWL::TButton {
public:
    SelfClickButton(TWindow* parent, int id) : TButton(parent, id, "b", 0, 0, 40, 20) {}
    void BnClicked() { calls.push_back("child click"); }
    LRESULT EvDrawItem(WPARAM, LPARAM) { calls.push_back("child draw"); return TRUE; }
    DECLARE_RESPONSE_TABLE(SelfClickButton);
};
DEFINE_RESPONSE_TABLE1(SelfClickButton, OWL::TButton)
    EV_COMMAND_AT_CHILD(BN_CLICKED, BnClicked),
    EV_MESSAGE(WM_DRAWITEM, EvDrawItem),
END_RESPONSE_TABLE;

class SelfNotifyStatic : public OWL::TStatic {
public:
    SelfNotifyStatic(TWindow* parent, int id) : TStatic(parent, id, "s", 0, 30, 40, 20) {}
    // Returns 5 where the parent's handler for the same notification returns 9, so the result of
    // the message tells which of them answered.
    LRESULT EvSelChanged(NMHDR&) { calls.push_back("child notify"); return 5; }
    // Logs the message and then lets normal handling go on.
    LRESULT EvSysColorChange(WPARAM, LPARAM) { calls.push_back("child syscolor"); return DefaultProcessing(); }
    DECLARE_RESPONSE_TABLE(SelfNotifyStatic);
};
DEFINE_RESPONSE_TABLE1(SelfNotifyStatic, OWL::TStatic)
    EV_NOTIFY_AT_CHILD(TVN_SELCHANGEDA, EvSelChanged),
    EV_MESSAGE(WM_SYSCOLORCHANGE, EvSysColorChange),
END_RESPONSE_TABLE;

class ParentWindow : public OWL::TWindow {
public:
    // The controls are members built with this window as their parent, so they are created along
    // with it. The plain button's class has no table of its own here, which makes it the
    // counterpart to the child that handles its own messages.
    ParentWindow() : TWindow(nullptr, "parent"), own(this, 10), plain(this, 11, "p", 50, 0, 40, 20), note(this, 12) {}
    void CmOwn() { calls.push_back("parent command 10"); }
    void CmPlain() { calls.push_back("parent command 11"); }
    void PlainFocus() { calls.push_back("parent notify 11"); }
    LRESULT NoteSel(NMHDR&) { calls.push_back("parent notify 12"); return 9; }
    LRESULT NoteOther(NMHDR&) { calls.push_back("parent other 12"); return 9; }
    LRESULT EvDrawItem(WPARAM, LPARAM) { calls.push_back("parent draw"); return TRUE; }
    SelfClickButton own;
    OWL::TButton plain;
    SelfNotifyStatic note;
    DECLARE_RESPONSE_TABLE(ParentWindow);
};
DEFINE_RESPONSE_TABLE1(ParentWindow, OWL::TWindow)
    EV_COMMAND(10, CmOwn),
    EV_COMMAND(11, CmPlain),
    EV_CHILD_NOTIFY(11, BN_SETFOCUS, PlainFocus),
    EV_NOTIFY(12, TVN_SELCHANGEDA, NoteSel),
    EV_NOTIFY(12, TVN_ITEMEXPANDEDA, NoteOther),
    EV_MESSAGE(WM_DRAWITEM, EvDrawItem),
END_RESPONSE_TABLE;

TEST_F(WindowTest, NotificationsGoToTheChildObjectBeforeItsParent) {
    ParentWindow p;
    ASSERT_TRUE(p.Create());
    ASSERT_TRUE(p.own.GetHandle());  // auto-created with the parent
    // Builds the message as a real control would send it, with the identifier in the low word, the
    // notification code in the high word and the control's handle in lParam. The handle is what
    // identifies the sending child.
    auto command = [&](OWL::TWindow& child, int code) {
        p.SendMessage(WM_COMMAND, MAKEWPARAM(child.GetId(), code), reinterpret_cast<LPARAM>(child.GetHandle()));
    };
    command(p.own, BN_CLICKED);
    command(p.plain, BN_CLICKED);
    command(p.plain, BN_SETFOCUS);
    // A static control never sends tree view notifications, so the header is filled in by hand;
    // only the sender's handle, the identifier and the code matter to the routing.
    NMHDR hdr{p.note.GetHandle(), 12, TVN_SELCHANGEDA};
    const LRESULT selResult = p.SendMessage(WM_NOTIFY, 12, reinterpret_cast<LPARAM>(&hdr));
    // The child's table has no entry for this code, so the same sender's notification should now
    // reach the parent.
    hdr.code = TVN_ITEMEXPANDEDA;
    p.SendMessage(WM_NOTIFY, 12, reinterpret_cast<LPARAM>(&hdr));
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.hwndItem = p.own.GetHandle();
    p.SendMessage(WM_DRAWITEM, 10, reinterpret_cast<LPARAM>(&dis));
    // The plain button does not handle WM_DRAWITEM, so this time the parent's own handler has to
    // draw.
    dis.hwndItem = p.plain.GetHandle();
    p.SendMessage(WM_DRAWITEM, 11, reinterpret_cast<LPARAM>(&dis));
    // "parent command 10" is absent although the parent has an entry for it: a notification the
    // child handled goes no further.
    const std::vector<std::string> expected{"child click",      "parent command 11", "parent notify 11",
                                            "child notify",     "parent other 12",   "child draw",
                                            "parent draw"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(selResult, 5);
}

TEST_F(WindowTest, SysColorChangeReachesChildWindows) {
    ParentWindow p;
    ASSERT_TRUE(p.Create());
    // Windows sends this message to top-level windows only, so a child control learns of it only
    // if its parent passes it on.
    p.SendMessage(WM_SYSCOLORCHANGE);
    EXPECT_EQ(calls, std::vector<std::string>{"child syscolor"});
}

class CountingWindow : public OWL::TWindow {
public:
    explicit CountingWindow(int* destroyed, int* deleted) : TWindow(nullptr, "count"), destroyed_(destroyed), deleted_(deleted) {}
    ~CountingWindow() override { ++*deleted_; }
    // Counts the end of the window separately from the end of the object, which the destructor
    // counts.
    void CleanupWindow() override { ++*destroyed_; }

private:
    int* destroyed_;
    int* deleted_;
};

TEST_F(WindowTest, DestroyAndCloseTwiceClearTheHandleOnce) {
    int destroyed = 0, deleted = 0;
    {
        CountingWindow w(&destroyed, &deleted);
        ASSERT_TRUE(w.Create());
        // Saved now because the object's own handle is null after closing, and the checks below
        // need the old value.
        HWND hwnd = w.GetHandle();
        w.CloseWindow();
        EXPECT_EQ(w.GetHandle(), nullptr);
        EXPECT_FALSE(IsWindow(hwnd));
        // Both further calls find no window, so the cleanup count has to stay at 1.
        w.CloseWindow();
        w.Destroy();
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(OWL::TWindow::FromHandle(hwnd), nullptr);
    }
    // Checked outside the block, since the object is destroyed only at the block's end.
    EXPECT_EQ(deleted, 1);
}

TEST_F(WindowTest, DeleteOnCloseIsDeferredToTheLoop) {
    int destroyed = 0, deleted = 0;
    auto* w = new CountingWindow(&destroyed, &deleted);
    // From here on the toolkit ends the object's life. The test must not delete it, nor use the
    // pointer once messages have been pumped.
    w->SetFlag(OWL::wfDeleteOnClose);
    ASSERT_TRUE(w->Create());
    w->Destroy();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(deleted, 0) << "not deleted inside its own destroy messages";
    // The application is created only after Destroy, so the pending deletion must not depend on an
    // application object existing at that moment.
    OWL::TApplication app;
    app.PumpWaitingMessages();
    EXPECT_EQ(deleted, 1);
}

class SelfClosingMain : public OWL::TWindow {
public:
    SelfClosingMain() : TWindow(nullptr, "main") {}
    void SetupWindow() override {
        TWindow::SetupWindow();
        // Posted so that creation can finish first; sending it would close the window from within
        // its own set-up. The loop started by Run then picks it up.
        PostMessage(WM_CLOSE);
    }
};

class TestApp : public OWL::TApplication {
public:
    void InitMainWindow() override { SetMainWindow(new SelfClosingMain); }
    // Observes messages taken from the queue and hands them on to the base class. A sent WM_CLOSE
    // would bypass this method, so sawClose proves that the close came through the loop.
    bool ProcessAppMsg(MSG& msg) override {
        if (msg.message == WM_CLOSE)
            sawClose = true;
        return TApplication::ProcessAppMsg(msg);
    }
    bool sawClose = false;
};

TEST_F(WindowTest, RunEndsWhenTheMainWindowEnds) {
    TestApp app;
    app.SetCmdShow(SW_HIDE);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(app.sawClose);
    // The main window object outlives its window: the pointer stays set after Run while the handle
    // is null.
    ASSERT_NE(app.GetMainWindow(), nullptr);
    EXPECT_EQ(app.GetMainWindow()->GetHandle(), nullptr);
}

// An application whose table takes the main window's system commands.
class SysCommandApp : public OWL::TApplication {
public:
    LRESULT EvSysCommand(WPARAM wp, LPARAM) {
        calls.push_back("app syscommand");
        // Windows uses the low four bits of the WM_SYSCOMMAND parameter itself, so they are masked
        // off before comparing: 0xF062 becomes 0xF060, which is SC_CLOSE. Returning 0 here
        // withholds the close, while other system commands take the default path.
        if ((wp & 0xFFF0) == SC_CLOSE && !allowClose)
            return 0;
        return DefaultProcessing();
    }
    bool allowClose = false;
    DECLARE_RESPONSE_TABLE(SysCommandApp);
};
DEFINE_RESPONSE_TABLE1(SysCommandApp, OWL::TApplication)
    EV_MESSAGE(WM_SYSCOMMAND, EvSysCommand),
END_RESPONSE_TABLE;

TEST_F(WindowTest, TheApplicationTableSeesTheMainWindowsRemainingMessages) {
    SysCommandApp app;
    // Not marked for deletion on close, so the object can still be asked about its window after
    // the window has gone.
    auto* main = new DerivedWindow;
    app.SetMainWindow(main);
    ASSERT_TRUE(main->Create());
    DerivedWindow other;
    ASSERT_TRUE(other.Create());
    other.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    EXPECT_TRUE(calls.empty()) << "only the main window's messages";
    main->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    EXPECT_TRUE(main->IsWindow()) << "the application kept it open";
    EXPECT_EQ(main->SendMessage(UM_BOTH), 2) << "the window's own table comes first";
    // The handler now falls through to default processing, which turns the system command into an
    // actual close.
    app.allowClose = true;
    main->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    EXPECT_FALSE(main->IsWindow()) << "the default handling closed it";
    EXPECT_EQ(calls, (std::vector<std::string>{"app syscommand", "derived both", "app syscommand"}));
}

// A window that takes the steps meant for any window below it.
class FilteringWindow : public OWL::TWindow {
public:
    FilteringWindow(OWL::TWindow* parent, const char* name) : TWindow(parent, name), name_(name) {}
    // False offers the message to the next window up the chain; true takes it, so that it is
    // neither offered further nor dispatched. Messages other than UM_BASE_ONLY pass unlogged,
    // which keeps unrelated traffic out of the comparison.
    bool PreProcessMsg(MSG& msg) override {
        if (msg.message != UM_BASE_ONLY)
            return false;
        calls.push_back(name_ + " preprocess");
        return take;
    }
    bool take = false;

private:
    std::string name_;
};

TEST_F(WindowTest, PreProcessMsgIsOfferedUpTheParentChain) {
    OWL::TApplication app;
    FilteringWindow top(nullptr, "top");
    FilteringWindow middle(&top, "middle");
    DerivedWindow leaf;
    // DerivedWindow's constructor takes no parent, so the link, the child style and the automatic
    // creation are set by hand. This has to happen before top.Create, which creates the whole
    // chain.
    leaf.SetParent(&middle);
    leaf.Attr.Style = WS_CHILD | WS_VISIBLE;
    leaf.EnableAutoCreate();
    FilteringWindow owned(nullptr, "owned");  // a separate top-level window: not part of the chain
    ASSERT_TRUE(top.Create());
    ASSERT_TRUE(owned.Create());
    ASSERT_NE(leaf.GetHandle(), nullptr);

    // The message must be posted, because a sent one goes straight to the window procedure and
    // skips the preprocessing.
    leaf.PostMessage(UM_BASE_ONLY);
    app.PumpWaitingMessages();
    // The nearest parent is asked first, then the one above it. Both decline, so the message is
    // dispatched to the leaf.
    EXPECT_EQ(calls, (std::vector<std::string>{"middle preprocess", "top preprocess", "base only"}));

    calls.clear();
    // Now the first window asked takes the message, so neither the top window nor the leaf's
    // handler should log anything.
    middle.take = true;
    leaf.PostMessage(UM_BASE_ONLY);
    app.PumpWaitingMessages();
    EXPECT_EQ(calls, (std::vector<std::string>{"middle preprocess"})) << "taken: never dispatched";
}

TEST_F(WindowTest, PumpWaitingMessagesRepostsQuit) {
    OWL::TApplication app;
    DerivedWindow w;
    ASSERT_TRUE(w.Create());
    w.PostMessage(UM_BASE_ONLY);
    EXPECT_TRUE(app.PumpWaitingMessages());
    EXPECT_EQ(calls, std::vector<std::string>{"base only"});
    w.PostMessage(UM_BOTH);
    // WM_QUIT is delivered only when no posted messages are left, so the pump handles UM_BOTH
    // before it meets the quit.
    PostQuitMessage(3);
    EXPECT_FALSE(app.PumpWaitingMessages());
    MSG msg;
    // The pump took WM_QUIT off the queue, so finding it again shows that it was posted anew. An
    // outer loop relies on this to end too, and the exit code 3 has to survive.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
}

}  // namespace
