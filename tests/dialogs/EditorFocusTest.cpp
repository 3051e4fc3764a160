/*
 * Checks what Tab, Enter and Esc do when the tree or an edit control in a page has the focus. A
 * step sets the focus and posts a key-down to that same window, and the host's next drain passes
 * it through the toolkit's message handling. The outcome is read from the id that Run returns and
 * from the log, which shows whether pages were validated or saved.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "EditorFixture.h"

// Tests that depend on the keyboard focus, which the one shared display gives to one window of
// all running programs: they run alone (see CMakeLists.txt).
namespace {

using dlgtest::EditorTest;
using dlgtest::ScriptedHost;
using Log = std::vector<std::string>;

TEST_F(EditorTest, TabLeavesTheTreeEnterInAPageActsAsOk) {
    Build();
    const int result = Run({
        [&](ScriptedHost&) {
            HWND tree = editor->GetTreeDialog()->GetTree()->GetHandle();
            SetFocus(tree);
            // Both keys wait in the queue together and Enter is handled first, so the next step
            // can check that it had no effect and that Tab still worked after it.
            PostMessageA(tree, WM_KEYDOWN, VK_RETURN, 0);
            PostMessageA(tree, WM_KEYDOWN, VK_TAB, 0);
        },
        [&](ScriptedHost&) {
            HWND focus = GetFocus();
            // The focus may rest on the page window or on a control inside it; both count as
            // having left the tree.
            EXPECT_TRUE(focus == recipients->GetHandle() || IsChild(recipients->GetHandle(), focus));
            EXPECT_TRUE(log.empty()) << "Enter in the tree does nothing";
            HWND edit = recipients->GetDlgItem(IDC_TEST_EDIT);
            SetFocus(edit);
            PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
        },
    });
    // The key posted by the last step is handled in the final drain, so IDOK arrives before the
    // host would close itself with -2.
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(log, (Log{"validate Recipients", "save Recipients"}));
}

TEST_F(EditorTest, EscInAPageCancelsTheEditor) {
    Build();
    const int result = Run({[&](ScriptedHost&) {
        HWND edit = recipients->GetDlgItem(IDC_TEST_EDIT);
        SetFocus(edit);
        PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    }});
    // IDCANCEL rather than -2 shows that the key itself closed the editor.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(log.empty());
}

TEST_F(EditorTest, EscInTheTreeCancelsTheEditorAsInAPage) {
    Build();
    const int result = Run({[&](ScriptedHost&) {
        HWND tree = editor->GetTreeDialog()->GetTree()->GetHandle();
        SetFocus(tree);
        PostMessageA(tree, WM_KEYDOWN, VK_ESCAPE, 0);
    }});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(log.empty()) << "nothing validated or saved";
}

}  // namespace
