// The editor used by the editor tests: two headers and four pages.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "KVClient/dialogs/PageMessages.h"
#include "KVClient/dialogs/UITree.h"
#include "KVClient/res/resource.h"
#include "test_ids.h"

namespace dlgtest {

using Log = std::vector<std::string>;

// Slots: 0 header, 1 Recipients, 2 Cover, 3 header, 4 Schedule (a compose page), 5 Options.
class EditorTest : public ::testing::Test {
protected:
    // The pages share the fixture's log. A second Build in one test overwrites the editor pointer,
    // so the earlier editor has to be deleted first.
    void Build(bool optionsPreCreated = false, int editorOptions = 1) {
        editor = new UIEditor("Test editor", editorOptions);
        editor->AddPage(nullptr, "+Compose", false);
        editor->AddPage(recipients = new TestPage(editor, "Recipients", log), "Recipients", false);
        editor->AddPage(cover = new TestPage(editor, "Cover", log), "Cover", false);
        editor->AddPage(nullptr, "+Extras", false);
        editor->AddPage(schedule = new TestPage(editor, "Schedule", log, IDD_TEST_PAGE_B, IDS_PAGE_SEND_FAX),
                        "Schedule", false);
        editor->AddPage(options = new TestPage(editor, "Options", log), "Options", optionsPreCreated);
    }
    // The host lives on the stack, so leftOpen is copied out before it goes. The result is the id
    // the editor closed with, or -2 when the steps ended with it still open.
    int Run(std::vector<ScriptedHost::Step> steps) {
        ScriptedHost host(editor, std::move(steps));
        const int result = host.Execute();
        leftOpen = host.leftOpen;
        return result;
    }
    // Deleting null does nothing, so a test may delete the editor itself as long as it sets the
    // pointer to null.
    void TearDown() override { delete editor; }

    static void Post(UIEditor& e, UINT msg, WPARAM wp) { e.PostMessage(msg, wp, 0); }
    static int CaretData(UIEditor& e) {
        UITree* tree = e.GetTreeDialog()->GetTree();
        HTREEITEM caret = tree->GetSelection();
        // -1 stands for no caret, since 0 is a real slot, the first header.
        return caret ? static_cast<int>(tree->GetItemData(caret)) : -1;
    }

    // TearDown runs before these members are destroyed, so the link is still registered and the
    // log still exists while the editor is deleted.
    dlgtest::RecordingLink link;
    dlgtest::MessageBoxCatcher boxes;
    Log log;
    UIEditor* editor = nullptr;
    TestPage *recipients = nullptr, *cover = nullptr, *schedule = nullptr, *options = nullptr;
    bool leftOpen = false;
};

}  // namespace dlgtest
