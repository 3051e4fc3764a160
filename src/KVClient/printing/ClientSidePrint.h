// Client-side printing: attachments of kinds the fax server cannot convert are printed here, one
// after the other, through the product's fax printer driver, and each is replaced in the list by
// the document that the driver produces. The driver hands that document to the running client
// as a printed file; the working window passes it on with ForwardPrintedFile.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "KVClient/foundation/AutoPrint.h"
#include "KVClient/printing/PrintingMessages.h"
#include "owl/Dialog.h"

// The fax printer driver as WIN.INI's default device: printer, driver, port.
constexpr const char* kFaxPrinterDevice = "Pellinor Printer Driver,Pellinor Print Driver,Wenrox";

// True for the kinds the server takes as they are: the text from the path's last '.' is ".FMF",
// ".DCX", ".CPE", ".COV", ".TIF" or ".TXT", in any case.
bool IsFaxReadyFile(const char* path);

// Process-wide state shared with the working window (user-interface thread only): set while one
// document prints, cleared together.
struct ClientSidePrintState {
    bool printing = false;
    HWND dialogWindow = nullptr;  // the print dialog's window
    int index = -1;               // the list index of the document that prints
    void Clear() { *this = ClientSidePrintState(); }
};
extern ClientSidePrintState ClientSidePrinting;

// Prints every entry of files that is not fax-ready and replaces it by the produced document.
// 0: nothing needed printing, or every entry printed and was replaced; 1: the user ended the
// dialog (the caller keeps its page open). The event "Tolvane Printing" exists meanwhile.
int PrintUnsupportedAttachments(std::vector<std::string>& files, OWL::TWindow* parent);

// The working window's share: while a document prints, a printed file that exists and is
// fax-ready is posted to the print dialog (UM_PRINT_DONE). True when it was taken; otherwise the
// caller treats it as any other handed-over file.
bool ForwardPrintedFile(const char* path);

// The shell's error text (string resource) for a ShellExecute result of 32 or below.
unsigned ShellErrorStringId(INT_PTR shellResult);

class ClientSidePrintDialog : public OWL::TDialog {
public:
    static constexpr int kTemplate = 1293;
    static constexpr int kStatusId = 1280;
    static constexpr size_t kDeviceSize = 256;  // 255 characters and the NUL

    // files is borrowed for the dialog's life.
    ClientSidePrintDialog(OWL::TWindow* parent, std::vector<std::string>& files);
    // Restores the default printer when a document was still printing.
    ~ClientSidePrintDialog() override;

    void SetupWindow() override;
    LRESULT PrintNext(WPARAM, LPARAM);
    LRESULT OnPrinted(WPARAM file, LPARAM);
    // IDOK (Enter, whatever has the focus) ends the dialog as its button does: IDCANCEL. Only
    // PrintNext, when every entry printed, ends it with IDOK.
    void CmOk();

    DECLARE_RESPONSE_TABLE(ClientSidePrintDialog);

private:
    void PrintFile();
    void ShowFailure(const std::string& path, const std::string& reason);
    void RestoreDevice();
    void CloseLaunched();

    std::vector<std::string>& files_;
    size_t index_ = 0;
    std::string savedDevice_;
    LaunchedProcess launched_;
};
