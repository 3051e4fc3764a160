// The platform's TWAIN source manager, opened for one use: loaded (the 64-bit manager TWAINDSM.dll
// first, then twain_32.dll), opened with the application's identity on a window, closed and
// unloaded by the destructor.
#pragma once
#include <windows.h>

#include <string>

#include "KVClient/foundation/ScopedHandle.h"
#include "platform/TwainProtocol.h"

namespace imagelib {

class SourceManager {
public:
    SourceManager(const twain::Identity& application, HWND window);
    ~SourceManager();
    SourceManager(const SourceManager&) = delete;
    SourceManager& operator=(const SourceManager&) = delete;

    bool IsOpen() const { return open_; }

    // A call of the manager itself (no source).
    twain::UInt16 Manager(twain::UInt32 dg, twain::UInt16 dat, twain::UInt16 msg, void* data);
    // A call of the open source.
    twain::UInt16 Source(twain::UInt32 dg, twain::UInt16 dat, twain::UInt16 msg, void* data);
    // The condition code of the last failure (of the open source when one is open).
    twain::UInt16 Condition();

    // Whether any source is listed.
    bool AnySource();
    // Opens the source of that product name when one is listed, otherwise the default source.
    bool OpenSource(const std::string& productName);
    void CloseSource();
    const twain::Identity& SourceIdentity() const { return source_; }
    twain::Identity& Application() { return application_; }

    // Sets a one-value capability of the open source; true when the source took it.
    bool SetOneValue(twain::UInt16 cap, twain::UInt16 itemType, twain::UInt32 item);

private:
    ScopedLibrary library_;
    twain::DsmEntryProc entry_ = nullptr;
    twain::Identity application_{};
    twain::Identity source_{};
    HWND window_ = nullptr;
    bool open_ = false;
    bool sourceOpen_ = false;
};

// The application identity the library uses before the caller sets its own.
twain::Identity DefaultIdentity();

}  // namespace imagelib
