// Private window messages of the mail transport. The numbers are shared with the working window
// and must not change. The ticks (UM_COUNTDOWN_TICK, UM_CONNECT_TICK, UM_PROTOCOL_TICK) are the
// timer service's.
#pragma once
#include <windows.h>

#include "KVClient/foundation/TimeManager.h"

constexpr UINT UM_SOCKET_NOTIFY = 1325;    // wParam socket, LOWORD(lParam) FD_ event, HIWORD error
constexpr UINT UM_HOST_LOOKUP_DONE = 1327; // asynchronous host lookup finished, HIWORD(lParam) error

constexpr UINT CM_EXIT_CLIENT = 902;       // posted to the working window after the last session
