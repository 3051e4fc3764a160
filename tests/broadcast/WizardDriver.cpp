/*
 * Drives a property sheet in another process by window messages. Find recognises the sheet by a
 * control on its current page and must succeed before the other calls, which go to that sheet or
 * to whichever page is current at that moment. WizardRun adds the client around it: it copies the
 * doubles, writes the settings, starts the program and opens the wizard.
 */
#include "WizardDriver.h"


namespace wizardtest {

namespace {
LRESULT Send(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    // Stays 0 when the call times out, so callers see a null page or an unchecked box, not an
    // error.
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(window, message, wp, lp, SMTO_NORMAL, 120000, &answer);
    return static_cast<LRESULT>(answer);
}
}  // namespace

bool WizardDriver::Find(DWORD pid, DWORD waitMs) {
    return clienttest::WaitUntil(
        [&] {
            for (const auto& [window, caption] : clienttest::DialogsOf(pid)) {
                HWND page = reinterpret_cast<HWND>(Send(window, PSM_GETCURRENTPAGEHWND, 0, 0));
                if (page && GetDlgItem(page, kPath)) {
                    sheet_ = window;
                    return true;
                }
            }
            return false;
        },
        waitMs);
}

HWND WizardDriver::Page() const { return reinterpret_cast<HWND>(Send(sheet_, PSM_GETCURRENTPAGEHWND, 0, 0)); }

HWND WizardDriver::WaitForPageWith(int controlId, DWORD waitMs) const {
    HWND found = nullptr;
    clienttest::WaitUntil(
        [&] {
            HWND page = Page();
            // Set anew on each poll, so a timeout returns null and not an earlier page.
            found = page && GetDlgItem(page, controlId) ? page : nullptr;
            return found != nullptr;
        },
        waitMs);
    return found;
}

void WizardDriver::SetText(int controlId, const std::string& text) const {
    Send(GetDlgItem(Page(), controlId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string WizardDriver::Text(int controlId) const {
    char text[8192] = "";
    GetDlgItemTextA(Page(), controlId, text, sizeof text);
    return text;
}

void WizardDriver::SetCheck(int controlId, bool on) const {
    HWND box = GetDlgItem(Page(), controlId);
    const bool checked = Send(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    // A click toggles the box and notifies the page as a user's click would, so it is sent just
    // when the state differs.
    if (checked != on)
        Send(box, BM_CLICK, 0, 0);
}

void WizardDriver::Select(int listId, int index) const {
    Send(GetDlgItem(Page(), listId), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void WizardDriver::Command(int id) const { Send(Page(), WM_COMMAND, static_cast<WPARAM>(id), 0); }

void WizardDriver::Press(int button) const { Send(sheet_, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0); }

WizardRun::WizardRun(const std::vector<std::string>& doubles, const std::vector<std::string>& environment,
                     const std::string& iniExtra)
    : world(root.Path()) {
    for (const std::string& name : doubles) {
        const std::string built = testenv::BinaryDir() + "\\tests\\fakes\\" + name;
        CopyFileA(built.c_str(), (world.program + name).c_str(), FALSE);
    }
    // The settings must be complete before the client starts. The extra text is appended, so it
    // should open its own section.
    world.WriteIni(world.pickup);
    if (!iniExtra.empty())
        testenv::WriteFileBytes(world.Ini(), testenv::ReadFileBytes(world.Ini()) + iniExtra);
    started = client.Start(world.exe, world.appdata, "", environment) && client.WaitForPane();
    if (started) {
        client.Command(kBroadcastWizard);
        started = wizard.Find(client.Pid());
    }
}

// The cancel is posted, so a busy sheet cannot hold up the destructor.
WizardRun::~WizardRun() {
    if (wizard.Sheet())
        PostMessageA(wizard.Sheet(), PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    client.Stop();
}

}  // namespace wizardtest
