// What the composer's pages ask of the application: its start files and scan image, its start
// flags, the scanner and client-side printing. The working window installs its implementation;
// without one the pages see empty state, no scanner and nothing to print.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct FaxAttachmentsData;

class ComposeApplication {
public:
    virtual ~ComposeApplication() = default;

    // Files to put into the fax; a scan replaces them with its page files.
    virtual std::vector<std::string>& StartFiles() = 0;
    // The image sent as the scanned image; empty when none.
    virtual std::string ScanImagePath() const = 0;
    virtual void SetScanImagePath(const std::string& path) = 0;
    // The start flags of a scanner start and of scan-and-e-mail.
    virtual bool ScannerStart() const = 0;
    virtual bool ScanAndEmail() const = 0;
    virtual void ClearScanStart() = 0;
    // The working window (the fax viewer's records go there).
    virtual HWND WorkingWindow() const = 0;

    // Scanning: whether a scanner source is there, choosing it, and one scan (true on success);
    // TakeScanPages then hands out that scan's page files, in order, and only those (files
    // handed over before or during the scan stay start files). asker is the window that asks (a
    // page of the composer): the boxes of the choice and of the scan are its window's.
    virtual bool ScannerAvailable() = 0;
    virtual void SelectScannerSource(HWND asker) = 0;
    virtual bool Scan(bool quick, HWND asker) = 0;
    virtual std::vector<std::string> TakeScanPages() = 0;

    // Prints the attachments the server cannot convert; 0 when the fax may go.
    virtual int PrintUnsupportedAttachments(FaxAttachmentsData& attachments, HWND owner) = 0;
};

// Installs the application's implementation (null: the built-in empty one). Not owned.
void SetComposeApplication(ComposeApplication* application);
// The installed implementation, or the built-in empty one.
ComposeApplication& ComposeApp();
