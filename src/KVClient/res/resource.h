// Resource ids of the client: string table, menus, dialogs, icons and bitmaps.
#pragma once

// Strings used by the foundation tests and the message boxes.
#define IDS_APP_CAPTION 1
#define IDS_TEST_JAPANESE 9001
