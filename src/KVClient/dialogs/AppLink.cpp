/*
 * Forwards help requests and dropped files to the one installed link, and releases a drop when no
 * link takes it.
 */
#include "KVClient/dialogs/AppLink.h"

namespace {
UIApplicationLink* g_link = nullptr;
}

void SetUIApplicationLink(UIApplicationLink* link) { g_link = link; }

UIApplicationLink* GetUIApplicationLink() { return g_link; }

bool AppShowHelp(int topic) { return g_link && g_link->ShowHelp(topic); }

void AppDispatchDrop(UIDialog* page, HDROP drop) {
    if (!drop)
        return;
    if (!g_link || !g_link->DispatchComposeDrop(page, drop))
        DragFinish(drop);
}
