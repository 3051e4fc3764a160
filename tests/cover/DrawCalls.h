// Counts the cover renderer's text and picture drawing in this test program: its import table
// entries for DrawTextA and OleDraw (the renderer is linked into the program) are pointed at
// counters that record the call and pass it on, for as long as a DrawCalls object lives.
#pragma once
#include <windows.h>
#include <ole2.h>

#include <cstring>
#include <string>
#include <vector>

namespace drawcalls {

struct Record {
    int texts = 0;
    std::size_t characters = 0;   // drawn by all texts together
    std::vector<std::string> shown;  // each text as drawn, up to its first 4,096 bytes
    int pictures = 0;
};

inline Record& Current() {
    static Record record;
    return record;
}

using DrawTextFunction = int(WINAPI*)(HDC, LPCSTR, int, LPRECT, UINT);
using OleDrawFunction = HRESULT(WINAPI*)(IUnknown*, DWORD, HDC, LPCRECT);
inline DrawTextFunction& RealDrawText() {
    static DrawTextFunction f = nullptr;
    return f;
}
inline OleDrawFunction& RealOleDraw() {
    static OleDrawFunction f = nullptr;
    return f;
}

inline int WINAPI CountedDrawText(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format) {
    const std::size_t n = text ? (length < 0 ? std::strlen(text) : static_cast<std::size_t>(length)) : 0;
    ++Current().texts;
    Current().characters += n;
    Current().shown.emplace_back(text ? text : "", n < 4096 ? n : 4096);
    return RealDrawText()(dc, text, length, rect, format);
}

inline HRESULT WINAPI CountedOleDraw(IUnknown* object, DWORD aspect, HDC dc, LPCRECT place) {
    ++Current().pictures;
    return RealOleDraw()(object, aspect, dc, place);
}

// The program's import slot of `function` from `library`, or null.
inline void** ImportSlot(const char* library, const char* function) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), library) != 0)
            continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                return reinterpret_cast<void**>(&slots->u1.Function);
        }
    }
    return nullptr;
}

inline bool Swap(void** slot, void* value, void** old) {
    DWORD protection = 0;
    if (!slot || !VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection))
        return false;
    *old = *slot;
    *slot = value;
    VirtualProtect(slot, sizeof *slot, protection, &protection);
    return true;
}

class DrawCalls {
public:
    DrawCalls() {
        Current() = Record{};
        void* old = nullptr;
        textSlot_ = ImportSlot("user32.dll", "DrawTextA");
        if (Swap(textSlot_, reinterpret_cast<void*>(&CountedDrawText), &old))
            RealDrawText() = reinterpret_cast<DrawTextFunction>(old);
        pictureSlot_ = ImportSlot("ole32.dll", "OleDraw");
        if (Swap(pictureSlot_, reinterpret_cast<void*>(&CountedOleDraw), &old))
            RealOleDraw() = reinterpret_cast<OleDrawFunction>(old);
    }
    ~DrawCalls() {
        void* old = nullptr;
        if (RealDrawText())
            Swap(textSlot_, reinterpret_cast<void*>(RealDrawText()), &old);
        if (RealOleDraw())
            Swap(pictureSlot_, reinterpret_cast<void*>(RealOleDraw()), &old);
    }
    DrawCalls(const DrawCalls&) = delete;
    DrawCalls& operator=(const DrawCalls&) = delete;
    // Both drawing calls are counted.
    bool Hooked() const { return RealDrawText() && RealOleDraw(); }
    const Record& Calls() const { return Current(); }
    void Clear() { Current() = Record{}; }

private:
    void** textSlot_ = nullptr;
    void** pictureSlot_ = nullptr;
};

}  // namespace drawcalls
