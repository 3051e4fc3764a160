// The settings editor in process over the settings tests' world: built over the store, run by a
// scripted host (each step once every waiting message has been handled), its pages reached by
// slot and driven with standard messages.
#pragma once
#include <windows.h>

#include <utility>
#include <vector>

#include "KVClient/app/settings/SettingsEditor.h"
#include "KVClient/dialogs/UIDialog.h"
#include "dialogs/DialogTestSupport.h"
#include "settings/SettingsWorld.h"

class SettingsEditorWorld : public SettingsWorld {
protected:
    // Slots of the settings editor.
    enum Slot { kHeader = 0, kPersonal = 1, kServer = 2, kDialUp = 3, kClient = 4, kScanner = 5, kContacts = 6 };

    // Runs the editor through the steps; its result (IDOK, IDCANCEL), leftOpen when the steps
    // ended with the editor still open.
    int Run(std::vector<dlgtest::ScriptedHost::Step> steps) {
        Store();
        BuildSettingsEditor();
        int result = 0;
        {
            dlgtest::ScriptedHost host(SettingsEditor, std::move(steps));
            result = host.Execute();
            leftOpen = host.leftOpen;
        }
        DeleteSettingsEditor();
        return result;
    }
    // The page of the slot, null while it was never shown.
    static HWND PageWindow(int slot) {
        UIDialog* page = SettingsEditor->Pages()[slot].page;
        return page ? page->GetHandle() : nullptr;
    }
    static void Show(int slot) { dlgtest::ClickNode(*SettingsEditor, slot); }
    static void Type(int slot, int control, const char* text) { SetDlgItemTextA(PageWindow(slot), control, text); }
    static void Click(int slot, int control) { SendDlgItemMessageA(PageWindow(slot), control, BM_CLICK, 0, 0); }
    static bool Checked(int slot, int control) { return IsDlgButtonChecked(PageWindow(slot), control) == BST_CHECKED; }
    static bool Enabled(int slot, int control) { return IsWindowEnabled(GetDlgItem(PageWindow(slot), control)); }

    dlgtest::RecordingLink link;
    dlgtest::MessageBoxCatcher boxes;
    bool leftOpen = false;
};
