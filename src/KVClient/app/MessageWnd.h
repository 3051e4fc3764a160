// The delivery-failure notice: one modeless dialog over the working window that shows why a queued
// fax could not be delivered and offers Resend, Cancel fax and the settings. While a notice exists
// the queue is not flushed.
#pragma once
#include <optional>
#include <string>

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

    // True while the notice's own settings editor or question is open: the notice must stand until
    // they return, so a later failure is kept (Defer) and shown once they have.
    bool Busy() const { return busy_ > 0; }
    // Keeps the newest failure for the notice to show when it is no longer busy.
    void Defer(const char* queuedFile, const char* text, const char* caption);

    DECLARE_RESPONSE_TABLE(MessageWnd);

private:
    // The one place that ends the notice's standing (CurrentNotice).
    void Withdraw();
    // Shows the kept failure, if any; false when there was none.
    bool ShowDeferred();
    void ShowFailure(const char* queuedFile, const char* text, const char* caption);

    struct Failure {
        std::string queuedFile, text, caption;
    };
    // Marks the notice busy for the life of the object.
    class BusyScope {
    public:
        explicit BusyScope(MessageWnd& notice) : notice_(notice) { ++notice_.busy_; }
        ~BusyScope() { --notice_.busy_; }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        MessageWnd& notice_;
    };

    OWL::TEdit* message_;
    OWL::TEdit* file_;
    char queuedFile_[kQueuedFileSize];
    int busy_ = 0;
    std::optional<Failure> deferred_;
};

// The notice on screen, or null.
extern MessageWnd* CurrentNotice;
// True while a notice stands: it holds every flush and any exit after sending.
inline bool NoticeShown() { return CurrentNotice != nullptr; }

// The opening protocol of both openers (the SMTP session and the pickup flush): replaces a notice
// on screen by a new one for the queued file, with the text and the caption. A notice whose editor
// or question is open is not replaced: it shows the failure once they have returned.
void OpenDeliveryNotice(const char* queuedFile, const char* text, const char* caption);
// Closes and deletes the notice on screen, if any (the queued file stays).
void CloseDeliveryNotice();
