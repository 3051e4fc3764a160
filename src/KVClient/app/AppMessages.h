// Private messages and command ids of the working window. The numbers are fixed: other
// processes, the timer service and the lower layers post them.
#pragma once
#include <windows.h>

#include "KVClient/app/contacts/ContactsCommands.h"   // CM_CONTACTS_EXPORTED
#include "KVClient/foundation/TimeManager.h"          // the ticks
#include "KVClient/printing/PrintingMessages.h"       // UM_PRINT_DONE
#include "KVClient/transport/TransportMessages.h"     // CM_EXIT_CLIENT

constexpr UINT UM_TRAY_NOTIFY = 901;
constexpr UINT UM_STARTUP = 921;
constexpr UINT UM_SCANNED_IMAGE = 2025;
// Posted within the process by the end of an SMTP run: the just composed fax went.
constexpr UINT UM_TRANSFER_CONFIRMED = 2041;

constexpr UINT CM_PROPERTIES = 903;
constexpr UINT CM_NEW_FAX = 926;
constexpr UINT CM_FAX_SCANNED_IMAGE = 927;
constexpr UINT CM_SCAN_PAGE = 928;
constexpr UINT CM_SCAN_AND_FAX = 929;
constexpr UINT CM_SCAN_AND_EMAIL = 930;
constexpr UINT CM_SCAN_TO_FILE = 932;
constexpr UINT CM_BROADCAST_WIZARD = 933;
constexpr UINT CM_FILES_RECEIVED = 936;
constexpr UINT CM_SHOW_ATTACHMENTS = 937;
constexpr UINT CM_SHOW_SCANNING = 938;
constexpr UINT CM_TOGGLE_AUTO_EXIT = 1428;
constexpr UINT CM_SEND_QUEUED = 2009;
constexpr UINT CM_ABOUT = 2016;
constexpr UINT CM_REQUEST_UPDATE = 2017;
constexpr UINT CM_VENDOR_WEB_SITE = 2018;
constexpr UINT CM_SEND_BROADCAST = 2019;
constexpr UINT CM_TOGGLE_QUICK_SCAN = 4200;
constexpr UINT CM_TOGGLE_SCAN_BUTTON_START = 4201;

// WM_COPYDATA record kinds.
constexpr ULONG_PTR CD_FILE = 0x12345678;
constexpr ULONG_PTR CD_PRINTED_FILE = 0x87654321;
constexpr ULONG_PTR CD_CONTACT_RECORD = 11111;
