// The unattended auto-fax submission of the start files, run once by the working window's
// start-up stage in auto mode (the caller clears AutoMode first).
#pragma once
#include "KVClient/app/AutoFaxJob.h"

// Queues the start files as one fax (AutoFaxJob.h) and settles what follows: a queued fax sets the
// working window's exit-after-send; a fax that could not be queued keeps the printed documents
// (they leave the session's temporary files) and tells the user, and no automatic exit follows;
// with no printed document nothing happens at all, and the start counts as one that sent nothing.
AutoFaxOutcome AutoFaxSubmit();
