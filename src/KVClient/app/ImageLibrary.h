// The image library "IMGMAN32.dll" beside the program, bound by ordinal on first use. A library
// that is missing, or lacks an ordinal, answers every call as a failure (no source, no session,
// nothing written).
#pragma once
#include <windows.h>

#include <string>

#include "KVClient/foundation/ScopedHandle.h"
#include "platform/ImageLibraryApi.h"

class ImageLibrary {
public:
    explicit ImageLibrary(const std::string& path);
    ImageLibrary(const ImageLibrary&) = delete;
    ImageLibrary& operator=(const ImageLibrary&) = delete;

    // The process-wide library of the program folder, loaded at the first call.
    static ImageLibrary& Program();

    bool Loaded() const { return static_cast<bool>(module_); }

    int SelectSource(HWND owner);
    bool SourceAvailable(HWND owner);
    imagelib::Session OpenSession(HWND window);
    void SetIdentity(imagelib::Session session);
    void SetBrightnessContrast(imagelib::Session session, int brightness, int contrast);
    void SetResolution(imagelib::Session session, int dpi);
    int Acquire(imagelib::Session session, int count, int mode);
    void CloseSession(imagelib::Session session);
    // Writes the DIB as a TIFF file; true when written. The DIB stays the caller's.
    bool WriteTiff(const char* path, HGLOBAL dib, HWND owner);

private:
    ScopedLibrary module_;
    imagelib::SelectSourceProc selectSource_ = nullptr;
    imagelib::SourceAvailableProc sourceAvailable_ = nullptr;
    imagelib::OpenSessionProc openSession_ = nullptr;
    imagelib::SetIdentityProc setIdentity_ = nullptr;
    imagelib::SetBrightnessContrastProc setBrightnessContrast_ = nullptr;
    imagelib::SetResolutionProc setResolution_ = nullptr;
    imagelib::AcquireProc acquire_ = nullptr;
    imagelib::CloseSessionProc closeSession_ = nullptr;
    imagelib::WriteTiffProc writeTiff_ = nullptr;
};
