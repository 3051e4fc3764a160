#include "KVClient/app/SmtpRun.h"

#include "KVClient/transport/SmtpWnd.h"

void RunSmtpSession(OWL::TWindow* parent, int templateId) {
    SmtpWnd session(parent, templateId);
    session.Execute();
}
