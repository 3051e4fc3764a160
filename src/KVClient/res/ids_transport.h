// Resource ids of the transport layer.
#pragma once

// TCP session transcript texts
#define IDS_TCP_CONNECT_TIMEOUT     8900
#define IDS_TCP_TO_GATEWAY          8901
#define IDS_TCP_PROTOCOL_TIMEOUT    8902
#define IDS_TCP_ATTEMPTING          8913
#define IDS_TCP_RESOLVING           8915
#define IDS_TCP_RESOLVED            8916
#define IDS_TCP_NOT_RESOLVED        8919
#define IDS_TCP_ESTABLISHED         8920
#define IDS_TCP_WAIT_PROTOCOL       8921
#define IDS_TCP_TRANSFER_COMPLETE   8922
#define IDS_TCP_CLOSED_BY_REMOTE    8923
#define IDS_TCP_WAIT_CONNECT        8924
#define IDS_TCP_NO_ADDRESS          8925
#define IDS_TCP_NO_HOST             8926
#define IDS_TCP_WRITE_ERROR         8927
#define IDS_TCP_READ_ERROR          8928
#define IDS_TCP_UNEXPECTED_CLOSE    8929
#define IDS_TCP_CANT_CREATE         8930
#define IDS_TCP_CANT_NOTIFY         8931
#define IDS_TCP_BIND_ERROR          8932
#define IDS_TCP_CONNECT_ERROR       8933
#define IDS_TCP_OVERRUN             8934
// 8935 to 8938 are texts of the SMTP session (ids_smtp.h), 8939 and 8940 those of the pickup error
// (ids_app.h), so a new transport text cannot take the number after 8934. Two macros with one
// number still compile, and both would load the same text.
#define IDS_TCP_FILE_READ_ERROR     8947
#define IDS_TCP_FILE_CHANGED        8948
#define IDS_TCP_FILE_REPLACED       8949

// TCP session dialog templates: hidden and visible
#define IDD_TCP_HIDDEN              1198
#define IDD_TCP_VISIBLE             1199

// Controls of the session dialogs
#define IDC_TCP_TRANSCRIPT          1100
// Control ids must differ only within one dialog: 1280 serves both the delivery notice and the
// modeless note.
#define IDC_TCP_DISCONNECT          1101
#define IDC_TCP_HOST                1102
#define IDC_TCP_PEER                1103
#define IDC_TCP_RATE                1104
#define IDC_TCP_SENDER              1107
#define IDC_TCP_RECIPIENTS          1108
#define IDC_TCP_COUNTDOWN           1109
// One letter apart from IDC_TCP_RECIPIENTS (1108), so a mix-up compiles and reaches the other
// control.
#define IDC_TCP_RECIPIENT           1116
#define IDC_TCP_PROGRESS            1117
