/*
 * Keeps a pointer it does not own; register a store before reading it.
 */
#include "KVClient/messages/SubmissionSettings.h"

namespace {
SettingsStore* registered = nullptr;
}

void SetSubmissionSettings(SettingsStore* store) { registered = store; }

SettingsStore& SubmissionSettings() { return *registered; }
