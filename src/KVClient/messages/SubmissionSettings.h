// The client's one settings store, as the message layer reaches it. The start-up registers the
// store right after building it and clears it before destroying it; the compose records and the
// builders read it.
#pragma once
#include "KVClient/foundation/SettingsStore.h"

void SetSubmissionSettings(SettingsStore* store);
// The registered store; only valid between the start-up's registration and its end.
SettingsStore& SubmissionSettings();
