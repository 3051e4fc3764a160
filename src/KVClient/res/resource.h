// Resource ids of the client: string table, menus, dialogs, icons and bitmaps. Each layer keeps its
// ids in its own header; the numbers are fixed interfaces and must stay unique across them.
#pragma once
#include "ids_foundation.h"
#include "ids_settings.h"
#include "ids_messages.h"
#include "ids_transport.h"
#include "ids_smtp.h"
#include "ids_ras.h"
#include "ids_dialogs.h"
#include "ids_app.h"
#include "ids_compose.h"
#include "ids_scan.h"
#include "ids_broadcast.h"
#include "ids_contacts.h"
#include "ids_queue.h"
#include "ids_printing.h"
#include "ids_cover.h"
