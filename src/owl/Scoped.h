// The one owner template for every kind of handle: kernel handles, service handles, libraries,
// registry keys, find handles, GDI objects and device contexts, COM interfaces. A kind is its
// handle type and the call that gives it back; null (and INVALID_HANDLE_VALUE, which CreateFile
// and FindFirstFile return on failure) mean "none".
#pragma once
#include <windows.h>

#include <utility>

namespace OWL {

template <typename H, auto Close>
class Scoped {
public:
    Scoped() = default;
    explicit Scoped(H handle) : handle_(handle) {}
    ~Scoped() { Reset(); }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
    Scoped(Scoped&& other) noexcept : handle_(std::exchange(other.handle_, H{})) {}
    Scoped& operator=(Scoped&& other) noexcept {
        if (this != &other)
            Reset(std::exchange(other.handle_, H{}));
        return *this;
    }

    void Reset(H handle = H{}) {
        if (Valid(handle_))
            Close(handle_);
        handle_ = handle;
    }
    // Gives the handle up without closing it.
    H Detach() { return std::exchange(handle_, H{}); }
    H Get() const { return handle_; }
    explicit operator bool() const { return Valid(handle_); }

private:
    static bool Valid(H handle) {
        if (handle == H{})
            return false;
        if constexpr (sizeof(H) == sizeof(HANDLE))
            return reinterpret_cast<HANDLE>(handle) != INVALID_HANDLE_VALUE;
        return true;
    }
    H handle_ = H{};
};

// A COM interface pointer, released with its owner.
template <class I>
using ScopedCom = Scoped<I*, [](I* object) { object->Release(); }>;

}  // namespace OWL
