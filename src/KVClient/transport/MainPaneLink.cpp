/*
 * Keeps the one registered link, null at first and not owned.
 */
#include "KVClient/transport/MainPaneLink.h"

namespace {
MainPaneLink* currentLink = nullptr;
}

void SetMainPaneLink(MainPaneLink* link) { currentLink = link; }
MainPaneLink* GetMainPaneLink() { return currentLink; }
