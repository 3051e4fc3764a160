/*
 * Puts fixed texts into an empty e-mail address and billing code, leaving filled ones alone.
 */
#include "KVClient/app/settings/PersonalSettings.h"

#include "KVClient/app/settings/SettingsFields.h"

void CompletePersonalInfo(PersonalInfo& info) {
    if (!info.Email[0])
        CopyCut(info.Email, "FaxMaster");
    if (!info.BillingCode[0])
        CopyCut(info.BillingCode, "<Default>");
}
