/*
 * Sets the date from the day, month and year of the local clock.
 */
#include <windows.h>

#include "KVClient/foundation/CDate.h"

void CDate::Today() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    FromDmy(now.wDay, now.wMonth, now.wYear);
}
