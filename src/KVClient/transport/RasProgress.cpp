/*
 * Turns RAS states and error codes into string ids and does the arithmetic of the countdown. It
 * touches no window and no shared state; the dial window loads the texts and acts on the results.
 */
#include "KVClient/transport/RasProgress.h"

#include "KVClient/res/ids_ras.h"
#include "KVClient/transport/RasApi.h"

UINT RasStatusTextId(WPARAM state) {
    switch (state) {
    case RASCS_OpenPort: return IDS_RAS_OPEN_PORT;
    case RASCS_PortOpened: return IDS_RAS_PORT_OPENED;
    case RASCS_ConnectDevice: return IDS_RAS_CONNECT_DEVICE;
    case RASCS_DeviceConnected: return IDS_RAS_DEVICE_CONNECTED;
    case RASCS_Authenticate: return IDS_RAS_AUTHENTICATE;
    case RASCS_AuthNotify: return IDS_RAS_AUTH_NOTIFY;
    case RASCS_AuthRetry: return IDS_RAS_AUTH_RETRY;
    case RASCS_AuthProject: return IDS_RAS_AUTH_PROJECT;
    case RASCS_AuthLinkSpeed: return IDS_RAS_AUTH_LINK_SPEED;
    case RASCS_Authenticated: return IDS_RAS_AUTHENTICATED;
    case RASCS_LogonNetwork: return IDS_RAS_LOGON_NETWORK;
    case RASCS_Connected: return IDS_RAS_CONNECTED;
    case RASCS_Disconnected: return IDS_RAS_DISCONNECTED;
    default: return 0;
    }
}

UINT RasErrorTextId(LPARAM error) {
    return error >= IDS_RAS_ERROR_FIRST && error <= IDS_RAS_ERROR_LAST ? static_cast<UINT>(error) : 0;
}

// A budget that is no multiple of 5 ends on the tick that passes zero: 12 goes to 7, 2 and -3, and
// the third tick returns true.
bool RasCountdown::Tick() {
    budget -= kTickSeconds;
    return budget <= 0;
}

// A budget of 125 shows as 2 minutes and 5 seconds.
long RasCountdown::Minutes() const { return budget > 0 ? budget / 60 : 0; }
long RasCountdown::Seconds() const { return budget > 0 ? budget % 60 : 0; }
