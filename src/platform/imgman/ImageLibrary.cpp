// The exported calls of "IMGMAN32.dll", bound by ordinal (imgman32.def).
#include <windows.h>

#include <memory>
#include <mutex>
#include <set>

#include "platform/ImageLibraryApi.h"
#include "platform/imgman/ScanSession.h"
#include "platform/imgman/SourceManager.h"
#include "platform/imgman/TiffPage.h"

using imagelib::ScanSession;
using imagelib::Session;

namespace {

// The sessions handed out and not yet closed; a handle that is not one of them is refused.
std::mutex sessionsLock;
// The set holds plain pointers and does not own them: ImgOpenSession adds one and ImgCloseSession
// removes and deletes it.
std::set<ScanSession*> sessions;

// Compares the handle as an address and does not read through it, so an unknown or zero handle
// gives null.
ScanSession* Find(Session handle) {
    std::lock_guard<std::mutex> guard(sessionsLock);
    auto* session = reinterpret_cast<ScanSession*>(handle);
    return sessions.count(session) ? session : nullptr;
}

// Null becomes an empty text, and a text over 33 characters is cut, since lstrcpynA keeps the last
// byte for the terminator.
void CopyText(char (&to)[34], const char* from) { lstrcpynA(to, from ? from : "", sizeof to); }

}  // namespace

extern "C" {

// Returns 0 both when no manager opens and when the user cancels; the earlier choice then stays in
// force.
int WINAPI ImgSelectSource(HWND owner) {
    imagelib::SourceManager manager(imagelib::DefaultIdentity(), owner);
    if (!manager.IsOpen())
        return 0;
    twain::Identity chosen{};
    if (manager.Manager(twain::DG_CONTROL, twain::DAT_IDENTITY, twain::MSG_USERSELECT, &chosen) != twain::TWRC_SUCCESS)
        return 0;
    // The length is bounded by the field, so a name that fills all 34 bytes without a terminator
    // is not read past its end.
    imagelib::ChosenSourceName().assign(chosen.ProductName, strnlen(chosen.ProductName, sizeof chosen.ProductName));
    return 1;
}

int WINAPI ImgSourceAvailable(HWND owner) {
    imagelib::SourceManager manager(imagelib::DefaultIdentity(), owner);
    return manager.IsOpen() && manager.AnySource() ? 1 : 0;
}

// Changes the stored settings only; the next ImgAcquire passes them to its source manager.
int WINAPI ImgSetIdentity(Session handle, int major, int minor, int language, int country,
                                                const char* version, const char* manufacturer, const char* family,
                                                const char* product) {
    ScanSession* session = Find(handle);
    if (!session)
        return 0;
    twain::Identity& id = session->Settings().identity;
    id.Version.MajorNum = static_cast<twain::UInt16>(major);
    id.Version.MinorNum = static_cast<twain::UInt16>(minor);
    id.Version.Language = static_cast<twain::UInt16>(language);
    id.Version.Country = static_cast<twain::UInt16>(country);
    CopyText(id.Version.Info, version);
    CopyText(id.Manufacturer, manufacturer);
    CopyText(id.ProductFamily, family);
    CopyText(id.ProductName, product);
    return 1;
}

// The set gets the pointer before release(), so if the insertion throws, the unique_ptr still
// frees the session.
Session WINAPI ImgOpenSession(HWND window) {
    if (!IsWindow(window))
        return 0;
    auto session = std::make_unique<ScanSession>(window);
    std::lock_guard<std::mutex> guard(sessionsLock);
    sessions.insert(session.get());
    return reinterpret_cast<Session>(session.release());
}

// Runs the whole acquisition inside the call, pumping messages and delivering pages before it
// returns. The two unnamed arguments are ignored.
int WINAPI ImgAcquire(Session handle, int count, int, int mode, int) {
    ScanSession* session = Find(handle);
    return session && session->Acquire(count, mode) ? 1 : 0;
}

// The handle leaves the set before the object is deleted, so later calls with it are refused and a
// second close returns 0.
int WINAPI ImgCloseSession(Session handle) {
    ScanSession* session = Find(handle);
    if (!session)
        return 0;
    {
        std::lock_guard<std::mutex> guard(sessionsLock);
        sessions.erase(session);
    }
    delete session;
    return 1;
}

// Stores the values without a range check; ScanSession::Configure sends them at the next
// acquisition.
int WINAPI ImgSetBrightnessContrast(Session handle, short brightness, short contrast) {
    ScanSession* session = Find(handle);
    if (!session)
        return 0;
    session->Settings().brightness = brightness;
    session->Settings().contrast = contrast;
    return 1;
}

// A value of 0 or less leaves the resolution to the source.
int WINAPI ImgSetResolution(Session handle, int dpi) {
    ScanSession* session = Find(handle);
    if (!session)
        return 0;
    session->Settings().resolution = dpi;
    return 1;
}

// Any other format code, or a null or empty path, is refused before the DIB is looked at.
int WINAPI ImgWriteTiff(const char* path, int, HGLOBAL dib, int, HWND, int format) {
    if (format != imagelib::kTiffFormat || !path || !*path)
        return 0;
    return imagelib::WriteTiffPage(path, dib) ? 1 : 0;
}

}  // extern "C"
