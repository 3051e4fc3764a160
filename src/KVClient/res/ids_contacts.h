// Resource ids of the contacts pickers and the input dialog (app/contacts).
#pragma once

// The contacts menu and its commands (the owner receives them as WM_COMMAND).
#define IDM_CONTACTS 122
#define IDM_CONTACTS_ADDRESS_BOOK 2080
#define IDM_CONTACTS_VIEWER 2081

// The input dialog: the e-mail address form and the scanner's page prompt.
#define IDD_INPUT_EMAIL 3514
#define IDD_INPUT_PAGE 3516
#define IDC_INPUT_PROMPT 3500
#define IDC_INPUT_TEXT 3501
#define IDC_INPUT_CONTACTS 3507
#define IDI_INPUT_EMAIL 1015
#define IDI_INPUT_PAGE 1020

// Strings.
#define IDS_INPUT_VALUE_REQUIRED 8024
#define IDS_SCAN_PLACE_PAGE 8036
#define IDS_SCAN_PLACE_PAGE_CAPTION 8037
#define IDS_FAX_IMAGE_DESTINATION 20063
#define IDS_FAX_SEND_CAPTION 20065
