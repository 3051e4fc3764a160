#include "KVClient/app/settings/PersonalSettings.h"

#include "KVClient/app/settings/SettingsFields.h"

void CompletePersonalInfo(PersonalInfo& info) {
    if (!info.Email[0])
        CopyField(info.Email, "FaxMaster");
    if (!info.BillingCode[0])
        CopyField(info.BillingCode, "<Default>");
}
