/*
 * Holds the logon data for one dial and makes the RasDialA call with it. The constructor prepares
 * both records, the setters fill in entry, user and password, and CallRasDial hands them over. The
 * password is gone after that call, so another dial with the same records needs SetPassword again.
 */
#include "KVClient/transport/RasDialCall.h"

#include "KVClient/foundation/StringEdit.h"

RasDialRecords::RasDialRecords() {
    Wipe();
    extensions.dwSize = sizeof(extensions);
    extensions.dwfOptions = RDEOPT_UsePrefixSuffix;
    params.dwSize = sizeof(params);
    CopyCut(params.szDomain, "*");
}

RasDialRecords::~RasDialRecords() { Wipe(); }

void RasDialRecords::SetEntry(const char* entry) { CopyCut(params.szEntryName, entry); }
void RasDialRecords::SetUserName(const char* user) { CopyCut(params.szUserName, user); }
void RasDialRecords::SetPassword(const char* password) { CopyCut(params.szPassword, password); }

void RasDialRecords::Wipe() {
    SecureZeroMemory(&extensions, sizeof(extensions));
    SecureZeroMemory(&params, sizeof(params));
}

DWORD CallRasDial(RasDialAFn dial, RasDialRecords& records, HWND notify, HRASCONN* connection) {
    DWORD result = dial(&records.extensions, nullptr, &records.params, kRasNotifyWindow, notify, connection);
    SecureZeroMemory(records.params.szPassword, sizeof(records.params.szPassword));
    return result;
}
