// Resource ids of the foundation layer.
#pragma once

#define IDS_APP_CAPTION 1

// Test-only entries: the string-table tests load them (a Japanese text whose first character's
// trail byte is 0x5C in code page 932, and formats). No code of the client uses them.
#define IDS_TESTONLY_JAPANESE 9001
#define IDS_TESTONLY_FORMAT_TEXT_NUMBER 9002
#define IDS_TESTONLY_FORMAT_MINUTES 9003

// The caption of the client's information boxes ("program information" in the string table).
#define IDS_PROGRAM_INFORMATION 20067

// The seconds-timer service's empty, invisible dialog (dialogs_foundation.rc).
#define IDD_TIMEMANAGER 2210
