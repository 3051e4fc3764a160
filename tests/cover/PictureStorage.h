// The compound file of a static picture object (an all-black 64 x 64 DIB saved by OLE the way the
// cover editor stores one), as bytes for cover files.
#pragma once
#include <windows.h>
#include <ole2.h>

#include <string>

namespace pictures {

// Offers one all-black 64 x 64 DIB.
class DibSource : public IDataObject {
public:
    DibSource() {
        const int w = 64, h = 64;
        // One bit per pixel makes a 64-pixel row 8 bytes, already the multiple of 4 that DIB rows
        // need; the pixels take 8 * 64 = 512 bytes.
        const std::size_t stride = 8;
        // The 8 extra bytes hold the two RGBQUAD palette entries. Zeroed memory also supplies
        // colour 0 and the header fields not set below, such as biCompression (BI_RGB).
        dib_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + 8 + stride * h);
        auto* head = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib_));
        head->biSize = sizeof(BITMAPINFOHEADER);
        head->biWidth = w;
        head->biHeight = h;
        head->biPlanes = 1;
        head->biBitCount = 1;
        head->biClrUsed = 2;
        auto* colours = reinterpret_cast<RGBQUAD*>(head + 1);
        colours[1] = RGBQUAD{255, 255, 255, 0};  // rows stay 0: all colour 0, black
        GlobalUnlock(dib_);
    }
    ~DibSource() { GlobalFree(dib_); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        // No AddRef is needed here, because the counts below are fixed.
        if (iid == IID_IUnknown || iid == IID_IDataObject) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are constant and Release deletes nothing: the object lives on its creator's stack
    // and must outlast every pointer handed out.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        // tymed is a bit mask, so a caller that accepts several media still passes if HGLOBAL is
        // among them.
        if (format->cfFormat != CF_DIB || !(format->tymed & TYMED_HGLOBAL))
            return DV_E_FORMATETC;
        medium->tymed = TYMED_HGLOBAL;
        // The receiver gets its own copy: with pUnkForRelease null, ReleaseStgMedium frees the
        // handle, and the destructor still frees dib_.
        medium->hGlobal = OleDuplicateData(dib_, CF_DIB, 0);
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        return format->cfFormat == CF_DIB ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    HGLOBAL dib_;
};

// The compound file of a static picture object, as bytes.
inline std::string StaticPictureStorage() {
    // Stays empty if any step before the copy fails.
    std::string bytes;
    // S_FALSE (OLE already initialised on this thread) passes as success and is balanced by
    // OleUninitialize too.
    if (FAILED(OleInitialize(nullptr)))
        return bytes;
    ILockBytes* lockBytes = nullptr;
    IStorage* storage = nullptr;
    IOleObject* object = nullptr;
    DibSource source;
    FORMATETC format{CF_DIB, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // Each step needs the one before it, so the chain stops at the first failure. TRUE ties the
    // memory block to lockBytes: it is freed with the last release.
    if (SUCCEEDED(CreateILockBytesOnHGlobal(nullptr, TRUE, &lockBytes)) &&
        SUCCEEDED(StgCreateDocfileOnILockBytes(lockBytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                               &storage)) &&
        SUCCEEDED(OleCreateStaticFromData(&source, IID_IOleObject, OLERENDER_FORMAT, &format, nullptr, storage,
                                          reinterpret_cast<void**>(&object)))) {
        IPersistStorage* persist = nullptr;
        if (SUCCEEDED(object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist)))) {
            // TRUE says the object is saved into the storage it was created in, hence
            // SaveCompleted gets null rather than a new storage.
            OleSave(persist, storage, TRUE);
            persist->SaveCompleted(nullptr);
            persist->Release();
        }
        // Commit before measuring and copying, so that the byte array holds the finished compound
        // file.
        storage->Commit(STGC_DEFAULT);
        STATSTG stat{};
        HGLOBAL memory = nullptr;
        // The length comes from Stat because the global block itself may be larger than the file.
        if (SUCCEEDED(lockBytes->Stat(&stat, STATFLAG_NONAME)) && SUCCEEDED(GetHGlobalFromILockBytes(lockBytes, &memory))) {
            const char* p = static_cast<const char*>(GlobalLock(memory));
            bytes.assign(p, static_cast<std::size_t>(stat.cbSize.QuadPart));
            GlobalUnlock(memory);
        }
    }
    // Also reached after a failure, when pointers not yet filled are null. All interfaces go
    // before OleUninitialize.
    if (object)
        object->Release();
    if (storage)
        storage->Release();
    if (lockBytes)
        lockBytes->Release();
    OleUninitialize();
    return bytes;
}

}  // namespace pictures
