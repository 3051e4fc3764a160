// The working window's Properties and About commands.
#include <string>

#include "KVClient/app/ModalRun.h"
#include "KVClient/app/PaneWnd.h"
#include "KVClient/app/settings/About.h"
#include "KVClient/app/settings/AboutGraphic.h"
#include "KVClient/app/settings/SettingsEditor.h"
#include "KVClient/dialogs/MyPropertySheet.h"
#include "KVClient/dialogs/UIEditor.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/res/resource.h"

namespace {
constexpr const char* kSettingsCaption = "Pellinor SMTP Client v7.2.2";
constexpr const char* kAboutTitleFallback = "About Pellinor";
constexpr size_t kAboutTitleMax = 253;
}  // namespace

// Also called by the start-up when the queue folder is missing; an editor already open is
// brought forward instead of a second one.
void PaneWnd::CmProperties() { OpenProperties(nullptr); }

// The delivery-failure notice owns the editor it opens: the notice cannot be used (nor ended) while
// its own handler runs the editor.
void PaneWnd::OpenProperties(OWL::TWindow* owner) {
    if (SettingsEditor) {
        BringToFront(SettingsEditor);
        return;
    }
    BuildSettingsEditor();
    {
        UIEditorDlg host(owner, SettingsEditor, IDD_UIEDITOR);
        host.SetCaption(kSettingsCaption);
        ModalRun run;
        host.Execute();
    }
    DeleteSettingsEditor();
}

LRESULT PaneWnd::EvSecretUnreadable(WPARAM secret, LPARAM) {
    static const UINT texts[] = {IDS_SECRET_UNREADABLE_FAX_PASSWORD, IDS_SECRET_UNREADABLE_AUTH_LOGON,
                                 IDS_SECRET_UNREADABLE_AUTH_PASSWORD, IDS_SECRET_UNREADABLE_RAS_LOGON_NAME,
                                 IDS_SECRET_UNREADABLE_RAS_LOGON_PASSWORD};
    if (secret >= sizeof texts / sizeof texts[0])
        return 0;
    const std::string text = LoadResString(texts[secret]);
    const std::string caption = LoadResString(IDS_PROGRAM_INFORMATION);
    ModalRun run;
    AppMessageBox(nullptr, text.c_str(), caption.c_str(), MB_ICONINFORMATION);
    return 0;
}

void PaneWnd::CmAbout() {
    std::string title = LoadResString(IDS_ABOUT_TITLE);
    if (title.empty())
        title = kAboutTitleFallback;
    title.resize(CharacterBoundary(title.c_str(), kAboutTitleMax));
    MyPropertySheet sheet(this, title.c_str(), 0, false, PSH_NOAPPLYNOW, 0);
    // Declared after the sheet, so they are deleted before it.
    About about(&sheet);
    AboutGraphic graphic(&sheet);
    ModalRun run;
    sheet.Execute();
}
