/*
 * Forwards scanner and TIFF calls to entry points that the constructor looks up once by ordinal. A
 * failed lookup leaves a null pointer, and each forwarding method tests its own pointer, so
 * callers need not ask Loaded() first. The session that OpenSession returns is not kept here: the
 * caller passes it to the later calls and ends it with CloseSession.
 */
#include "KVClient/app/ImageLibrary.h"

#include "KVClient/foundation/ClientPaths.h"

namespace {
// The application identity the client gives the scanner.
constexpr int kVersionMajor = 7;
constexpr int kVersionMinor = 2;
constexpr int kLanguageEnglishUsa = 13;
constexpr int kCountryUsa = 1;
constexpr const char* kVersionText = "7.2.2";
constexpr const char* kManufacturer = "Dovre Technologies";
constexpr const char* kProductFamily = "Messaging products";
constexpr const char* kProductName = "Pellinor";
// The two fixed arguments of the acquisition call.
constexpr int kAcquireReserved1 = 1;
constexpr int kAcquireReserved2 = 0;

template <typename F>
void Bind(HMODULE module, WORD ordinal, F& proc) {
    // MAKEINTRESOURCEA puts the ordinal in the low word of the name pointer, which is how
    // GetProcAddress tells it from a name. The cast is unchecked, so F must match the export's
    // signature and calling convention.
    proc = module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))))
                  : nullptr;
}
}  // namespace

ImageLibrary::ImageLibrary(const std::string& path) {
    // By full path only: the library is ours, beside the program.
    module_.Reset(LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    HMODULE m = module_.Get();
    Bind(m, imagelib::kSelectSource, selectSource_);
    Bind(m, imagelib::kSourceAvailable, sourceAvailable_);
    Bind(m, imagelib::kOpenSession, openSession_);
    Bind(m, imagelib::kSetIdentity, setIdentity_);
    Bind(m, imagelib::kSetBrightnessContrast, setBrightnessContrast_);
    Bind(m, imagelib::kSetResolution, setResolution_);
    Bind(m, imagelib::kAcquire, acquire_);
    Bind(m, imagelib::kCloseSession, closeSession_);
    Bind(m, imagelib::kWriteTiff, writeTiff_);
}

ImageLibrary& ImageLibrary::Program() {
    // The static is built once and kept even when the load failed, so a failed load is not tried
    // again in this process.
    static ImageLibrary library(std::string(ProgramDirectory()) + imagelib::kFileName);
    return library;
}

int ImageLibrary::SelectSource(HWND owner) { return selectSource_ ? selectSource_(owner) : 0; }

bool ImageLibrary::SourceAvailable(HWND owner) { return sourceAvailable_ && sourceAvailable_(owner) != 0; }

imagelib::Session ImageLibrary::OpenSession(HWND window) { return openSession_ ? openSession_(window) : 0; }

void ImageLibrary::SetIdentity(imagelib::Session session) {
    if (setIdentity_)
        setIdentity_(session, kVersionMajor, kVersionMinor, kLanguageEnglishUsa, kCountryUsa, kVersionText,
                     kManufacturer, kProductFamily, kProductName);
}

void ImageLibrary::SetBrightnessContrast(imagelib::Session session, int brightness, int contrast) {
    // Both values are narrowed to 16 bits, so they must lie within -32768 to 32767: 40000 would
    // arrive as -25536.
    if (setBrightnessContrast_)
        setBrightnessContrast_(session, static_cast<short>(brightness), static_cast<short>(contrast));
}

void ImageLibrary::SetResolution(imagelib::Session session, int dpi) {
    if (setResolution_)
        setResolution_(session, dpi);
}

int ImageLibrary::Acquire(imagelib::Session session, int count, int mode) {
    return acquire_ ? acquire_(session, count, kAcquireReserved1, mode, kAcquireReserved2) : 0;
}

void ImageLibrary::CloseSession(imagelib::Session session) {
    if (closeSession_)
        closeSession_(session);
}

bool ImageLibrary::WriteTiff(const char* path, HGLOBAL dib, HWND owner) {
    // Exactly 1 counts as written; another nonzero result gives false, unlike SourceAvailable,
    // which takes any nonzero answer as yes.
    return writeTiff_ && writeTiff_(path, 0, dib, 0, owner, imagelib::kTiffFormat) == 1;
}
