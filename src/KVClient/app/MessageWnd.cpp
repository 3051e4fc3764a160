#include "KVClient/app/MessageWnd.h"

#include <cstring>
#include <utility>

#include "KVClient/app/ModalRun.h"
#include "KVClient/app/PaneWnd.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/foundation/WindowPlacement.h"
#include "KVClient/res/resource.h"

MessageWnd* CurrentNotice = nullptr;

DEFINE_RESPONSE_TABLE1(MessageWnd, OWL::TDialog)
    EV_COMMAND(IDC_NOTICE_RESEND, CmResend),
    EV_COMMAND(IDC_NOTICE_CANCEL_FAX, CmCancelFax),
    EV_COMMAND(IDC_NOTICE_PROPERTIES, CmOpenProperties),
    EV_COMMAND(IDCANCEL, CmClose),
END_RESPONSE_TABLE;

MessageWnd::MessageWnd(OWL::TWindow* parent, const char* queuedFile, int resourceId)
    : OWL::TDialog(parent, resourceId),
      message_(new OWL::TEdit(this, IDC_NOTICE_TEXT, 5000)),
      file_(new OWL::TEdit(this, IDC_NOTICE_FILE, 256)) {
    // A path longer than the buffer is cut; a full path always fits.
    CopyCut(queuedFile_, kQueuedFileSize, queuedFile);
    message_->DisableTransfer();
    file_->DisableTransfer();
    // Ended by its own buttons while the loop runs: the loop deletes it after the message.
    SetFlag(OWL::wfDeleteOnClose);
}

MessageWnd::~MessageWnd() {
    Destroy(IDCANCEL);
    Withdraw();
}

void MessageWnd::Withdraw() {
    // Another notice may already stand in this one's place (the opener replaced it).
    if (CurrentNotice == this)
        CurrentNotice = nullptr;
}

void MessageWnd::SetupWindow() {
    OWL::TDialog::SetupWindow();
    CenterOverParent(GetHandle());
    file_->SetText(queuedFile_);
    UpdateWindow();
}

void MessageWnd::SetText(const char* text) {
    message_->Clear();
    message_->SetText(text ? text : "");
    UpdateWindow();
}

void MessageWnd::CmResend() {
    Withdraw();
    Destroy(IDCANCEL);  // the message loop deletes the object
}

void MessageWnd::CmClose() { CmResend(); }

void MessageWnd::CmCancelFax() {
    char caption[254] = "";
    CopyCut(caption, LoadResString(IDS_PROGRAM_QUESTION));
    if (!caption[0])
        CopyCut(caption, "Program Question");
    char text[512];
    CopyCut(text, LoadResString(IDS_CONFIRM_CANCEL_FAX));
    int answer;
    {
        ModalRun run;  // an exit that arrives meanwhile waits for the box
        BusyScope busy(*this);
        // Owned by the notice, so the notice cannot be ended under its own question.
        answer = ShowMessageBox(GetHandle(), text, caption, MB_YESNO | MB_ICONQUESTION);
    }
    if (!GetHandle())
        return;
    if (answer == IDYES)
        DeleteFileA(queuedFile_);  // the message only; a lock beside it is not ours to remove
    // A failure that came meanwhile is the notice's news now; else Yes ends the notice.
    if (ShowDeferred() || answer != IDYES)
        return;
    CmResend();
}

void MessageWnd::CmOpenProperties() {
    if (!MainPane)
        return;
    {
        BusyScope busy(*this);
        MainPane->OpenProperties(this);
    }
    ShowDeferred();
}

void MessageWnd::Defer(const char* queuedFile, const char* text, const char* caption) {
    deferred_ = Failure{queuedFile ? queuedFile : "", text ? text : "", caption ? caption : ""};
}

bool MessageWnd::ShowDeferred() {
    if (!deferred_ || Busy())
        return false;
    const Failure failure = std::move(*deferred_);
    deferred_.reset();
    ShowFailure(failure.queuedFile.c_str(), failure.text.c_str(), failure.caption.c_str());
    return true;
}

void MessageWnd::ShowFailure(const char* queuedFile, const char* text, const char* caption) {
    CopyCut(queuedFile_, kQueuedFileSize, queuedFile);
    file_->SetText(queuedFile_);
    SetText(text);
    SetCaption(caption ? caption : "");
}

void OpenDeliveryNotice(const char* queuedFile, const char* text, const char* caption) {
    // Replacing a busy notice would take its editor or question (and what the user typed) with it.
    if (CurrentNotice && CurrentNotice->Busy()) {
        CurrentNotice->Defer(queuedFile, text, caption);
        return;
    }
    CloseDeliveryNotice();
    if (!MainPane)
        return;
    auto* notice = new MessageWnd(MainPane, queuedFile);
    CurrentNotice = notice;
    if (!notice->Create()) {
        delete notice;  // clears CurrentNotice
        return;
    }
    notice->SetText(text);
    notice->SetCaption(caption ? caption : "");
    notice->Show(SW_SHOWNORMAL);
}

void CloseDeliveryNotice() {
    if (MessageWnd* old = CurrentNotice) {
        CurrentNotice = nullptr;
        delete old;
    }
}
