// The working window's share of client-side printing: while an attachment prints, the document
// that the fax printer driver produced (handed over by the client instance the driver started)
// goes to the print dialog instead of into the next fax.
#include "KVClient/app/PaneWnd.h"
#include "KVClient/printing/ClientSidePrint.h"

bool PaneWnd::TakePrintedFile(const char* path) { return ForwardPrintedFile(path); }

bool PaneWnd::PrintingAttachments() const { return ClientSidePrinting.printing; }
