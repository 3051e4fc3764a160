// Resource ids of the dialogs layer.
#pragma once

// The modeless note: its template and its text line.
#define IDD_MESSAGEWND2 1289
#define IDC_MESSAGEWND2_TEXT 1280

// The program icon that the note's template shows (the icon resource itself is the application's).
#ifndef IDI_PROGRAM_ICON
#define IDI_PROGRAM_ICON 1001
#endif
