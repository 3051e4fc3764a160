#include "KVClient/transport/RasDialCall.h"

namespace {

template <size_t N>
void CopyField(CHAR (&field)[N], const char* text) {
    lstrcpynA(field, text ? text : "", static_cast<int>(N));
}

}  // namespace

RasDialRecords::RasDialRecords() {
    Wipe();
    extensions.dwSize = sizeof(extensions);
    extensions.dwfOptions = RDEOPT_UsePrefixSuffix;
    params.dwSize = sizeof(params);
    CopyField(params.szDomain, "*");
}

RasDialRecords::~RasDialRecords() { Wipe(); }

void RasDialRecords::SetEntry(const char* entry) { CopyField(params.szEntryName, entry); }
void RasDialRecords::SetUserName(const char* user) { CopyField(params.szUserName, user); }
void RasDialRecords::SetPassword(const char* password) { CopyField(params.szPassword, password); }

void RasDialRecords::Wipe() {
    SecureZeroMemory(&extensions, sizeof(extensions));
    SecureZeroMemory(&params, sizeof(params));
}

DWORD CallRasDial(RasDialAFn dial, RasDialRecords& records, HWND notify, HRASCONN* connection) {
    DWORD result = dial(&records.extensions, nullptr, &records.params, kRasNotifyWindow, notify, connection);
    SecureZeroMemory(records.params.szPassword, sizeof(records.params.szPassword));
    return result;
}
