// What the page framework asks of the application: help for a page, and files dropped on the
// editor's host. The application installs its own link at start-up; until then help shows nothing
// and dropped files are released.
#pragma once
#include <windows.h>
#include <shellapi.h>

class UIDialog;

class UIApplicationLink {
public:
    virtual ~UIApplicationLink() = default;
    // Shows the help topic (a page's dialog template id); false when it could not.
    virtual bool ShowHelp(int topic) = 0;
    // Offers files dropped on an editor's host to the page then shown (null when none). True when
    // a page took the drop, which then belongs to it (it calls DragFinish); false leaves the drop
    // to the caller, which releases it.
    virtual bool DispatchComposeDrop(UIDialog* page, HDROP drop) = 0;
};

// Installs the application's link (null removes it). The link is not owned.
void SetUIApplicationLink(UIApplicationLink* link);
UIApplicationLink* GetUIApplicationLink();

// The calls the framework makes; both do nothing without a link.
bool AppShowHelp(int topic);
// Hands a drop on; a drop that no page takes is released here.
void AppDispatchDrop(UIDialog* page, HDROP drop);
