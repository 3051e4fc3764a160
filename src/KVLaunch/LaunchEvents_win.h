// The named manual-reset events shared with the engine and the administration program.
#pragma once
#include <windows.h>

// Creates, or opens when it exists, the manual-reset event `name`. A new event grants
// EVENT_ALL_ACCESS to the local system account and the Administrators group and nothing to
// others. Null when the security descriptor or the event cannot be made.
HANDLE CreateLaunchEvent(const char* name, bool initialState);
HANDLE CreateLaunchEventById(int id, bool initialState);
// Opens an existing event with EVENT_ALL_ACCESS; null when it does not exist.
HANDLE OpenLaunchEventById(int id);
