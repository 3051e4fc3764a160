// Runs the SMTP session modally over the working window's queued files (dialog template 1199,
// visible, or 1198); the session takes the files from the front of the list and claims each.
#pragma once

namespace OWL {
class TWindow;
}

void RunSmtpSession(OWL::TWindow* parent, int templateId);

// Ends the running session, when one runs (the client exits): no further message starts, an open
// Disconnect question goes, and the one in flight stays queued unless the server's final reply to
// it was read (a reply due after the terminator is waited for a few seconds).
void StopSmtpSession();
