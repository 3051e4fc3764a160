#include "KVClient/app/broadcast/BroadcastWizard.h"

BroadcastWizardPages OpenWizardPages;
bool BroadcastFinished = false;
