// The part of the dial-up interface (rasapi32.dll) that the client uses. The library is loaded at
// run time and its functions are bound by name at each use, so nothing here links against it.
#pragma once
#include <windows.h>
#include <ras.h>

// Records in the version the client speaks: the first one whose records carry a GUID entry id
// (connection record without flags and LUID, dial parameters without an interface index). RAS
// tells the versions apart by dwSize, so these are filled with sizeof of exactly these layouts.
// Packed to 4 like every RAS record.
#pragma pack(push, 4)
struct RasConnRecord {
    DWORD dwSize;
    HRASCONN hrasconn;
    CHAR szEntryName[RAS_MaxEntryName + 1];
    CHAR szDeviceType[RAS_MaxDeviceType + 1];
    CHAR szDeviceName[RAS_MaxDeviceName + 1];
    CHAR szPhonebook[MAX_PATH];
    DWORD dwSubEntry;
    GUID guidEntry;
};

struct RasDialParamsRecord {
    DWORD dwSize;
    CHAR szEntryName[RAS_MaxEntryName + 1];
    CHAR szPhoneNumber[RAS_MaxPhoneNumber + 1];
    CHAR szCallbackNumber[RAS_MaxCallbackNumber + 1];
    CHAR szUserName[UNLEN + 1];
    CHAR szPassword[PWLEN + 1];
    CHAR szDomain[DNLEN + 1];
    DWORD dwSubEntry;
    ULONG_PTR dwCallbackId;
};
#pragma pack(pop)

// The dial extensions record has had this layout since that version.
using RasDialExtensionsRecord = RASDIALEXTENSIONS;

using RasDialAFn = DWORD(WINAPI*)(RasDialExtensionsRecord*, LPCSTR, RasDialParamsRecord*, DWORD,
                                  LPVOID, HRASCONN*);
using RasEnumConnectionsAFn = DWORD(WINAPI*)(RasConnRecord*, LPDWORD, LPDWORD);
using RasHangUpAFn = DWORD(WINAPI*)(HRASCONN);

// RasDialA's notifier type for "lpvNotifier is a window handle".
constexpr DWORD kRasNotifyWindow = 0xFFFFFFFF;

// Connections enumerated at once; more are not looked at.
constexpr int kRasEnumMax = 10;
