// Resource ids of the app layer.
#pragma once

// Icons: the program's and the tray's.
#define IDI_PROGRAM_ICON 1001
#define IDI_TRAY 1002

// Menu: the tray menu.
#define IDM_TRAY 121

// Delivery-failure notice.
#define IDD_DELIVERY_NOTICE 1288
#define IDC_NOTICE_RESEND 1
#define IDC_NOTICE_TEXT 1280
#define IDC_NOTICE_PROPERTIES 1281
#define IDC_NOTICE_CANCEL_FAX 1282
#define IDC_NOTICE_FILE 1283
#define IDC_NOTICE_ICON 1284
#define IDC_NOTICE_LABEL 1285

// Strings.
#define IDS_CONFIRM_CANCEL_FAX 8022
#define IDS_MISSING_SETUP 8031
#define IDS_WINSOCK_FAILED 8033
#define IDS_UPDATE_REQUESTED 8035
#define IDS_AUTOFAX_NOT_QUEUED 8060
#define IDS_PICKUP_WRITE_CAPTION 8939
#define IDS_PICKUP_WRITE_ERROR 8940
#define IDS_ABOUT_TITLE 20066
#define IDS_PROGRAM_ERROR 20073
