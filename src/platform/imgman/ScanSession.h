// One acquisition session of the image library: the window that receives the pages, the
// application identity and the settings the caller gave, and the acquisition itself.
#pragma once
#include <windows.h>

#include <string>

#include "platform/TwainProtocol.h"

namespace imagelib {

struct ScanSettings {
    twain::Identity identity;
    int brightness = 0;  // -1000 to 1000
    int contrast = 0;
    int resolution = 0;  // dpi; 0 leaves the source's own
};

class ScanSession {
public:
    explicit ScanSession(HWND window);
    ScanSettings& Settings() { return settings_; }
    HWND Window() const { return window_; }

    // Acquires up to count pages (the feeder's, when mode has the feeder bit; otherwise one
    // page) and sends each to the window. True when the source was opened and every page that
    // came was transferred.
    bool Acquire(int count, int mode);

private:
    bool Configure(class SourceManager& manager, int count, int mode, bool& memoryTransfer);
    bool RunUntilDone(class SourceManager& manager, bool memoryTransfer);
    bool TransferPages(class SourceManager& manager, bool memoryTransfer, bool& finished);
    void Deliver(HGLOBAL dib);

    HWND window_;
    ScanSettings settings_;
};

// The product name of the source chosen in this process (empty: the manager's default).
std::string& ChosenSourceName();

}  // namespace imagelib
