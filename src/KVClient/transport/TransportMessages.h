// Private window messages of the mail transport. The numbers are shared with the working window
// and the timer service and must not change.
#pragma once
#include <windows.h>

constexpr UINT UM_COUNTDOWN_TICK = 800;    // idle countdown, every 5 seconds
constexpr UINT UM_CONNECT_TICK = 804;      // connect budget, every second
constexpr UINT UM_PROTOCOL_TICK = 805;     // wait for the first reply, every second
constexpr UINT UM_SOCKET_NOTIFY = 1325;    // wParam socket, LOWORD(lParam) FD_ event, HIWORD error
constexpr UINT UM_HOST_LOOKUP_DONE = 1327; // asynchronous host lookup finished, HIWORD(lParam) error

constexpr UINT CM_EXIT_CLIENT = 902;       // posted to the working window after the last session
