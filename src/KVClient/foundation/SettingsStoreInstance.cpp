/*
 * Keeps the registered store as a bare pointer, neither creating nor destroying it.
 */
#include "KVClient/foundation/SettingsStore.h"

namespace {
SettingsStore* registeredStore = nullptr;
}

void SettingsStore::SetInstance(SettingsStore* store) { registeredStore = store; }

SettingsStore* SettingsStore::InstanceOrNull() { return registeredStore; }
