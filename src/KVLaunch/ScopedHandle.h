// Owners of the launcher's kernel and service-manager handles.
#pragma once
#include <windows.h>

// Owns one handle and closes it, when the owner goes out of scope, with the function given as
// template argument. Copying is deleted so that two owners cannot close the same handle; null
// means nothing is owned.
template <typename H, BOOL(WINAPI* Close)(H)>
class ScopedHandle {
public:
    explicit ScopedHandle(H handle = nullptr) : handle_(handle) {}
    ~ScopedHandle() {
        if (handle_)
            Close(handle_);
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    H Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    H handle_;
};

using ScopedKernelHandle = ScopedHandle<HANDLE, CloseHandle>;
using ScopedServiceHandle = ScopedHandle<SC_HANDLE, CloseServiceHandle>;
