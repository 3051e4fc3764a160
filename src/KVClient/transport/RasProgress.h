// What the dial window shows: the status text for a RAS connection state, and its countdown.
#pragma once
#include <windows.h>

// String id of the status text for a connection state; 0 for a state that shows nothing.
UINT RasStatusTextId(WPARAM state);

// String id of the text for a RAS error code (the code itself, 601 to 750); 0 for any other code,
// whose text is empty: string ids are 16 bits and the low ones are the client's own texts.
UINT RasErrorTextId(LPARAM error);

// The wait budget of a dial, counted down in steps of the countdown tick.
struct RasCountdown {
    static constexpr int kTickSeconds = 5;

    int budget = 0;  // seconds left; may go below zero

    // One tick: the budget drops by the tick's seconds; returns true when the wait is over.
    bool Tick();
    // What the countdown line shows: whole minutes and the seconds beyond them, never negative.
    long Minutes() const;
    long Seconds() const;
};
