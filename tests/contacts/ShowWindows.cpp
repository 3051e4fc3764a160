// Opens one of the contacts windows and keeps it open, for a look at it (scripts/screenshot.sh):
//   contacts_show email | page | menu
#include <windows.h>

#include <cstring>

#include "KVClient/app/contacts/ContactPicks.h"
#include "KVClient/app/contacts/InputDialog.h"
#include "KVClient/foundation/MessageText.h"
#include "owl/Application.h"

namespace {

// Opens the contacts menu over the prompt once the prompt is up.
class MenuPrompt : public InputDialog {
public:
    using InputDialog::InputDialog;
    // The base class sets the dialog up first. The button's rectangle is in screen coordinates,
    // which SetCursorPos takes as they are.
    void SetupWindow() override {
        InputDialog::SetupWindow();
        RECT place{};
        ::GetWindowRect(GetDlgItem(kContactsButtonId), &place);
        SetCursorPos(place.right, place.bottom);
        // Half a second lets the modal loop start and the prompt be drawn before the menu covers
        // it.
        SetTimer(1, 500);
    }
    // The timer repeats until killed, so it is stopped on its first tick. The posted command has a
    // zero high word, which is BN_CLICKED, so it looks like a press of the button.
    LRESULT EvTimer(WPARAM, LPARAM) {
        KillTimer(1);
        PostMessage(WM_COMMAND, kContactsButtonId);
        return 0;
    }
    DECLARE_RESPONSE_TABLE(MenuPrompt);
};
DEFINE_RESPONSE_TABLE1(MenuPrompt, InputDialog)
    EV_MESSAGE(WM_TIMER, EvTimer),
END_RESPONSE_TABLE;

}  // namespace

int main(int argc, char** argv) {
    OWL::TApplication app;
    // Any word other than page or menu also shows the email prompt.
    const char* what = argc > 1 ? argv[1] : "email";
    if (strcmp(what, "page") == 0) {
        char prompt[256] = "";
        FormatResString(prompt, sizeof prompt, 8036, 2);
        const std::string caption = LoadResString(8037);
        InputDialog dialog(nullptr, caption.c_str(), prompt, InputDialog::kPagePromptTemplate);
        // The exit code is the dialog's result, so OK gives 1, not 0.
        return dialog.Execute();
    }
    const std::string caption = LoadResString(20065);
    const std::string prompt = LoadResString(20063);
    if (strcmp(what, "menu") == 0) {
        MenuPrompt dialog(nullptr, caption.c_str(), prompt.c_str(), InputDialog::kEmailTemplate);
        return dialog.Execute();
    }
    InputDialog dialog(nullptr, caption.c_str(), prompt.c_str(), InputDialog::kEmailTemplate);
    dialog.SetText("someone@example.com");
    return dialog.Execute();
}
