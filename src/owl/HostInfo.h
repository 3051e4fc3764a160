// Host name lookup through WinSock's asynchronous service, and the toolkit's texts for WinSock errors.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <memory>
#include <string>

namespace OWL {

// One asynchronous A-record lookup at a time. The completion is posted to the given window with the
// given message: wParam = the task handle, lParam = WSAMAKEASYNCREPLY(buffer length, error), so the
// WinSock error is the high word of lParam. The window's handler calls Complete with lParam before
// it reads the result. The manager owns the result buffer; destroying it (or starting another lookup)
// cancels a pending lookup.
class THostInfoManager {
public:
    THostInfoManager();
    ~THostInfoManager();
    THostInfoManager(const THostInfoManager&) = delete;
    THostInfoManager& operator=(const THostInfoManager&) = delete;

    // Starts the lookup; 0 when it started, else the WinSock error (also kept in GetLastError).
    int GetHostInfoAsync(HWND window, UINT msg, const char* name);
    // Ends the pending lookup with the completion's lParam; returns its WinSock error (0 = found).
    int Complete(LPARAM lp);
    // Cancels a pending lookup; its completion message may still arrive and must then be ignored.
    void Cancel();

    bool IsPending() const { return task_ != nullptr; }
    HANDLE GetTaskHandle() const { return task_; }
    int GetLastError() const { return lastError_; }
    // The result after a successful Complete: the entry, its canonical name, its first address.
    const hostent* GetHostEntry() const;
    std::string GetCanonicalName() const;
    bool GetAddress(in_addr& address, int index = 0) const;
    std::string GetDottedAddress(int index = 0) const;

private:
    std::unique_ptr<char[]> buffer_;
    HANDLE task_ = nullptr;
    int lastError_ = 0;
    bool valid_ = false;
};

// The toolkit's English text for a WinSock error.
class TSocketError {
public:
    explicit TSocketError(int error, size_t maxLength = 128) : error_(error), maxLength_(maxLength) {}
    int GetReasonValue() const { return error_; }
    // The text, cut to maxLength characters.
    std::string GetReasonString() const;
    // Copies the text into buffer (size counts the NUL).
    void GetReasonString(char* buffer, size_t size) const;

private:
    int error_;
    size_t maxLength_;
};

}  // namespace OWL
