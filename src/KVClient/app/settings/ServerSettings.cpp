/*
 * Carries the server page's values between the settings store and the fixed-size fields of one
 * record. Validation sits between loading and saving and corrects the record in place, so a caller
 * that shows the values must refresh them afterwards. Saving writes what it is given without
 * checking it again.
 */
#include "KVClient/app/settings/ServerSettings.h"

#include "KVClient/app/settings/SettingsFields.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/res/resource.h"

void LoadServerSettings(ServerSettingsData& data, SettingsStore& store) {
    CopyCut(data.Server, store.GetMailServer());
    CopyCut(data.AuthLogon, store.GetAuthLogon());
    CopyCut(data.AuthPassword, store.GetAuthPassword());
    store.WipeSharedResult();  // the record holds the only copy
    CopyCut(data.Port, store.GetSmtpPortText());
    CopyCut(data.AccountAddress, store.GetServerAddress());
    CopyCut(data.PickupDirectory, store.GetServerRfc822Path());
    data.VerifyTransfer = CheckWord(store.GetBool("FaxParms", "VerifyTransfer", "Yes"));
    data.RequireAuth = CheckWord(store.GetBool("FaxParms", "RequireAUTH", "No"));
    data.StartTls = CheckWord(store.GetBool("MailServer", "SSLSendWithSTARTTLS", "Yes"));
}

bool ValidateServerSettings(ServerSettingsData& data, std::string& error) {
    if (!data.Server[0]) {
        error = LoadResString(IDS_NO_MAIL_SERVER);
        return false;
    }
    // One missing half is enough: a logon with an empty password still clears the switch, while
    // the logon text itself stays in the record and is saved.
    if (data.RequireAuth && (!data.AuthLogon[0] || !data.AuthPassword[0]))
        data.RequireAuth = 0;
    if (!data.AccountAddress[0])
        CopyCut(data.AccountAddress, "Pellinor");
    // A port beyond the highest would be cut to 16 bits by the session and reach another port.
    const int port = SettingsTextToInt(data.Port);
    // The field holds at most nine digits, so the number fits an int. 70000 is replaced here; cut
    // to 16 bits it would have become port 4464.
    if (port < kLowestPort || port > kHighestPort)
        CopyCut(data.Port, "25");
    return true;
}

void SaveServerSettings(const ServerSettingsData& data, SettingsStore& store) {
    store.SetMailServer(data.Server);
    store.SetAuthLogon(data.AuthLogon);
    store.SetAuthPassword(data.AuthPassword);
    store.SetSmtpPort(data.Port);
    store.SetServerAddress(data.AccountAddress);
    store.SetServerRfc822Path(data.PickupDirectory);
    store.SetBool("FaxParms", "VerifyTransfer", data.VerifyTransfer != 0);
    store.SetBool("FaxParms", "RequireAUTH", data.RequireAuth != 0);
    store.SetBool("MailServer", "SSLSendWithSTARTTLS", data.StartTls != 0);
}

// The fields are passed as arrays, so all 256 bytes of each are cleared, including leftovers
// behind the terminator.
void WipeServerSecrets(ServerSettingsData& data) {
    WipeField(data.AuthLogon);
    WipeField(data.AuthPassword);
}
