// Resource ids of the ras layer.
#pragma once

// The RAS error texts: the string id is the error code itself.
#define IDS_RAS_ERROR_FIRST 601
#define IDS_RAS_ERROR_LAST 750

// Status line texts of the dial window.
#define IDS_RAS_ERROR 2600
#define IDS_RAS_OPEN_PORT 2601
#define IDS_RAS_PORT_OPENED 2602
#define IDS_RAS_CONNECT_DEVICE 2603
#define IDS_RAS_DEVICE_CONNECTED 2604
#define IDS_RAS_AUTHENTICATE 2605
#define IDS_RAS_AUTH_RETRY 2606
#define IDS_RAS_AUTH_PROJECT 2607
#define IDS_RAS_AUTH_LINK_SPEED 2608
#define IDS_RAS_AUTHENTICATED 2609
#define IDS_RAS_AUTH_NOTIFY 2610
#define IDS_RAS_LOGON_NETWORK 2611
#define IDS_RAS_CONNECTED 2612
#define IDS_RAS_DISCONNECTED 2613

// Caption and countdown formats of the dial window.
#define IDS_RAS_CONNECTING_TO 8252
#define IDS_RAS_TIME_LEFT 8253

// The dial window: template and its two text lines.
#define IDD_RAS_DIAL 2648
#define IDC_RAS_STATUS 2614
#define IDC_RAS_COUNTDOWN 2615
