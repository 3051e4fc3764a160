/*
 * Runs the editor through scripted sessions and checks page selection, validation, saving, layout,
 * settings, help and file drops. A step usually posts a command and the following step reads its
 * effect, because the host drains the queue in between. The log gives the order of validate and
 * save calls, the shown and hidden counters reveal repeated page switches, and the recorded boxes
 * hold what the user would have read. A result of -2 means that no command closed the editor.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <memory>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "KVClient/dialogs/PageMessages.h"
#include "KVClient/dialogs/UITree.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/res/resource.h"
#include "support/TestEnv.h"
#include "test_ids.h"

namespace {

using dlgtest::ScriptedHost;
using dlgtest::TestPage;
using dlgtest::EditorTest;
using Log = std::vector<std::string>;

TEST_F(EditorTest, PagesAreSelectedThroughTheTreeAndUmSelectPage) {
    Build();
    // The rows run in order in one session, so a refused index is recognised by the page of the
    // row before staying: Cover remains after -1, 6 and the huge value. Cut to 32 bits,
    // 0x100000001 would become 1 and wrongly select Recipients. A header passes the selection on
    // to the page after it, 3 to slot 4 and 0 to slot 1.
    static const struct {
        const char* how;
        int node;           // >= 0: click this tree node
        WPARAM posted;      // else: post UM_SELECT_PAGE with this index
        const char* shown;  // the current page afterwards
    } cases[] = {
        {"click a page node", 4, 0, "Schedule"},
        {"post an index", -1, 2, "Cover"},
        {"post a negative index", -1, static_cast<WPARAM>(-1), "Cover"},
        {"post past the used slots", -1, 6, "Cover"},
        {"post a huge index", -1, 0x100000001ull, "Cover"},
        {"post a header's index", -1, 3, "Schedule"},
        {"click the first header", 0, 0, "Recipients"},
    };
    std::vector<ScriptedHost::Step> steps;
    steps.push_back([&](ScriptedHost&) {
        EXPECT_EQ(editor->GetCurrentPage(), recipients) << "starts on the first page after the header";
        EXPECT_EQ(CaretData(*editor), 1);
        EXPECT_TRUE(editor->Pages()[1].visited);
        EXPECT_FALSE(cover->GetHandle()) << "pages are made when first shown";
    });
    for (const auto& c : cases) {
        // The step runs after this loop has ended; capturing c by reference still works because it
        // refers to an element of the static table.
        steps.push_back([&](ScriptedHost&) {
            if (c.node >= 0)
                dlgtest::ClickNode(*editor, c.node);
            else
                Post(*editor, UM_SELECT_PAGE, c.posted);
        });
        // A separate step, since the posted selection is handled in the drain between the two.
        steps.push_back([&](ScriptedHost&) {
            SCOPED_TRACE(c.how);
            auto* page = static_cast<TestPage*>(editor->GetCurrentPage());
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->name, c.shown);
            EXPECT_TRUE(page->IsWindowVisible());
        });
    }
    steps.push_back([&](ScriptedHost&) {
        EXPECT_FALSE(options->GetHandle());
        EXPECT_FALSE(editor->Pages()[5].visited);
        // Schedule is shown by the click on node 4 and again by index 3, and hidden by index 2 and
        // by the click on the first header.
        EXPECT_GE(schedule->shown, 2);
        EXPECT_GE(schedule->hidden, 2);
        EXPECT_FALSE(cover->IsWindowVisible());
        Post(*editor, WM_COMMAND, CM_EDITOR_CANCEL);
    });
    EXPECT_EQ(Run(steps), IDCANCEL);
    EXPECT_FALSE(leftOpen);
    EXPECT_TRUE(log.empty()) << "Cancel validates and saves nothing";
}

TEST_F(EditorTest, OkValidatesVisitedPagesAndStopsAtTheFirstInvalidOne) {
    Build();
    cover->valid = false;
    cover->errorText = "Choose a cover page.";
    // The pages are visited in the order 1, 4, 2, 1 but validated in slot order. The first OK
    // therefore stops at Cover in slot 2, before Schedule is asked and before anything is saved.
    const int result = Run({
        [&](ScriptedHost&) { Post(*editor, UM_SELECT_PAGE, 4); },
        [&](ScriptedHost&) { Post(*editor, UM_SELECT_PAGE, 2); },
        [&](ScriptedHost&) { Post(*editor, UM_SELECT_PAGE, 1); },
        [&](ScriptedHost&) { Post(*editor, WM_COMMAND, CM_EDITOR_OK); },
        [&](ScriptedHost&) {
            EXPECT_EQ(log, (Log{"validate Recipients", "validate Cover"}));
            EXPECT_EQ(editor->GetCurrentPage(), cover) << "the failing page is shown";
            ASSERT_EQ(dlgtest::MessageBoxCatcher::Boxes().size(), 1u);
            EXPECT_EQ(dlgtest::MessageBoxCatcher::Boxes()[0].text, "Choose a cover page.");
            EXPECT_EQ(dlgtest::MessageBoxCatcher::Boxes()[0].caption, std::string(LoadResString(IDS_PROGRAM_INFORMATION)));
            // Emptied so that the check after Run sees just the calls of the second OK.
            log.clear();
            cover->valid = true;
            Post(*editor, WM_COMMAND, CM_EDITOR_OK);
        },
    });
    EXPECT_EQ(result, IDOK);
    // Saving starts after the last validation has passed, so a refusal cannot leave some pages
    // saved and others not.
    EXPECT_EQ(log, (Log{"validate Recipients", "validate Cover", "validate Schedule", "save Recipients",
                        "save Cover", "save Schedule"}))
        << "a later OK starts from the first slot again; Options was never shown";
}

// Whoever chooses the page (UM_SELECT_PAGE, a header's node, a refusal), the tree's caret goes to
// its node, and the tree's own change notice shows no page a second time. (Where a refusal leaves
// the keyboard is read in the real client, which runs alone: beside other tests' windows this
// thread may not be the active one.)
TEST_F(EditorTest, TheCaretFollowsEveryPageShownAndTheTreeSelectsNoPageTwice) {
    Build();
    // Leaving an invalid page is allowed: the steps go from Schedule to Recipients twice, yet the
    // final log holds just the validations made by OK.
    schedule->valid = false;
    schedule->errorText = "Choose a date.";
    Run({
        [&](ScriptedHost&) {
            EXPECT_EQ(CaretData(*editor), 1);
            EXPECT_EQ(recipients->shown, 1) << "shown once at set-up";
            Post(*editor, UM_SELECT_PAGE, 4);
        },
        [&](ScriptedHost&) {
            EXPECT_EQ(CaretData(*editor), 4);
            EXPECT_EQ(schedule->shown, 1);
            Post(*editor, UM_SELECT_PAGE, 1);
        },
        [&](ScriptedHost&) {
            EXPECT_EQ(CaretData(*editor), 1);
            // Moving the caret makes the tree send its change notice; if that showed the page
            // again, the count here would be 3 or more.
            EXPECT_EQ(recipients->shown, 2);
            dlgtest::ClickNode(*editor, 3);  // the "Extras" header
        },
        [&](ScriptedHost&) {
            EXPECT_EQ(editor->GetCurrentPage(), schedule);
            EXPECT_EQ(CaretData(*editor), 4) << "the caret leaves the header for the page shown";
            EXPECT_EQ(schedule->shown, 2);
            Post(*editor, UM_SELECT_PAGE, 1);
        },
        [&](ScriptedHost&) { Post(*editor, WM_COMMAND, CM_EDITOR_OK); },
        [&](ScriptedHost&) {
            EXPECT_EQ(editor->GetCurrentPage(), schedule);
            EXPECT_EQ(CaretData(*editor), 4);
            // The third showing comes from the refusal, after the posted index and the click on
            // the header.
            EXPECT_EQ(schedule->shown, 3);
            ASSERT_EQ(dlgtest::MessageBoxCatcher::Boxes().size(), 1u);
            EXPECT_EQ(dlgtest::MessageBoxCatcher::Boxes()[0].text, "Choose a date.");
        },
    });
    EXPECT_EQ(log, (Log{"validate Recipients", "validate Schedule"}));
}

// A Japanese validation message longer than 255 bytes is shown cut between characters.
TEST_F(EditorTest, ALongJapaneseValidationMessageIsCutAtACharacter) {
    // One character of two bytes, the second of which is 0x5C, the ASCII code of a backslash, so
    // the text cannot be cut correctly by looking at single bytes.
    const std::string kanji = "\x97\x5c";
    static const struct {
        size_t leadingBytes;
        // With one leading byte, 1 + 127 * 2 = 255 ends exactly between characters. With none,
        // byte 255 would be the first half of the 128th character, so the text ends at 127 * 2 =
        // 254.
        size_t shownBytes;
    } cases[] = {{1, 255}, {0, 254}};  // 255 bytes cut between characters, or inside one
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leadingBytes);
        Build();
        std::string error(c.leadingBytes, 'e');
        // Ends at 301 bytes with the leading byte and at 300 without it, both beyond the limit of
        // 255.
        while (error.size() < 300)
            error += kanji;
        cover->valid = false;
        cover->errorText = error;
        Run({
            [&](ScriptedHost&) { Post(*editor, UM_SELECT_PAGE, 2); },
            [&](ScriptedHost&) { Post(*editor, WM_COMMAND, CM_EDITOR_OK); },
            [&](ScriptedHost&) {
                ASSERT_EQ(dlgtest::MessageBoxCatcher::Boxes().size(), 1u);
                EXPECT_EQ(dlgtest::MessageBoxCatcher::Boxes()[0].text, error.substr(0, c.shownBytes));
            },
        });
        // The catcher and the log live for the whole test, so both are emptied by hand; otherwise
        // the next turn would count this turn's box as well.
        dlgtest::MessageBoxCatcher::Boxes().clear();
        log.clear();
        delete editor;
        // Build sets the pointer again in the next turn; after the last one, null keeps TearDown
        // from deleting the editor twice.
        editor = nullptr;
    }
}

// The page's buttons draw in the page's own font, not in a font of 8 pixels.
TEST_F(EditorTest, ThePageButtonsUseThePagesFont) {
    Build();
    Run({
        [&](ScriptedHost&) {
            auto* page = editor->GetCurrentPage();
            ASSERT_NE(page, nullptr);
            const LRESULT pageFont = SendMessageA(page->GetHandle(), WM_GETFONT, 0, 0);
            // WM_GETFONT returns 0 for a window without a font of its own. If the page did so,
            // buttons without a font would match it and the check would prove nothing.
            ASSERT_NE(pageFont, 0);
            for (int id : {IDOK, IDCANCEL, 9})
                EXPECT_EQ(SendMessageA(GetDlgItem(page->GetHandle(), id), WM_GETFONT, 0, 0), pageFont) << id;
        },
    });
}

TEST_F(EditorTest, APageWithoutErrorTextShowsItsOwnMessage) {
    Build();
    // errorText stays empty, which tells the editor to raise no box of its own; it still switches
    // to the refusing page.
    schedule->valid = false;
    // The refused OK leaves the editor open, so the host closes it with -2.
    EXPECT_EQ(Run({
                  [&](ScriptedHost&) { Post(*editor, UM_SELECT_PAGE, 4); },
                  [&](ScriptedHost&) { Post(*editor, UM_SELECT_PAGE, 1); },
                  [&](ScriptedHost&) { Post(*editor, WM_COMMAND, CM_EDITOR_OK); },
                  [&](ScriptedHost&) {
                      EXPECT_EQ(editor->GetCurrentPage(), schedule);
                      EXPECT_TRUE(dlgtest::MessageBoxCatcher::Boxes().empty());
                  },
              }),
              -2);
    EXPECT_EQ(log, (Log{"validate Recipients", "validate Schedule"}));
}

TEST_F(EditorTest, APreCreatedPageIsValidatedAndSavedWithoutBeingShown) {
    // Options is the one page created ahead. Cover and Schedule, neither created nor shown, are
    // missing from the log below.
    Build(true);
    EXPECT_EQ(Run({
                  [&](ScriptedHost&) {
                      ASSERT_TRUE(options->GetHandle()) << "made at set-up";
                      EXPECT_FALSE(options->IsWindowVisible());
                      EXPECT_EQ(editor->GetCurrentPage(), recipients);
                      Post(*editor, WM_COMMAND, CM_EDITOR_OK);
                  },
              }),
              IDOK);
    EXPECT_EQ(log, (Log{"validate Recipients", "validate Options", "save Recipients", "save Options"}));
}

TEST_F(EditorTest, CancelDuringValidationIsNotFollowedByASaveAndOkDoesNotRunTwice) {
    Build();
    // Stands in for input that arrives while Validate is still on the stack. The nested OK must be
    // ignored, or Validate would call this again and recurse. The nested Cancel must win, although
    // Validate then returns true.
    recipients->duringValidate = [&] {
        // The page's own message box would run a nested loop: the user presses OK and Cancel.
        Post(*editor, WM_COMMAND, CM_EDITOR_OK);
        Post(*editor, WM_COMMAND, CM_EDITOR_CANCEL);
        dlgtest::Drain();
    };
    EXPECT_EQ(Run({[&](ScriptedHost&) { Post(*editor, WM_COMMAND, CM_EDITOR_OK); }}), IDCANCEL);
    // A single entry shows both results: the second OK started no new round, and no save followed
    // the cancelled one.
    EXPECT_EQ(log, (Log{"validate Recipients"}));
}

TEST_F(EditorTest, PendingEditorPageChoosesTheFirstPageOnce) {
    // Set before Build, which uses it up. The lower-case name finds the page called "Schedule", so
    // case does not matter.
    PendingEditorPage = "schedule";
    Build(false, 1);
    EXPECT_TRUE(PendingEditorPage.empty());
    Run({[&](ScriptedHost&) {
        EXPECT_EQ(editor->GetCurrentPage(), schedule);
        EXPECT_EQ(CaretData(*editor), 4);
        // The help topic of the editor is the resource id of the page it shows.
        EXPECT_EQ(editor->GetHelpTopic(), IDD_TEST_PAGE_B);
    }});
    // The second editor is built with the pending name already used up, so it opens on the first
    // page again.
    delete editor;
    editor = nullptr;
    log.clear();
    Build(false, 0);
    Run({[&](ScriptedHost&) {
        EXPECT_EQ(editor->GetCurrentPage(), recipients);
        // Without option bit 0 only the first top-level node opens: Schedule's node is hidden.
        UITree* tree = editor->GetTreeDialog()->GetTree();
        EXPECT_NE(tree->FindNode(2), nullptr);
        EXPECT_EQ(tree->FindNode(4), nullptr);
        EXPECT_NE(tree->FindNode(3), nullptr);
        EXPECT_EQ(tree->FindNode(-1), nullptr);
    }});
    // A header can be found by name as well. The search ignores case and a leading "+", so both
    // spellings give slot 3, and an unknown name gives -1.
    EXPECT_EQ(editor->FindPage("EXTRAS"), 3);
    EXPECT_EQ(editor->FindPage("+extras"), 3);
    EXPECT_EQ(editor->FindPage("nothing"), -1);
}

TEST_F(EditorTest, SplitterPercentSetsTheTreeShare) {
    testenv::TempDir dir;
    const std::string ini = dir.File("Tolvane.ini");
    static const struct {
        const char* percent;  // null: no settings store registered; "": the key missing
        // The tree gets 0.35 of the width both without a store and with a store that lacks the
        // key.
        float share;
    } cases[] = {{nullptr, 0.35f}, {"50", 0.5f}, {"", 0.35f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent ? c.percent : "no store");
        std::unique_ptr<SettingsStore> store;
        if (c.percent) {
            store = std::make_unique<SettingsStore>(ini.c_str());
            // A null value deletes the key. This is needed because the turns share one ini file,
            // where the "50" of the turn before would otherwise still be found.
            WritePrivateProfileStringA("WindowPositions", "SplitterPercent", *c.percent ? c.percent : nullptr,
                                       ini.c_str());
            SettingsStore::SetInstance(store.get());
        }
        // Removes the editor of the turn before, since Build would overwrite the pointer; in the
        // first turn it is null.
        delete editor;
        Build();
        // The store is destroyed at the end of this turn, so it is unregistered first. The share
        // checked next was therefore read during Build.
        SettingsStore::SetInstance(nullptr);
        EXPECT_FLOAT_EQ(editor->GetTreeShare(), c.share);
        Run({[&](ScriptedHost&) {
            const RECT all = editor->GetClientRect();
            const RECT tree = editor->GetTreeDialog()->GetWindowRect();
            // The cast drops the fraction: a client width of 333 at 0.5 gives 166.5 and so a tree
            // 166 wide.
            EXPECT_EQ(tree.right - tree.left, static_cast<int>((all.right - all.left) * c.share));
        }});
    }
}

TEST_F(EditorTest, HelpAndDroppedFilesGoToTheApplication) {
    Build();
    Run({[&](ScriptedHost& host) {
        // BM_CLICK is sent, not posted, so the help request has reached the link by the next line.
        // Its topic is the resource id of the current page.
        SendMessageA(recipients->GetDlgItem(9), BM_CLICK, 0, 0);
        EXPECT_EQ(link.helpTopics, (std::vector<int>{IDD_TEST_PAGE_A}));

        // A drop of one file, as the shell hands it over.
        const char file[] = "C:\\fax.tif\0";
        // The shell's layout is a DROPFILES header followed by names that each end in a null, with
        // one more null closing the list. The explicit \0 and the literal's own supply both.
        // Zeroed memory leaves fWide at 0, which marks the names as ANSI.
        HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + sizeof file + 1);
        auto* files = static_cast<DROPFILES*>(GlobalLock(drop));
        // pFiles is the offset of the name list from the start of the block, not a pointer.
        files->pFiles = sizeof(DROPFILES);
        memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), file, sizeof file);
        GlobalUnlock(drop);
        link.takeDrops = true;  // the page takes it over
        // The drop is sent to the host, but the link must receive it together with the current
        // page.
        host.SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        ASSERT_EQ(link.drops.size(), 1u);
        EXPECT_EQ(link.drops[0].first, recipients);
        char name[MAX_PATH] = {};
        DragQueryFileA(link.drops[0].second, 0, name, sizeof name);
        EXPECT_STREQ(name, "C:\\fax.tif");
        // Since the link reported the drop as taken, the editor leaves the handle alone and the
        // taker has to release it.
        DragFinish(static_cast<HDROP>(drop));

        // A drop that no page takes is released.
        drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + sizeof file + 1);
        // The refused drop is still offered to the link once, which makes the count 2, and
        // releasing it then falls to the editor. The block can stay zeroed because no name is read
        // from it.
        link.takeDrops = false;
        host.SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        EXPECT_EQ(link.drops.size(), 2u);
        // GlobalSize gives 0 for a handle that is no longer valid; this block was allocated with a
        // size above zero.
        EXPECT_EQ(GlobalSize(drop), 0u) << "freed by DragFinish";
    }});
}

TEST_F(EditorTest, TreeNodesCarryTheirSlotIndex) {
    editor = new UIEditor("Slots", 0);
    // A "+" name with a page makes a header that has its own page, unlike the null headers that
    // Build adds.
    editor->AddPage(recipients = new TestPage(editor, "Recipients", log), "+Recipients", false);
    // The empty name still takes slot 1, so Schedule's node carries 2 although it is the second
    // node. Numbering the nodes instead of the slots would select the wrong page.
    editor->AddPage(cover = new TestPage(editor, "Cover", log), "", false);  // no node
    editor->AddPage(schedule = new TestPage(editor, "Schedule", log), "Schedule", false);
    Run({
        [&](ScriptedHost&) {
            EXPECT_EQ(editor->GetTreeDialog()->GetTree()->GetCount(), 2);
            dlgtest::ClickNode(*editor, 2);
        },
        [&](ScriptedHost&) {
            EXPECT_EQ(editor->GetCurrentPage(), schedule);
            EXPECT_EQ(dlgtest::ClickNode(*editor, 1), false) << "the nameless slot has no node";
        },
    });
}

TEST_F(EditorTest, PageButtonsSitInTheCornerAndFollowIt) {
    Build();
    Run({
        [&](ScriptedHost&) { Post(*editor, UM_SELECT_PAGE, 4); },
        [&](ScriptedHost&) {
            for (TestPage* page : {recipients, schedule}) {
                SCOPED_TRACE(page->name);
                const RECT client = page->GetClientRect();
                const int okWidth = page == schedule ? 90 : 65;
                EXPECT_EQ(page->GetOkWidth(), okWidth);
                static const struct {
                    // left is counted from the right edge of the client area, and a width of 0
                    // stands for the page's own OK width. OK ends 150 before the edge, so it
                    // starts at right - 215 when 65 wide and at right - 240 when 90 wide. The
                    // other two begin at fixed offsets, whatever the OK width.
                    int id, left, width;
                } buttons[] = {{IDOK, -150, 0}, {IDCANCEL, -145, 65}, {9, -75, 65}};
                for (const auto& b : buttons) {
                    SCOPED_TRACE(b.id);
                    const RECT r = dlgtest::PlaceOf(page->GetDlgItem(b.id));
                    const int width = b.width ? b.width : okWidth;
                    EXPECT_EQ(r.left, client.right + b.left - (b.width ? 0 : okWidth));
                    EXPECT_EQ(r.right - r.left, width);
                    EXPECT_EQ(r.top, client.bottom - 32);
                    EXPECT_EQ(r.bottom - r.top, 24);
                }
            }
            char caption[32] = {};
            GetWindowTextA(schedule->GetDlgItem(IDOK), caption, sizeof caption);
            EXPECT_STREQ(caption, LoadResString(IDS_PAGE_SEND_FAX));
            GetWindowTextA(recipients->GetDlgItem(IDOK), caption, sizeof caption);
            EXPECT_STREQ(caption, "OK");

            // Grow the page by 40 x 20, minimise and restore it: the buttons move once.
            const RECT before = dlgtest::PlaceOf(schedule->GetDlgItem(9));
            // MoveWindow takes a child's position in its parent's client coordinates, which is
            // what PlaceOf returns.
            const RECT page = dlgtest::PlaceOf(schedule->GetHandle());
            schedule->MoveWindow(page.left, page.top, page.right - page.left + 40, page.bottom - page.top + 20);
            const RECT client = schedule->GetClientRect();
            // Minimising reports a size of 0 x 0. If the page took that for a real resize, the
            // buttons would be shifted here and again on restoring, and the difference below would
            // no longer be 40 x 20.
            schedule->SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
            schedule->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
            for (int id : {IDOK, IDCANCEL, 9}) {
                SCOPED_TRACE(id);
                const RECT r = dlgtest::PlaceOf(schedule->GetDlgItem(id));
                EXPECT_EQ(r.bottom - r.top, 24);
                EXPECT_EQ(r.top, client.bottom - 32);
            }
            const RECT after = dlgtest::PlaceOf(schedule->GetDlgItem(9));
            // Control 9 follows the bottom right corner by exactly the growth of the page and
            // keeps its width of 65.
            EXPECT_EQ(after.left - before.left, 40);
            EXPECT_EQ(after.top - before.top, 20);
            EXPECT_EQ(after.right - after.left, 65);
        },
    });
}

}  // namespace
