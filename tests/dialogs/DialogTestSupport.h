// Helpers of the dialogs tests: draining the message queue through the toolkit, an application
// link that records what the framework asks of it, and a catcher for message boxes.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "KVClient/dialogs/AppLink.h"
#include "KVClient/dialogs/UIDialog.h"
#include "KVClient/dialogs/UIEditor.h"

namespace dlgtest {

// Handles every waiting message (also paints) the way the toolkit's loops do.
void Drain();

class RecordingLink : public UIApplicationLink {
public:
    RecordingLink() { SetUIApplicationLink(this); }
    ~RecordingLink() override { SetUIApplicationLink(nullptr); }
    bool ShowHelp(int topic) override {
        helpTopics.push_back(topic);
        return true;
    }
    bool DispatchComposeDrop(UIDialog* page, HDROP drop) override {
        drops.emplace_back(page, drop);
        return takeDrops;
    }

    std::vector<int> helpTopics;
    std::vector<std::pair<UIDialog*, HDROP>> drops;
    bool takeDrops = false;
};

// While it lives, every message box of this thread is recorded and answered with OK.
class MessageBoxCatcher {
public:
    MessageBoxCatcher();
    ~MessageBoxCatcher();
    struct Box {
        std::string caption;
        std::string text;
    };
    static std::vector<Box>& Boxes();

private:
    HHOOK hook_;
};

// A page that records what the editor asks of it into a shared log.
class TestPage : public UIDialog {
public:
    TestPage(UIEditor* editor, const char* name, std::vector<std::string>& log, int resourceId = 31001,
             int firstCaption = 18250);
    bool Validate(std::string& error) override;
    void Save() override;
    void CmPageShown() override { ++shown; }
    void CmPageHidden() override { ++hidden; }

    std::string name;
    bool valid = true;
    std::string errorText;
    std::function<void()> duringValidate;
    int shown = 0;
    int hidden = 0;

private:
    std::vector<std::string>& log_;
};

// A host that runs steps once it is up; before each step every waiting message is handled, so a
// step sees the effect of what the previous one posted. When the steps end with the host still
// open, it is closed with -2.
class ScriptedHost : public UIEditorDlg {
public:
    using Step = std::function<void(ScriptedHost&)>;
    ScriptedHost(UIEditor* editor, std::vector<Step> steps);
    void SetupWindow() override;
    LRESULT EvRun(WPARAM, LPARAM);
    bool leftOpen = false;

    DECLARE_RESPONSE_TABLE(ScriptedHost);

private:
    std::vector<Step> steps_;
};

// The tree's node with that item data, selected as the user would (TVN_SELCHANGED follows).
bool ClickNode(UIEditor& editor, int itemData);
// The control's rectangle in its parent's client coordinates.
RECT PlaceOf(HWND control);

}  // namespace dlgtest
