/*
 * Turns a file drop into attachments and keeps the Send button in step. WM_DROPFILES reaches
 * EvDropFiles, TakeDrop copies the paths out and ends the drop, and the virtual TakeDroppedFiles
 * hands them to the attachments page found through Composer, so a derived page can replace just
 * that last step.
 */
#include "KVClient/app/compose/ComposePage.h"

#include "KVClient/app/compose/FaxAttachments.h"
#include "KVClient/app/compose/FaxSheet.h"
#include "KVClient/dialogs/UIEditor.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/res/resource.h"

DEFINE_RESPONSE_TABLE1(ComposePage, UIDialog)
    EV_MESSAGE(WM_DROPFILES, EvDropFiles),
END_RESPONSE_TABLE;

ComposePage::ComposePage(UIEditor* editor, int resourceId) : UIDialog(editor, resourceId, IDS_PAGE_SEND_FAX) {}

ComposePage::~ComposePage() { Destroy(); }

void ComposePage::SetupWindow() {
    UIDialog::SetupWindow();
    DragAcceptFiles(GetHandle(), TRUE);
}

void ComposePage::RefreshSendButton() {
    if (HWND send = GetDlgItem(IDOK))
        ::EnableWindow(send, CanSendFax());
}

std::vector<std::string> DroppedPaths(HDROP drop) {
    std::vector<std::string> paths;
    // The index 0xFFFFFFFF asks for the number of files; a null buffer, as below, asks for a
    // path's length without its terminator.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileA(drop, i, nullptr, 0);
        if (length == 0 || length >= MAX_PATH)
            continue;  // longer than any path a file of ours can have
        // The extra byte takes the NUL that DragQueryFileA writes; the resize drops it again.
        std::string path(length + 1, '\0');
        DragQueryFileA(drop, i, path.data(), length + 1);
        path.resize(length);
        paths.push_back(path);
    }
    return paths;
}

void ComposePage::TakeDrop(HDROP drop) {
    // The paths must be copied first, because DragFinish frees the drop's memory.
    const std::vector<std::string> paths = DroppedPaths(drop);
    DragFinish(drop);
    TakeDroppedFiles(paths);
}

LRESULT ComposePage::EvDropFiles(WPARAM drop, LPARAM) {
    TakeDrop(reinterpret_cast<HDROP>(drop));
    return 0;
}

void ComposePage::TakeDroppedFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if (Composer.Attachments)
            Composer.Attachments->AddFile(path.c_str());
        RefreshSendButton();
    }
    if (SettingsStore::Instance().GetBool("FaxParms", "SwitchToAttachTab", "No") && Composer.Editor)
        Composer.Editor->SelectPage(kSlotAttachments);
}
