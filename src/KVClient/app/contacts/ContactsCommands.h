// Command numbers of the contacts pickers. They are interfaces: the contacts menu sends the first
// two to the window that opened it, and the address-book tool sends CM_CONTACTS_EXPORTED to the
// window named on its command line once its export file is written.
#pragma once
#include <windows.h>

constexpr UINT CM_CONTACTS_ADDRESS_BOOK = 2080;
constexpr UINT CM_CONTACTS_VIEWER = 2081;
constexpr UINT CM_CONTACTS_EXPORTED = 17549;

// The contacts menu resource.
constexpr UINT kContactsMenuId = 122;
