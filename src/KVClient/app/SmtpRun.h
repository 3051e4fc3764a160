// Runs the SMTP session modally over the working window's queued files (dialog template 1199,
// visible, or 1198); the session takes the files from the front of the list and claims each.
#pragma once

namespace OWL {
class TWindow;
}

void RunSmtpSession(OWL::TWindow* parent, int templateId);
