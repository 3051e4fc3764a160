// The personal settings page: the sender record (name, address, phones, billing code, fax
// password), edited in place and written back to [Personal] with the fax password protected.
#pragma once
#include <string>

#include "KVClient/dialogs/UIDialog.h"
#include "KVClient/foundation/PersonalInfo.h"
#include "KVClient/res/ids_settings.h"

class UIEditor;

// What the page corrects before saving: an empty e-mail address becomes "FaxMaster", an empty
// billing code "<Default>". The page never refuses.
void CompletePersonalInfo(PersonalInfo& info);

class PersonalSettings : public UIDialog {
public:
    explicit PersonalSettings(UIEditor* editor, int resourceId = IDD_PERSONAL_SETTINGS);
    ~PersonalSettings() override;

    bool Validate(std::string& error) override;
    void Save() override;

    const PersonalInfo& Data() const { return data_; }

private:
    PersonalInfo data_{};
};
