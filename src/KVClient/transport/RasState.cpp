/*
 * Keeps the process-wide dial-up state and finds or hangs up the configured entry's connections.
 * RAS functions are bound through RasLibrary, so LoadRasLibrary has to succeed before the lookups
 * can find anything. Both the lookup and the hang-up go through ForEachConnectionOf, which
 * compares entry names, so they also see connections that this client did not dial.
 */
#include "KVClient/transport/RasState.h"

#include <cstdint>
#include <string>

#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/SystemLibrary.h"
#include "KVClient/foundation/TimeManager.h"
#include "KVClient/foundation/WorkingWindow.h"
#include "KVClient/transport/MainPaneLink.h"

HMODULE RasLibrary = nullptr;
bool RasAvailable = false;
HRASCONN RasConnection = nullptr;
bool DialWindowOpen = false;
bool DialUpEstablished = false;
bool DialStopped = false;
int MinutesLeft = 0;

bool RasLibraryLoaded() { return reinterpret_cast<std::uintptr_t>(RasLibrary) > 32; }

bool LoadRasLibrary() {
    if (!RasLibraryLoaded())
        RasLibrary = LoadSystemLibrary("rasapi32.dll");
    RasAvailable = RasLibraryLoaded();
    return RasAvailable;
}

void ClearDialUpState() {
    MinutesLeft = 0;
    RasConnection = nullptr;
    DialWindowOpen = false;
    DialUpEstablished = false;
    RasAvailable = false;
}

namespace {

// Calls fn on every enumerated connection of the entry; false when the enumeration failed.
template <class Fn>
bool ForEachConnectionOf(const char* entry, Fn fn) {
    auto enumerate = RasFunction<RasEnumConnectionsAFn>("RasEnumConnectionsA");
    if (!enumerate)
        return false;
    RasConnRecord connections[kRasEnumMax] = {};
    // RAS reads the record version from the first element only, so the others need no size.
    connections[0].dwSize = sizeof(RasConnRecord);
    DWORD bytes = sizeof(connections);
    DWORD count = 0;
    if (enumerate(connections, &bytes, &count) != 0)
        return false;
    // Keeps the loop inside the array, whatever count RAS reports.
    if (count > kRasEnumMax)
        count = kRasEnumMax;
    for (DWORD i = 0; i < count; ++i) {
        // Ends the name within its field, so that the comparison cannot run past it.
        connections[i].szEntryName[RAS_MaxEntryName] = '\0';
        if (lstrcmpiA(connections[i].szEntryName, entry) == 0)
            fn(connections[i]);
    }
    return true;
}

}  // namespace

bool IsEntryConnected(const char* entry) {
    bool found = false;
    // A failed enumeration leaves found false and so counts as not connected.
    ForEachConnectionOf(entry, [&](const RasConnRecord&) { found = true; });
    return found;
}

void HangUpEntryConnections(const char* entry) {
    auto hangUp = RasFunction<RasHangUpAFn>("RasHangUpA");
    if (!hangUp)
        return;
    // The loop walks a list taken beforehand, so hanging up one connection does not disturb the
    // visit to the next.
    ForEachConnectionOf(entry, [&](const RasConnRecord& c) { hangUp(c.hrasconn); });
}

namespace {

// [RAS] HostProfile, copied out of the store's shared buffer.
std::string HostProfile() {
    SettingsStore* settings = SettingsStore::InstanceOrNull();
    if (!settings)
        return {};
    std::string entry = settings->GetHostProfile();
    // An enumerated name has at most RAS_MaxEntryName characters, so a longer setting could never
    // match one.
    if (entry.size() > RAS_MaxEntryName)
        entry.resize(RAS_MaxEntryName);
    return entry;
}

}  // namespace

TimeManager* DialUpTimers() {
    MainPaneLink* link = GetMainPaneLink();
    return link ? link->Timers() : nullptr;
}

bool IsDialUpConnected() { return IsEntryConnected(HostProfile().c_str()); }

void HangUpDialUp() {
    // Tested first so that a client without RAS is spared the three-second wait and keeps its
    // state as it is.
    if (!RasAvailable || !RasFunction<RasHangUpAFn>("RasHangUpA"))
        return;
    HangUpEntryConnections(HostProfile().c_str());
    Sleep(3000);  // RAS needs the time to release the port before the next dial
    RasConnection = nullptr;
    DialUpEstablished = false;
    DialWindowOpen = false;
    if (TimeManager* timers = DialUpTimers())
        timers->RemoveTimer(WorkingWindowHandle(), UM_RAS_MINUTE_TICK);
    MinutesLeft = 0;
}

void LowerMinutesLeft() {
    if (MinutesLeft > 0)
        --MinutesLeft;
}
