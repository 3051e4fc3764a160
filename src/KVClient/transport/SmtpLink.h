// What the SMTP session asks of the application: the working window's queued-file list, the
// delivery-failure notice and the compose flag. The application registers its link when the
// working window exists; without one the session finds no queued file and shows no notice.
#pragma once
#include <deque>
#include <string>

class SmtpLink {
public:
    virtual ~SmtpLink() = default;
    // The working window's list of queued message paths (PaneWnd::QueuedFiles).
    virtual std::deque<std::string>& QueuedFiles() = 0;
    // Replaces the delivery-failure notice on screen (CurrentNotice) by a new one for the file.
    virtual void OpenDeliveryNotice(const char* queuedFile, const char* text, const char* caption) = 0;
    // FaxJustComposed: read, and cleared at the end of a run.
    virtual bool FaxJustComposed() const = 0;
    virtual void ClearFaxJustComposed() = 0;
};

void SetSmtpLink(SmtpLink* link);
SmtpLink* GetSmtpLink();
