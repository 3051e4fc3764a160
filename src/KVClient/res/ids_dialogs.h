// Resource ids of the dialogs layer.
#pragma once

// Dialog templates: the host of a tree-of-pages editor and its tree pane.
#define IDD_UIEDITOR 13697
#define IDD_UITREE 13699

// Bitmaps of the popup controls: image over mask, as DrawMaskedBitmap takes them.
#define IDB_CALENDAR_GLYPH 32482
#define IDB_CALENDAR_ARROWS 32483

// Captions of a page's buttons.
#define IDS_PAGE_OK 18250
#define IDS_PAGE_CANCEL 18251
#define IDS_PAGE_HELP 18252
#define IDS_PAGE_SEND_FAX 18253

// The modeless note: its template and its text line.
#define IDD_MESSAGEWND2 1289
#define IDC_MESSAGEWND2_TEXT 1280

// The program icon that the note's template shows (the icon resource itself is the application's).
#ifndef IDI_PROGRAM_ICON
#define IDI_PROGRAM_ICON 1001
#endif
