// The working window's intake: files and contact records that other processes send by
// WM_COPYDATA, and the command that opens the composer for handed-over files.
#include <windows.h>

#include "KVClient/app/AppMessages.h"
#include "KVClient/app/IntakeRecord.h"
#include "KVClient/app/PaneWnd.h"
#include "KVClient/app/ProcessState.h"
#include "KVClient/app/broadcast/Broadcast1.h"
#include "KVClient/app/broadcast/BroadcastWizard.h"
#include "KVClient/app/compose/FaxSheet.h"
#include "KVClient/app/contacts/InputDialog.h"
#include "KVClient/foundation/TemporaryFolder.h"

namespace {

void TakeFile(const IntakeRecord& record) {
    // While an attachment prints, the driver's document goes to the print dialog instead.
    if (!MainPane || !MainPane->TakePrintedFile(record.Text.c_str()))
        StartFiles.push_back(record.Text);
    // A printed document is this run's to delete, but only where the client's own printed files
    // lie; a path elsewhere is a plain file.
    if (record.Kind == IntakeKind::PrintedFile && InTemporaryFolder(record.Text.c_str()))
        SessionTempFiles.push_back(record.Text);
}

// The first window that takes a contact: the open e-mail prompt, the composer's recipient list,
// the wizard's viewer list. With none of them open the record is dropped.
void TakeContact(const IntakeRecord& record) {
    if (OfferContactRecordToEmailPrompt(record.Text.c_str()))
        return;
    if (FaxSheet) {
        if (MainPane)
            MainPane->TakeContactRecord(record.Text);
        return;
    }
    if (BroadcastWizard && OpenWizardPages.Source)
        OpenWizardPages.Source->AddViewerRecord(record.Text.c_str());
}

}  // namespace

LRESULT PaneWnd::EvCopyData(WPARAM, LPARAM lParam) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!data)
        return TRUE;
    // The text belongs to the sender: the check copies it.
    const IntakeRecord record = CheckIntakeRecord(data->dwData, data->lpData, data->cbData);
    switch (record.Kind) {
    case IntakeKind::File:
    case IntakeKind::PrintedFile:
        TakeFile(record);
        break;
    case IntakeKind::Contact:
        TakeContact(record);
        break;
    case IntakeKind::Refused:
        break;
    }
    return TRUE;
}

void PaneWnd::CmFilesReceived() {
    // The files wait in StartFiles while the wizard runs or its list file is written, and while
    // attachments print. The open wizard comes forward with its box, as for a start without files:
    // the user who started the client again looks for a window of it, and would otherwise type
    // into the program left in front.
    if (BroadcastWizard) {
        BringToFront(BroadcastWizard);
        return;
    }
    if (BroadcastListBeingWritten || PrintingAttachments())
        return;
    PostMessage(WM_COMMAND, CM_NEW_FAX);
    PostMessage(WM_COMMAND, CM_SHOW_ATTACHMENTS);
}
