#include "KVClient/app/settings/SettingsEditor.h"

#include <string>

#include "KVClient/app/settings/ClientSettings.h"
#include "KVClient/app/settings/PersonalSettings.h"
#include "KVClient/app/settings/RasSettings.h"
#include "KVClient/app/settings/ScannerSettings.h"
#include "KVClient/app/settings/ServerSettings.h"
#include "KVClient/dialogs/UIEditor.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/res/resource.h"

UIEditor* SettingsEditor = nullptr;

namespace {

// Every top-level node of the editor gets its children expanded, as in the composer.
constexpr int kEditorOptions = 1;

void AddSettingsPage(UIEditor* editor, UIDialog* page, unsigned titleId) {
    // The title is copied out of the string loader's shared buffer before anything else loads.
    const std::string title = LoadResString(titleId);
    editor->AddPage(page, title.c_str(), false);
}

}  // namespace

void BuildSettingsEditor() {
    const std::string name = LoadResString(IDS_SETTINGS_EDITOR_NAME);
    auto* editor = new UIEditor(name.c_str(), kEditorOptions);
    SettingsEditor = editor;
    AddSettingsPage(editor, nullptr, IDS_SETTINGS_HEADER);
    AddSettingsPage(editor, new PersonalSettings(editor), IDS_SETTINGS_PERSONAL);
    AddSettingsPage(editor, new ServerSettings(editor), IDS_SETTINGS_SERVER);
    AddSettingsPage(editor, new RasSettings(editor), IDS_SETTINGS_DIALUP);
    AddSettingsPage(editor, new ClientSettings(editor), IDS_SETTINGS_CLIENT);
    AddSettingsPage(editor, new ScannerSettings(editor), IDS_SETTINGS_SCANNER);
}

void DeleteSettingsEditor() {
    delete SettingsEditor;
    SettingsEditor = nullptr;
}
