#include "KVClient/app/SmtpRun.h"

#include "KVClient/transport/SmtpWnd.h"

namespace {
SmtpWnd* running = nullptr;  // the session whose modal run is open
}  // namespace

void RunSmtpSession(OWL::TWindow* parent, int templateId) {
    SmtpWnd session(parent, templateId);
    SmtpWnd* const outer = running;
    running = &session;
    session.Execute();
    running = outer;
}

void StopSmtpSession() {
    if (running)
        running->StopRun();
}
