/*
 * Gives the wizard's pages help by template id, guarded access to the sheet's buttons, and helpers
 * that browse for a file and read an edit's text.
 */
#include "KVClient/app/broadcast/BroadcastPage.h"

#include <vector>

#include "KVClient/dialogs/AppLink.h"
#include "owl/FileDialog.h"

BroadcastPage::BroadcastPage(OWL::TPropertySheet* sheet, int templateId)
    : OWL::TPropertyPage(sheet, templateId), templateId_(templateId) {}

void BroadcastPage::Help(PSHNOTIFY&) { AppShowHelp(templateId_); }

void BroadcastPage::SetButtons(DWORD buttons) {
    if (OWL::TPropertySheet* sheet = GetSheet())
        sheet->SetWizButtons(buttons);
}

bool BrowseFileIntoEdit(OWL::TEdit& edit, int& filterIndex, const std::string& filters, const char* initialDirectory,
                        DWORD flags) {
    OWL::TOpenSaveData data;
    data.Flags = flags;
    data.Filter = filters;
    data.FilterIndex = filterIndex;
    data.InitialDir = initialDirectory ? initialDirectory : "";
    data.FileName.clear();
    OWL::TFileOpenDialog dialog(edit.GetParentObject(), data);
    if (dialog.Execute() != IDOK)
        return false;
    // The caller's filter index and the edit change only after IDOK, so a cancelled dialog leaves
    // both as they were.
    filterIndex = data.FilterIndex;
    edit.SetText(data.FileName.c_str());
    return true;
}

std::string FilterList(std::initializer_list<std::pair<const char*, const char*>> filters) {
    std::string list;
    for (const auto& [description, pattern] : filters) {
        list += description;
        list += '\0';
        list += pattern;
        list += '\0';
    }
    // The pair ("Text", "*.txt") becomes Text, NUL, *.txt, NUL, and this further NUL is the empty
    // string that ends the list.
    list += '\0';
    return list;
}

std::string EditText(const OWL::TEdit& edit, size_t size) {
    // size counts the terminator and must be at least 1.
    std::vector<char> buffer(size, '\0');
    edit.GetText(buffer.data(), static_cast<int>(size));
    return buffer.data();
}
