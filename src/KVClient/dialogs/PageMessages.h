// Messages of the page framework. All are posted, never sent; the commands carry notification
// code 0.
#pragma once
#include <windows.h>

// wParam = slot index of the page to show.
constexpr UINT UM_SELECT_PAGE = 100;

// Command ids.
constexpr int CM_FOCUS_PAGE = 110;    // give the current page the keyboard focus
constexpr int CM_EDITOR_OK = 200;     // OK on a page: validate and save
constexpr int CM_SHOW_REFUSAL = 210;  // to the editor: tell of the refusal its OK met
constexpr int CM_EDITOR_CANCEL = 300; // Cancel on a page, or the client is exiting
constexpr int CM_PAGE_SHOWN = 1025;   // to a page after it became the current page
constexpr int CM_PAGE_HIDDEN = 1026;  // to the current page before another replaces it

// Size of the error text a page's Validate may fill in.
constexpr size_t kPageErrorTextSize = 256;
