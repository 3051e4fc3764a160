// The records handed to RasDialA and the call itself. The logon password lives in them only for the
// call: they are wiped as soon as RasDialA has returned, and again when they go out of scope.
#pragma once
#include "KVClient/transport/RasApi.h"

struct RasDialRecords {
    RasDialExtensionsRecord extensions;
    RasDialParamsRecord params;

    // Zeroed, sizes set, the dial prefix and suffix of the entry in use, the entry's stored domain
    // ("*"); no phone or callback number, so the entry's own number is dialled.
    RasDialRecords();
    ~RasDialRecords();
    RasDialRecords(const RasDialRecords&) = delete;
    RasDialRecords& operator=(const RasDialRecords&) = delete;

    // Bounded copies into the fixed fields; a longer text is cut.
    void SetEntry(const char* entry);
    void SetUserName(const char* user);
    void SetPassword(const char* password);

    void Wipe();
};

// RasDialA on the default phone book, progress reported to the window as "RasDialEvent"; the
// connection handle goes to *connection. The password is wiped before this returns.
DWORD CallRasDial(RasDialAFn dial, RasDialRecords& records, HWND notify, HRASCONN* connection);
