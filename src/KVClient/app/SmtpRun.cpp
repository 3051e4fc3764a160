#include "KVClient/app/SmtpRun.h"

// Until the SMTP session lands the queue waits for a pickup directory: nothing is sent and
// nothing is lost.
void RunSmtpSession(OWL::TWindow*, int) {}
