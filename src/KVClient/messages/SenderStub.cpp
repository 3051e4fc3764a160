// Temporary until the sender record lands; removed then.
#include <windows.h>

#include "KVClient/messages/SubmissionCommon.h"
#include "KVClient/messages/SubmissionSettings.h"

SenderSnapshot LoadSender() {
    SettingsStore& store = SubmissionSettings();
    // Each read is cut to fit its buffer with the ending NUL, so a billing code keeps at most 20
    // characters.
    char name[257], mail[257], billing[21];
    GetPrivateProfileStringA("Personal", "RealName", "", name, sizeof name, store.IniPath());
    GetPrivateProfileStringA("Personal", "Email", "", mail, sizeof mail, store.IniPath());
    // A missing key gives "<Default>", so the BILLINGCODE line still carries a value.
    GetPrivateProfileStringA("Personal", "BillingCode", "<Default>", billing, sizeof billing, store.IniPath());
    SenderSnapshot s{name, mail, DirectiveLine("FROMLINE: ", mail) + DirectiveLine("BILLINGCODE: ", billing)};
    // An empty name adds no FROMNAME line.
    if (name[0])
        s.directiveLines += DirectiveLine("FROMNAME: ", name);
    return s;
}
