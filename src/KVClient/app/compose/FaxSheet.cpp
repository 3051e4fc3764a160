/*
 * Holds the process's one fax composer and the operations on it as a whole. BuildFaxSheet creates
 * the editor and then its pages in slot order, storing each pointer in Composer; DeleteFaxSheet
 * destroys the editor and clears those pointers. Between the two calls the other functions read
 * Composer to decide whether sending is possible and to route drops and the Delete key to a page.
 * They test the pointers they use, so they can also be called while no composer is open.
 */
#include "KVClient/app/compose/FaxSheet.h"

#include "KVClient/app/compose/ComposeApplication.h"
#include "KVClient/app/compose/FaxAttachments.h"
#include "KVClient/app/compose/FaxCoverPages.h"
#include "KVClient/app/compose/FaxOptions.h"
#include "KVClient/app/compose/FaxParameters.h"
#include "KVClient/app/compose/FaxScanning.h"
#include "KVClient/app/compose/FaxScheduler.h"
#include "KVClient/dialogs/UIEditor.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/res/resource.h"

FaxSheetState Composer;
// Bound to the member itself, so it follows each later change of Composer.Editor, while other code
// cannot assign the editor through it.
UIEditor* const& FaxSheet = Composer.Editor;

namespace {
// Bit 0: every top-level node with children is expanded.
constexpr int kExpandAll = 1;
}  // namespace

void BuildFaxSheet(const char* initialRecipient, int startPage) {
    const std::string title = LoadResString(IDS_COMPOSE_TITLE);
    // The wanted page is handed over by its title, with the same string that names the page below.
    // It is set before the editor is constructed. Another startPage leaves PendingEditorPage as it
    // was.
    if (startPage == kStartScanning)
        PendingEditorPage = LoadResString(IDS_COMPOSE_SCANNING);
    else if (startPage == kStartAttachments)
        PendingEditorPage = LoadResString(IDS_COMPOSE_ATTACHMENTS);

    // Stored before the pages are constructed, so FaxSheet is already valid inside their
    // constructors.
    Composer.Editor = new UIEditor(title.c_str(), kExpandAll);
    UIEditor* editor = Composer.Editor;
    // The header has no page object and takes slot 0. The calls below then give slots 1 to 6, so
    // their order must stay in step with FaxSheetSlot.
    editor->AddPage(nullptr, title.c_str(), false);
    Composer.Parameters = new FaxParameters(editor, initialRecipient, IDD_FAX_PARAMETERS);
    editor->AddPage(Composer.Parameters, LoadResString(IDS_COMPOSE_RECIPIENTS), true);
    Composer.CoverPages = new FaxCoverPages(editor, IDD_FAX_COVER_PAGES);
    editor->AddPage(Composer.CoverPages, LoadResString(IDS_COMPOSE_COVER), false);
    Composer.Scheduler = new FaxScheduler(editor, IDD_FAX_SCHEDULER);
    editor->AddPage(Composer.Scheduler, LoadResString(IDS_COMPOSE_SCHEDULE), false);
    Composer.Scanning = new FaxScanning(editor, IDD_FAX_SCANNING);
    editor->AddPage(Composer.Scanning, LoadResString(IDS_COMPOSE_SCANNING), false);
    Composer.Attachments = new FaxAttachments(editor, IDD_FAX_ATTACHMENTS);
    editor->AddPage(Composer.Attachments, LoadResString(IDS_COMPOSE_ATTACHMENTS), false);
    Composer.Options = new FaxOptions(editor, IDD_FAX_OPTIONS);
    editor->AddPage(Composer.Options, LoadResString(IDS_COMPOSE_OPTIONS), false);
}

// Harmless without a composer, since deleting null does nothing. The page pointers are cleared
// after the delete because the editor owns the pages. ScanImageCompose, RecipientLimitWarned and
// PendingBillingCode keep their values.
void DeleteFaxSheet() {
    delete Composer.Editor;  // deletes its pages
    Composer.Editor = nullptr;
    Composer.Parameters = nullptr;
    Composer.CoverPages = nullptr;
    Composer.Scheduler = nullptr;
    Composer.Scanning = nullptr;
    Composer.Attachments = nullptr;
    Composer.Options = nullptr;
}

bool CanSendFax() {
    // Content is an attachment, a scanned image or a cover page. The cover page's choice is asked
    // for once its window exists; until then this test does not block sending and the recipient
    // count decides.
    if (Composer.Attachments && Composer.CoverPages && Composer.Attachments->Data().Files.Strings.empty() &&
        ComposeApp().ScanImagePath().empty() && Composer.CoverPages->GetHandle() &&
        Composer.CoverPages->NoCoverPageChosen())
        return false;  // a fax without any content
    if (Composer.Parameters && Composer.Parameters->RecipientCount() == 0)
        return false;
    return true;
}

bool DispatchComposeDrop(UIDialog* page, HDROP drop) {
    if (!page || !drop)
        return false;
    // Pointers to different page classes, brought to their common base so that they can be
    // compared with page below.
    ComposePage* const pages[] = {Composer.Parameters, Composer.CoverPages, Composer.Attachments,
                                  Composer.Options,    Composer.Scheduler,  Composer.Scanning};
    for (ComposePage* candidate : pages)
        if (candidate && static_cast<UIDialog*>(candidate) == page) {
            // The page takes over the drop handle here, so after true the caller must not release
            // it.
            candidate->TakeDrop(drop);
            return true;
        }
    return false;
}

bool ComposeDeleteKey(HWND focus) {
    if (!Composer.Editor || !focus)
        return false;
    UIDialog* current = Composer.Editor->GetCurrentPage();
    if (!current)
        return false;
    // A control that does not exist gives a null handle; the early test that focus is not null
    // keeps that from counting as a match.
    if (current == Composer.Parameters && focus == current->GetDlgItem(IDC_RECIPIENT_LIST)) {
        // Posted, not sent: the list changes after the key message has been dealt with, not in the
        // middle of it.
        current->PostMessage(WM_COMMAND, IDC_REMOVE_RECIPIENTS, 0);
        return true;
    }
    if (current == Composer.Attachments && focus == current->GetDlgItem(IDC_ATTACHMENT_LIST)) {
        current->PostMessage(WM_COMMAND, IDC_ATTACHMENT_REMOVE, 0);
        return true;
    }
    return false;
}
