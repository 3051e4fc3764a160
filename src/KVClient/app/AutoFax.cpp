#include "KVClient/app/AutoFax.h"

// The submission itself is the auto-fax work's; until it lands an auto start submits nothing.
void AutoFaxSubmit() {}
