// The fax composer: a tree-of-pages editor with a header node and six pages, at most one per
// process. Its state is one process-wide structure, Composer: the editor (also reachable as
// FaxSheet), a reference per page (each null exactly while its page object does not exist) and
// the flags of one compose. The working window builds the sheet, runs it in a UIEditorDlg and
// deletes it afterwards.
#pragma once
#include <windows.h>
#include <shellapi.h>

#include "KVClient/dialogs/UIEditor.h"  // FaxSheet is used as a window wherever it is seen

class UIDialog;
class FaxParameters;
class FaxCoverPages;
class FaxScheduler;
class FaxScanning;
class FaxAttachments;
class FaxOptions;

// The page the composer opens on.
enum FaxStartPage : int {
    kStartDefault = 0,
    kStartScanning = 3,
    kStartAttachments = 4,
};

// Slots of the sheet (the index of UIEditor::SelectPage and UM_SELECT_PAGE).
enum FaxSheetSlot : int {
    kSlotHeader = 0,
    kSlotParameters = 1,
    kSlotCoverPages = 2,
    kSlotScheduler = 3,
    kSlotScanning = 4,
    kSlotAttachments = 5,
    kSlotOptions = 6,
};

constexpr size_t kBillingCodeSize = 21;

struct FaxSheetState {
    UIEditor* Editor = nullptr;
    FaxParameters* Parameters = nullptr;
    FaxCoverPages* CoverPages = nullptr;
    FaxScheduler* Scheduler = nullptr;
    FaxScanning* Scanning = nullptr;
    FaxAttachments* Attachments = nullptr;
    FaxOptions* Options = nullptr;
    // The compose faxes an existing scanned image (set before the sheet is built).
    bool ScanImageCompose = false;
    // The recipient limit's warning has been shown and the list is still at the limit.
    bool RecipientLimitWarned = false;
    // [Personal] BillingCode from before the compose, written back after it; empty when none.
    char PendingBillingCode[kBillingCodeSize] = "";
};

// The process's composer.
extern FaxSheetState Composer;
// The composer's editor, null while no composer is open.
extern UIEditor* const& FaxSheet;

// Builds the sheet (FaxSheet must be null): every page reference is set afterwards.
// initialRecipient: an e-mail address to start the list with, or null/empty.
void BuildFaxSheet(const char* initialRecipient, int startPage);
// Deletes the editor with its pages and clears every reference.
void DeleteFaxSheet();
// Whether the Send buttons may be enabled.
bool CanSendFax();
// Hands a drop on the host to the page it belongs to; false when no compose page is the given
// page (the caller then releases the drop).
bool DispatchComposeDrop(UIDialog* page, HDROP drop);
// The Delete key with the focus on the recipient list or the attachment list of the current
// page: posts that page's remove command. True when it did.
bool ComposeDeleteKey(HWND focus);
