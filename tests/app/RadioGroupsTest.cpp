// Every set of radio buttons of the real client's windows, clicked with the real mouse (X events)
// as a user does: what the buttons do with a click (an auto radio button clears the others of its
// group) happens only for real input, never for a command posted to the page.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "KVClient/res/ids_compose.h"
#include "KVClient/res/ids_settings.h"
#include "app/EditorWindow.h"
#include "cover/CoverFileBuilder.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"

using namespace clienttest;

namespace {

enum class Editor { Composer, Settings };

struct RadioSet {
    const char* name;
    Editor editor;
    int slot;  // the page's node in the editor's tree
    std::vector<int> buttons;
};

// Each set is clicked through every change from one option to another.
std::vector<int> ClickOrder(size_t options) {
    return options == 3 ? std::vector<int>{0, 1, 2, 0, 2, 1, 0} : std::vector<int>{0, 1, 0};
}

std::string States(const EditorWindow& editor, const std::vector<int>& buttons) {
    std::string states;
    for (int id : buttons)
        states += editor.Checked(id) ? '1' : '0';
    return states;
}

// Clicks each set of the open editor and checks that exactly the clicked button stays checked.
void ClickThrough(EditorWindow& editor, const RadioSet& set) {
    SCOPED_TRACE(set.name);
    ASSERT_TRUE(editor.ShowPage(set.slot, set.buttons[0]));
    for (int index : ClickOrder(set.buttons.size())) {
        HWND button = editor.Control(set.buttons[index]);
        ASSERT_NE(nullptr, button);
        ASSERT_TRUE(IsWindowEnabled(button)) << "option " << index;
        ASSERT_TRUE(testenv::ClickWindow(button));
        std::string wanted(set.buttons.size(), '0');
        wanted[index] = '1';
        WaitUntil([&] { return States(editor, set.buttons) == wanted; }, 5000);
        EXPECT_EQ(wanted, States(editor, set.buttons)) << "after a click on option " << index;
    }
}

TEST(RadioGroups, AClickOnAnyOptionLeavesExactlyThatOneChecked) {
    static const RadioSet sets[] = {
        {"cover page", Editor::Composer, 2, {IDC_NO_COVER, IDC_DEFAULT_COVER, IDC_SPECIFIC_COVER}},
        {"schedule", Editor::Composer, 3, {IDC_SEND_NOW, IDC_SEND_AT}},
        {"dial-up session", Editor::Settings, 3, {IDC_DUP_KEEP_ALIVE, IDC_DUP_TIMED_SESSION}},
        {"contacts manager", Editor::Settings, 6, {IDC_CON_USE_WAB, IDC_CON_USE_QEB}},
    };
    testenv::TempDir root;
    ClientWorld world(root.Path());
    world.WriteIni(world.pickup);
    // The specific cover page is offered when the cover folder holds one; the dial-up options
    // when dial-up is on.
    const std::string covers = root.File("covers") + "\\";
    CreateDirectoryA(covers.c_str(), nullptr);
    ASSERT_TRUE(testenv::WriteFileBytes(covers + "Generic.cpe", coverfile::Builder('4').Build()));
    world.Set("Directories", "CoverPages", covers);
    world.Set("RAS", "ConnectFirst", "Yes");

    ClientProcess client;
    ASSERT_TRUE(client.Start(world));
    ASSERT_NE(nullptr, client.WaitForPane());
    for (Editor kind : {Editor::Composer, Editor::Settings}) {
        client.Command(kind == Editor::Composer ? kNewFax : kProperties);
        EditorWindow editor;
        ASSERT_TRUE(editor.Find(client.Pid()));
        for (const RadioSet& set : sets)
            if (set.editor == kind)
                ClickThrough(editor, set);
        ASSERT_TRUE(editor.ClickLater(IDCANCEL));
        ASSERT_TRUE(WaitUntil([&] { return !editor.Open(); }));
    }
}

}  // namespace
