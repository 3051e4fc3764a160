// What every page of the broadcast wizard shares: help on its own template id, and browsing for
// a file into an edit.
#pragma once
#include <windows.h>

#include <commdlg.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "owl/Controls.h"
#include "owl/PropertySheet.h"

class BroadcastPage : public OWL::TPropertyPage {
public:
    BroadcastPage(OWL::TPropertySheet* sheet, int templateId);

    // Help shows the topic of the page's template id.
    void Help(PSHNOTIFY& info) override;

protected:
    // The sheet's wizard buttons (PSWIZB_*).
    void SetButtons(DWORD buttons);
    int TemplateId() const { return templateId_; }

private:
    int templateId_;
};

// The file-open dialog with an empty file name, the filter list (description and pattern pairs,
// each NUL-ended, the list ended by an empty string), the filter index and initial directory;
// when the user confirms, the chosen filter index is stored back and the path put into the edit
// (which raises its change notification). True when a file was chosen.
bool BrowseFileIntoEdit(OWL::TEdit& edit, int& filterIndex, const std::string& filters, const char* initialDirectory,
                        DWORD flags);

// A filter list for BrowseFileIntoEdit from (description, pattern) pairs.
std::string FilterList(std::initializer_list<std::pair<const char*, const char*>> filters);

// The flags the wizard browses with.
constexpr DWORD kWizardBrowseFlags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_EXPLORER;

// Reads an edit's text into a buffer of size bytes (never half a double-byte character).
std::string EditText(const OWL::TEdit& edit, size_t size);
