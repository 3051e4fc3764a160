// The one owner of kernel and service-manager handles, for the client, the launcher and tests.
// Null and INVALID_HANDLE_VALUE both mean "no handle" (CreateFile fails with the latter).
#pragma once
#include <windows.h>

template <typename H, BOOL(WINAPI* Close)(H)>
class ScopedHandle {
public:
    ScopedHandle() = default;
    explicit ScopedHandle(H handle) : handle_(handle) {}
    ~ScopedHandle() { Reset(); }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    void Reset(H handle = nullptr) {
        if (*this)
            Close(handle_);
        handle_ = handle;
    }
    H Get() const { return handle_; }
    explicit operator bool() const {
        return handle_ != nullptr && reinterpret_cast<HANDLE>(handle_) != INVALID_HANDLE_VALUE;
    }

private:
    H handle_ = nullptr;
};

using ScopedKernelHandle = ScopedHandle<HANDLE, CloseHandle>;
using ScopedServiceHandle = ScopedHandle<SC_HANDLE, CloseServiceHandle>;
using ScopedLibrary = ScopedHandle<HMODULE, FreeLibrary>;
