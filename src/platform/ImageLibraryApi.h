// The image library "IMGMAN32.dll" as the client binds it: by ordinal, with these signatures.
// Sessions are pointer-sized handles (0: none).
#pragma once
#include <windows.h>

namespace imagelib {

constexpr const char* kFileName = "IMGMAN32.dll";

// The ordinals.
constexpr WORD kWriteTiff = 116;
constexpr WORD kSelectSource = 300;
constexpr WORD kSourceAvailable = 302;
constexpr WORD kSetIdentity = 303;
constexpr WORD kOpenSession = 304;
constexpr WORD kAcquire = 305;
constexpr WORD kCloseSession = 306;
constexpr WORD kSetBrightnessContrast = 308;
constexpr WORD kSetResolution = 309;

// Each acquired page reaches the session's window as this message: wParam is a global memory
// handle of a packed device-independent bitmap that the receiver owns and frees. It is sent, so
// the page has been handled when the send returns.
constexpr UINT kScannedImageMessage = 2025;

// Acquisition modes: bit 0 the document feeder, bit 1 the source's own dialog.
constexpr int kModeFeeder = 1;
constexpr int kModeSourceDialog = 2;

// The TIFF format code of the write call.
constexpr int kTiffFormat = 6;

using Session = INT_PTR;

// Shows the platform's source choice; 1 when a source was chosen, 0 otherwise.
using SelectSourceProc = int(WINAPI*)(HWND owner);
// Non-zero when a source manager and at least one source exist.
using SourceAvailableProc = int(WINAPI*)(HWND owner);
// A session whose pages go to window; 0 when no source manager can be loaded.
using OpenSessionProc = Session(WINAPI*)(HWND window);
using SetIdentityProc = int(WINAPI*)(Session, int major, int minor, int language, int country, const char* version,
                                     const char* manufacturer, const char* family, const char* product);
// Brightness and contrast from -1000 to 1000.
using SetBrightnessContrastProc = int(WINAPI*)(Session, short brightness, short contrast);
using SetResolutionProc = int(WINAPI*)(Session, int dpi);
// Acquires up to count pages (the feeder's count; 1 page per call without it); 1 on success.
// reserved1 is 1 and reserved2 is 0 at every call.
using AcquireProc = int(WINAPI*)(Session, int count, int reserved1, int mode, int reserved2);
using CloseSessionProc = int(WINAPI*)(Session);
// Writes the packed DIB as a TIFF file; 1 when written. The DIB stays the caller's.
using WriteTiffProc = int(WINAPI*)(const char* path, int reserved1, HGLOBAL dib, int reserved2, HWND owner,
                                   int format);

}  // namespace imagelib
