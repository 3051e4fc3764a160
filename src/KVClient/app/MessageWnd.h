// The delivery-failure notice: one modeless dialog over the working window that shows why a queued
// fax could not be delivered and offers Resend, Cancel fax and the settings. While a notice exists
// the queue is not flushed.
#pragma once
#include "owl/Controls.h"
#include "owl/Dialog.h"

class MessageWnd : public OWL::TDialog {
public:
    static constexpr int kQueuedFileSize = 260;  // room for a full path

    MessageWnd(OWL::TWindow* parent, const char* queuedFile, int resourceId = 1288);
    ~MessageWnd() override;

    void SetupWindow() override;
    // Replaces the failure text and repaints at once.
    void SetText(const char* text);
    const char* QueuedFile() const { return queuedFile_; }

    void CmResend();
    void CmCancelFax();
    void CmOpenProperties();
    // Esc (IDCANCEL) and any other close act like Resend.
    void CmClose();

    DECLARE_RESPONSE_TABLE(MessageWnd);

private:
    // The one place that ends the notice's standing (CurrentNotice).
    void Withdraw();

    OWL::TEdit* message_;
    OWL::TEdit* file_;
    char queuedFile_[kQueuedFileSize];
};

// The notice on screen, or null.
extern MessageWnd* CurrentNotice;
// True while a notice stands: it holds every flush and any exit after sending.
inline bool NoticeShown() { return CurrentNotice != nullptr; }

// The opening protocol of both openers (the SMTP session and the pickup flush): replaces a notice
// on screen by a new one for the queued file, with the text and the caption.
void OpenDeliveryNotice(const char* queuedFile, const char* text, const char* caption);
// Closes and deletes the notice on screen, if any (the queued file stays).
void CloseDeliveryNotice();
