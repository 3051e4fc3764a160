/*
 * Lets a test act from inside an editor's own modal loop. A host posts itself a message during
 * set-up, and the handler of that message runs the scripted steps with a drain of the queue before
 * each and after the last. A CBT hook records the thread's message boxes in a static list and
 * answers them, so a step that raises one does not hang. Test pages write their validate and save
 * calls into a log that the caller owns.
 */
#include "DialogTestSupport.h"

#include "KVClient/dialogs/UITree.h"
#include "owl/Application.h"
#include "support/TestWindow.h"

namespace dlgtest {

void Drain() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PM_REMOVE has already taken the quit message off the queue, so it is posted again for
        // the loop further out to end on.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        OWL::ProcessMessage(msg);
    }
}

namespace {
MessageBoxCatcher* g_catcher = nullptr;

LRESULT CALLBACK CatchBox(int code, WPARAM wp, LPARAM lp) {
    // Under Wine a thread's CBT hook also sees the activation of other programs' windows on the
    // shared display: only this thread's own boxes are answered, never another test's.
    HWND box = reinterpret_cast<HWND>(wp);
    if (code == HCBT_ACTIVATE && GetWindowThreadProcessId(box, nullptr) == GetCurrentThreadId()) {
        char cls[32] = {};
        GetClassNameA(box, cls, sizeof cls);
        // "#32770" is the window class of ordinary dialogs too, so the text control is what tells
        // a message box from them.
        if (lstrcmpA(cls, "#32770") == 0 && GetDlgItem(box, testenv::kBoxTextControl)) {
            char caption[256] = {};
            GetWindowTextA(box, caption, sizeof caption);
            MessageBoxCatcher::Boxes().push_back({caption, testenv::BoxText(box)});
            // Posted rather than sent, because the box is still being activated here; its own loop
            // handles the command afterwards.
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}
}  // namespace

MessageBoxCatcher::MessageBoxCatcher() : hook_(SetWindowsHookExA(WH_CBT, CatchBox, nullptr, GetCurrentThreadId())) {
    // The list is static and outlives a catcher, so it is emptied here to keep an earlier test's
    // boxes out of this one.
    Boxes().clear();
    g_catcher = this;
}

MessageBoxCatcher::~MessageBoxCatcher() {
    if (hook_)
        UnhookWindowsHookEx(hook_);
    g_catcher = nullptr;
}

std::vector<MessageBoxCatcher::Box>& MessageBoxCatcher::Boxes() {
    static std::vector<Box> boxes;
    return boxes;
}

// The log is held by reference: pages given the same log write into one list in call order, and
// that list must outlive them.
TestPage::TestPage(UIEditor* editor, const char* pageName, std::vector<std::string>& log, int resourceId,
                   int firstCaption)
    : UIDialog(editor, resourceId, firstCaption), name(pageName), log_(log) {}

bool TestPage::Validate(std::string& error) {
    log_.push_back("validate " + name);
    // Runs after the log entry and before valid is read, so the callback can still change the
    // outcome.
    if (duringValidate)
        duringValidate();
    if (!valid)
        error = errorText;
    return valid;
}

void TestPage::Save() { log_.push_back("save " + name); }

DEFINE_RESPONSE_TABLE1(ScriptedHost, UIEditorDlg)
    EV_MESSAGE(WM_APP + 1, EvRun),
END_RESPONSE_TABLE;

ScriptedHost::ScriptedHost(UIEditor* editor, std::vector<Step> steps)
    : UIEditorDlg(nullptr, editor), steps_(std::move(steps)) {}

void ScriptedHost::SetupWindow() {
    UIEditorDlg::SetupWindow();
    // Posted so that the steps start from a message loop, after set-up has returned.
    PostMessage(WM_APP + 1);
}

LRESULT ScriptedHost::EvRun(WPARAM, LPARAM) {
    for (const Step& step : steps_) {
        Drain();
        // A message just drained may have closed the host; the remaining steps are then skipped
        // and leftOpen stays false.
        if (!GetHandle())
            return 0;
        step(*this);
    }
    Drain();
    if (GetHandle()) {
        leftOpen = true;
        Destroy(-2);
    }
    return 0;
}

bool ClickNode(UIEditor& editor, int itemData) {
    UITree* tree = editor.GetTreeDialog()->GetTree();
    HTREEITEM node = tree->FindNode(itemData);
    return node && tree->SelectItem(node, TVGN_CARET);
}

RECT PlaceOf(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    // The RECT is passed as two POINTs, so a count of 2 converts both corners.
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace dlgtest
