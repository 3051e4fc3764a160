// A child mode for looking at the page framework's drawing (scripts/screenshot.sh): an editor with
// a page and its buttons, and a form whose calendar popup is open, kept on screen for a while.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "KVClient/dialogs/CalendarEdit.h"
#include "KVClient/res/resource.h"
#include "owl/Dialog.h"
#include "support/ChildMode.h"
#include "test_ids.h"

namespace {

// Handles messages for the given time.
void Show(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        dlgtest::Drain();
        Sleep(20);
    }
}

}  // namespace

// TOLVANE_SHOW_SECONDS (default 20): how long the windows stay.
TESTENV_CHILD(ShowPageAndCalendar) {
    const char* seconds = std::getenv("TOLVANE_SHOW_SECONDS");
    const DWORD showMs = (seconds ? std::atoi(seconds) : 20) * 1000u;
    dlgtest::RecordingLink link;
    std::vector<std::string> log;
    auto* editor = new UIEditor("Page framework", 1);
    editor->AddPage(nullptr, "+Compose", false);
    editor->AddPage(new dlgtest::TestPage(editor, "Schedule", log, IDD_TEST_PAGE_B, IDS_PAGE_SEND_FAX), "Schedule",
                    false);
    auto* form = new OWL::TDialog(nullptr, IDD_TEST_FORM);
    auto* date = new TCalendarEdit(form, IDC_TEST_DATE, 30);
    dlgtest::ScriptedHost host(editor, {[&](dlgtest::ScriptedHost&) {
                                   form->Create();
                                   SetWindowPos(form->GetHandle(), HWND_TOP, 720, 40, 0, 0, SWP_NOSIZE);
                                   SetForegroundWindow(form->GetHandle());
                                   date->SetFocus();
                                   date->SetText("03/05/2024");
                                   date->Popup();
                                   Show(showMs);
                               }});
    host.Execute();
    delete form;
    delete editor;
    return 0;
}
