// The process-wide dial-up state, shared by the dial window, the working window's queue flush and
// housekeeping tick, and the dial-up settings page; and the functions that look at and end the
// connection of the configured phone-book entry.
#pragma once
#include "KVClient/transport/RasApi.h"

class TimeManager;

// rasapi32.dll, loaded once by the working window's set-up and kept until exit.
extern HMODULE RasLibrary;
// The working window's set-up found the library.
extern bool RasAvailable;
// Our connection, as RasDialA returned it; null when we hold none.
extern HRASCONN RasConnection;
// A dial window exists (from its construction to its destruction).
extern bool DialWindowOpen;
// RAS reported "connected" for our dial, and nothing has ended it since.
extern bool DialUpEstablished;
// The last dial window was ended for good (Cancel or wait over): the flush makes no new attempt.
extern bool DialStopped;
// Minutes the connection must still stay up before the idle hang-up may end it.
extern int MinutesLeft;

// A module handle of 32 or less does not count as loaded.
bool RasLibraryLoaded();

// Loads rasapi32.dll when not loaded yet and sets RasAvailable; returns RasAvailable.
bool LoadRasLibrary();

// The working window's constructor clears the state, except the library handle and DialStopped.
void ClearDialUpState();

// A function of the RAS library, bound by name; null when the library or the function is missing.
template <class Fn>
Fn RasFunction(const char* name) {
    if (!RasLibraryLoaded())
        return nullptr;
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(RasLibrary, name)));
}

// Whether RAS lists an active connection of the entry (names compared ignoring case).
bool IsEntryConnected(const char* entry);

// Hangs up every active connection of the entry (not only ours); results are not looked at.
void HangUpEntryConnections(const char* entry);

// The process's timer service, through the working window's link; null while there is none.
TimeManager* DialUpTimers();

// Whether the entry [RAS] HostProfile is among the active RAS connections. [RAS] settings come
// from the client's registered settings store; without one the entry name is empty.
bool IsDialUpConnected();

// Hangs up every active connection of the entry [RAS] HostProfile, waits for the line to settle
// and resets the dial-up state (the working window's minute tick included). Does nothing when the
// library or RasHangUpA is missing.
void HangUpDialUp();

// The working window's minute tick: one minute less to keep the line up, not below zero.
void LowerMinutesLeft();
