// What every compose page shares: its button 1 is the Send button, enabled exactly when
// CanSendFax holds; it accepts dropped files (each goes to the attachments page, then the
// attachments page may be shown); and it refreshes its Send button whenever it is shown.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "KVClient/dialogs/UIDialog.h"

class ComposePage : public UIDialog {
public:
    ComposePage(UIEditor* editor, int resourceId);
    ~ComposePage() override;

    void SetupWindow() override;
    void CmPageShown() override { RefreshSendButton(); }

    // Enables button 1 exactly when CanSendFax holds.
    void RefreshSendButton();
    // A drop handed on by the host or received by the page: the drop is finished here.
    void TakeDrop(HDROP drop);

    LRESULT EvDropFiles(WPARAM drop, LPARAM);

    DECLARE_RESPONSE_TABLE(ComposePage);

protected:
    // Each dropped path goes to the attachments page; the others then show it when
    // [FaxParms] SwitchToAttachTab is on.
    virtual void TakeDroppedFiles(const std::vector<std::string>& paths);
};

// The full paths of a drop, in the drop's order (each at most MAX_PATH characters).
std::vector<std::string> DroppedPaths(HDROP drop);
