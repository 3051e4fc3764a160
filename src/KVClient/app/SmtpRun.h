// Runs the SMTP session modally over the working window's queued files (dialog template 1199,
// visible, or 1198). The session window is the transport's; this is the one place the flush
// starts it.
#pragma once

namespace OWL {
class TWindow;
}

void RunSmtpSession(OWL::TWindow* parent, int templateId);
