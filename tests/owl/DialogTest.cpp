/*
 * Runs real dialogs from test templates and checks how they open, end and report their result,
 * both modal through Execute and modeless through Create. ScriptedDialog carries the actions: one
 * runs in SetupWindow, the other when a posted UM_STEP reaches the dialog through a message loop.
 * A setup that posts UM_STEP therefore lets the second action run while Execute is still looping.
 * CountingApp records which windows' steps passed through ProcessAppMsg.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "owl/Application.h"
#include "owl/Controls.h"
#include "owl/Dialog.h"
#include "owl/OwlTestIds.h"

namespace {

constexpr UINT UM_STEP = WM_APP + 10;

// A dialog whose set-up and posted step run the given actions.
class ScriptedDialog : public OWL::TDialog {
public:
    ScriptedDialog(OWL::TWindow* parent, int id, std::function<void(ScriptedDialog&)> setup,
                   std::function<void(ScriptedDialog&)> step = nullptr)
        : TDialog(parent, id), setup_(std::move(setup)), step_(std::move(step)) {}
    ~ScriptedDialog() override {
        if (deleted)
            ++*deleted;
    }
    void SetupWindow() override {
        // The base set-up goes first, so the action finds the dialog set up and may even end it.
        TDialog::SetupWindow();
        if (setup_)
            setup_(*this);
    }
    LRESULT EvStep(WPARAM, LPARAM) {
        if (step_)
            step_(*this);
        return 0;
    }
    // Points at a counter of the test, which must outlive the dialog because the destructor
    // increments it.
    int* deleted = nullptr;
    DECLARE_RESPONSE_TABLE(ScriptedDialog);

private:
    std::function<void(ScriptedDialog&)> setup_;
    std::function<void(ScriptedDialog&)> step_;
};
DEFINE_RESPONSE_TABLE1(ScriptedDialog, OWL::TDialog)
    EV_MESSAGE(UM_STEP, EvStep),
END_RESPONSE_TABLE;

// Counts the steps that pass through ProcessAppMsg, per window.
class CountingApp : public OWL::TApplication {
public:
    // Only messages fetched by a loop arrive here; a message delivered with SendMessage goes
    // straight to the window.
    bool ProcessAppMsg(MSG& msg) override {
        if (msg.message == UM_STEP)
            seen.push_back(msg.hwnd);
        return TApplication::ProcessAppMsg(msg);
    }
    std::vector<HWND> seen;
};

TEST(Dialog, ExecuteOfAHiddenTemplateStaysHiddenAndReturnsTheResult) {
    CountingApp app;
    // Starts out true so that the check below fails if the step never runs.
    bool visible = true;
    ScriptedDialog dlg(
        nullptr, IDD_TEST_HIDDEN, [](ScriptedDialog& d) { d.PostMessage(UM_STEP); },
        [&](ScriptedDialog& d) {
            visible = d.IsWindowVisible();
            d.CloseWindow(IDOK);
        });
    EXPECT_EQ(dlg.Execute(), IDOK);
    EXPECT_FALSE(visible);
    EXPECT_EQ(dlg.GetHandle(), nullptr);
    EXPECT_EQ(app.seen.size(), 1u);
}

TEST(Dialog, EndingInsideSetupWindowEndsExecute) {
    // The dialog ends before its loop has begun, so Execute must notice this and return 42 instead
    // of waiting for messages.
    ScriptedDialog dlg(nullptr, IDD_TEST_VISIBLE, [](ScriptedDialog& d) { d.Destroy(42); });
    EXPECT_EQ(dlg.Execute(), 42);
    EXPECT_EQ(dlg.GetHandle(), nullptr);
}

TEST(Dialog, DefaultOkAndCancel) {
    static const struct {
        const char* name;
        int command;
        int expected;
    } cases[] = {{"ok", IDOK, IDOK}, {"cancel", IDCANCEL, IDCANCEL}, {"close box", -1, IDCANCEL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialog dlg(
            nullptr, IDD_TEST_HIDDEN, [](ScriptedDialog& d) { d.PostMessage(UM_STEP); },
            [&](ScriptedDialog& d) {
                // The value -1 is no command id; it selects WM_CLOSE, which has to end the dialog
                // like Cancel.
                if (c.command < 0)
                    d.SendMessage(WM_CLOSE);
                else
                    d.SendMessage(WM_COMMAND, static_cast<WPARAM>(c.command));
            });
        EXPECT_EQ(dlg.Execute(), c.expected);
    }
}

TEST(Dialog, NestedModalLoopsRunProcessAppMsgAndDisableTheOwner) {
    CountingApp app;
    HWND outerHandle = nullptr, innerHandle = nullptr;
    bool outerEnabledDuringInner = true;
    int innerResult = 0;
    ScriptedDialog* outerPtr = nullptr;
    ScriptedDialog outer(
        nullptr, IDD_TEST_HIDDEN, [&](ScriptedDialog& d) { outerHandle = d.GetHandle(); d.PostMessage(UM_STEP); },
        [&](ScriptedDialog& d) {
            // The inner dialog runs its own loop inside the outer one's step, so the outer Execute
            // is still on the stack and its window must stay disabled meanwhile.
            ScriptedDialog inner(
                outerPtr, IDD_TEST_HIDDEN,
                [&](ScriptedDialog& i) { innerHandle = i.GetHandle(); i.PostMessage(UM_STEP); },
                [&](ScriptedDialog& i) {
                    outerEnabledDuringInner = ::IsWindowEnabled(outerHandle) != FALSE;
                    i.CloseWindow(7);
                });
            innerResult = inner.Execute();
            d.CloseWindow(IDOK);
        });
    // Set before Execute, since the step that reads it runs inside that call.
    outerPtr = &outer;
    EXPECT_EQ(outer.Execute(), IDOK);
    EXPECT_EQ(innerResult, 7);
    EXPECT_FALSE(outerEnabledDuringInner);
    // The outer step is recorded before it is dispatched, and dispatching it is what opens the
    // inner dialog, hence this order.
    const std::vector<HWND> expected{outerHandle, innerHandle};
    EXPECT_EQ(app.seen, expected);
}

// A modal loop that swallowed WM_QUIT would keep the loops around it running, so Execute returns
// IDCANCEL and posts the quit again with its exit code, 9. PM_REMOVE also takes it off the queue,
// where it would end the loops of later tests on this thread.
TEST(Dialog, QuitEndsExecuteAndIsPostedAgain) {
    ScriptedDialog dlg(nullptr, IDD_TEST_HIDDEN, [](ScriptedDialog&) { PostQuitMessage(9); });
    EXPECT_EQ(dlg.Execute(), IDCANCEL);
    EXPECT_EQ(dlg.GetHandle(), nullptr);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 9u);
}

TEST(Dialog, DeleteOnCloseAppliesOnlyToModelessRuns) {
    OWL::TApplication app;
    int deleted = 0;
    {
        // This dialog lives on the stack, so Execute must ignore wfDeleteOnClose: a delete would
        // hit memory that did not come from new. Pumping gives a postponed delete the chance to
        // show, and the count reaches 1 only when the block ends.
        ScriptedDialog modal(nullptr, IDD_TEST_HIDDEN, [](ScriptedDialog& d) { d.CloseWindow(IDOK); });
        modal.deleted = &deleted;
        modal.SetFlag(OWL::wfDeleteOnClose);
        EXPECT_EQ(modal.Execute(), IDOK);
        app.PumpWaitingMessages();
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 1);

    deleted = 0;
    // Closing deletes this one, so it comes from new and the pointer must not be used after the
    // pump.
    auto* modeless = new ScriptedDialog(nullptr, IDD_TEST_HIDDEN, nullptr, [](ScriptedDialog& d) { d.CmCancel(); });
    modeless->deleted = &deleted;
    modeless->SetFlag(OWL::wfDeleteOnClose);
    ASSERT_TRUE(modeless->Create());
    modeless->PostMessage(UM_STEP);
    app.PumpWaitingMessages();
    EXPECT_EQ(deleted, 1);
}

TEST(Dialog, CaptionSetBeforeTheWindowReplacesTheTemplates) {
    OWL::TDialog plain(nullptr, IDD_TEST_HIDDEN);
    ASSERT_TRUE(plain.Create());
    EXPECT_EQ(plain.GetWindowText(), "Hidden");
    OWL::TDialog captioned(nullptr, IDD_TEST_HIDDEN);
    captioned.SetCaption("Pellinor SMTP Client");
    ASSERT_TRUE(captioned.Create());
    EXPECT_EQ(captioned.GetWindowText(), "Pellinor SMTP Client");
}

TEST(Dialog, TemplateStyleCanBeReplaced) {
    OWL::TDialog dlg(nullptr, IDD_TEST_HIDDEN);
    // The replacement has to be given before Create, which is when the template's styles take
    // effect.
    dlg.OverrideTemplateStyle(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, WS_EX_APPWINDOW | WS_EX_ACCEPTFILES);
    ASSERT_TRUE(dlg.Create());
    EXPECT_TRUE(dlg.GetStyle() & WS_CLIPCHILDREN);
    EXPECT_TRUE(dlg.GetStyle() & WS_SYSMENU);
    EXPECT_TRUE(dlg.GetExStyle() & WS_EX_ACCEPTFILES);
}

TEST(Dialog, ModelessDialogWithBoundControls) {
    OWL::TApplication app;
    OWL::TDialog dlg(nullptr, IDD_TEST_HIDDEN);
    // The control object is tied to the template's control by its id and receives a handle when
    // the dialog is created.
    OWL::TStatic label(&dlg, IDC_T_STATIC, 255);
    ASSERT_TRUE(dlg.Create());
    ASSERT_NE(label.GetHandle(), nullptr);
    EXPECT_EQ(label.GetHandle(), dlg.GetDlgItem(IDC_T_STATIC));
    label.SetText("working");
    EXPECT_EQ(label.GetText(), "working");
    dlg.Destroy();
    EXPECT_EQ(label.GetHandle(), nullptr);
    // A repeated Destroy, with no window left, must be accepted.
    dlg.Destroy();
}

}  // namespace
