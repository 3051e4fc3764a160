// The open broadcast wizard's pages, process-wide: set while the wizard runs, null otherwise. The
// working window's intake hands fax-viewer records to the source page through them.
#pragma once
#include "owl/PropertySheet.h"

class Broadcast1;
class Broadcast2;
class Broadcast3;
class Broadcast5;
class Broadcast6;

struct BroadcastWizardPages {
    Broadcast1* Source = nullptr;
    Broadcast2* Image = nullptr;
    Broadcast3* Cover = nullptr;
    Broadcast5* Sender = nullptr;
    Broadcast6* Ready = nullptr;
};

extern BroadcastWizardPages OpenWizardPages;

// Set by the last page when the user finishes the wizard, just before it asks the working window
// to send; the send takes it back. A send asked for without it (a cancelled wizard, a second
// request) does nothing.
extern bool BroadcastFinished;

// The wizard's sheet: centred on the screen like the client's other windows when it first shows
// (the system sizes it only after its set-up).
class BroadcastWizardSheet : public OWL::TPropertySheet {
public:
    using OWL::TPropertySheet::TPropertySheet;
    LRESULT EvShowWindow(WPARAM show, LPARAM);

    DECLARE_RESPONSE_TABLE(BroadcastWizardSheet);

private:
    bool centred_ = false;
};
