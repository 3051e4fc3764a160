/*
 * Loads the TWAIN manager library, finds its single entry point and sends it calls through two
 * wrappers, one for the manager and one for the open source. The constructor loads and opens; if a
 * step fails, open_ stays false and the wrappers return failure without entering the library.
 * OpenSource has to succeed before Source or SetOneValue can reach a device. The destructor undoes
 * the steps in reverse order.
 */
#include "platform/imgman/SourceManager.h"

#include <cstring>

#include "KVClient/foundation/SystemLibrary.h"

namespace imagelib {
namespace {

HMODULE LoadManagerLibrary() {
    if (HMODULE dsm = LoadSystemLibrary("TWAINDSM.dll"))
        return dsm;
    if (HMODULE dsm = LoadSystemLibrary("twain_32.dll"))
        return dsm;
    // The 32-bit era kept the manager in the Windows folder itself.
    char folder[MAX_PATH];
    // A buffer that is too small makes the call return the size needed, so a large n is refused as
    // well as zero. The limit is 260 - 16 = 244, which keeps the folder plus the 13 characters
    // added below within MAX_PATH.
    const UINT n = GetWindowsDirectoryA(folder, sizeof folder);
    if (n == 0 || n >= sizeof folder - 16)
        return nullptr;
    std::string path = std::string(folder) + "\\twain_32.dll";
    return LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Cuts the text to 33 characters and a terminator; a null source gives an empty field.
void CopyText(char (&to)[34], const char* from) { lstrcpynA(to, from ? from : "", sizeof to); }

}  // namespace

twain::Identity DefaultIdentity() {
    twain::Identity id{};
    id.Version.MajorNum = 1;
    id.Version.Language = twain::TWLG_USA;
    id.Version.Country = twain::TWCY_USA;
    CopyText(id.Version.Info, "1.0");
    id.ProtocolMajor = 1;
    id.ProtocolMinor = 9;
    id.SupportedGroups = twain::DF_GROUPS;
    CopyText(id.Manufacturer, "Tolvane");
    CopyText(id.ProductFamily, "Image library");
    CopyText(id.ProductName, "IMGMAN32");
    return id;
}

SourceManager::SourceManager(const twain::Identity& application, HWND window)
    : application_(application), window_(window) {
    // The manager assigns the id while opening and writes it into application_, so an id carried
    // over from the caller's copy is cleared first.
    application_.Id = 0;
    library_.Reset(LoadManagerLibrary());
    if (!library_)
        return;
    entry_ = reinterpret_cast<twain::DsmEntryProc>(
        reinterpret_cast<void*>(GetProcAddress(library_.Get(), "DSM_Entry")));
    if (!entry_)
        return;
    HWND parent = window_;
    open_ = entry_(&application_, nullptr, twain::DG_CONTROL, twain::DAT_PARENT, twain::MSG_OPENDSM, &parent) ==
            twain::TWRC_SUCCESS;
}

SourceManager::~SourceManager() {
    // The source goes first because its closing call passes through the manager. Both need the
    // library loaded, and library_ is destroyed only after this body.
    CloseSource();
    if (open_) {
        HWND parent = window_;
        entry_(&application_, nullptr, twain::DG_CONTROL, twain::DAT_PARENT, twain::MSG_CLOSEDSM, &parent);
    }
}

twain::UInt16 SourceManager::Manager(twain::UInt32 dg, twain::UInt16 dat, twain::UInt16 msg, void* data) {
    if (!open_)
        return twain::TWRC_FAILURE;
    return entry_(&application_, nullptr, dg, dat, msg, data);
}

twain::UInt16 SourceManager::Source(twain::UInt32 dg, twain::UInt16 dat, twain::UInt16 msg, void* data) {
    if (!sourceOpen_)
        return twain::TWRC_FAILURE;
    return entry_(&application_, &source_, dg, dat, msg, data);
}

twain::UInt16 SourceManager::Condition() {
    twain::Status status{};
    if (!open_)
        return twain::TWCC_BUMMER;
    entry_(&application_, sourceOpen_ ? &source_ : nullptr, twain::DG_CONTROL, twain::DAT_STATUS, twain::MSG_GET,
           &status);
    return status.ConditionCode;
}

bool SourceManager::AnySource() {
    twain::Identity first{};
    return Manager(twain::DG_CONTROL, twain::DAT_IDENTITY, twain::MSG_GETFIRST, &first) == twain::TWRC_SUCCESS;
}

bool SourceManager::OpenSource(const std::string& productName) {
    if (!open_ || sourceOpen_)
        return sourceOpen_;
    twain::Identity chosen{};
    bool found = false;
    if (!productName.empty()) {
        twain::Identity listed{};
        // Walks the manager's list until a name matches or a call stops succeeding. If nothing
        // matches, chosen is still blank and the default source is asked for below.
        for (twain::UInt16 msg = twain::MSG_GETFIRST;
             Manager(twain::DG_CONTROL, twain::DAT_IDENTITY, msg, &listed) == twain::TWRC_SUCCESS;
             msg = twain::MSG_GETNEXT) {
            if (std::strncmp(listed.ProductName, productName.c_str(), sizeof listed.ProductName) == 0) {
                chosen = listed;
                found = true;
                break;
            }
        }
    }
    if (!found && Manager(twain::DG_CONTROL, twain::DAT_IDENTITY, twain::MSG_GETDEFAULT, &chosen) != twain::TWRC_SUCCESS)
        return false;
    // The open call works on the member itself, because Source() passes this same identity with
    // each later call.
    source_ = chosen;
    sourceOpen_ =
        Manager(twain::DG_CONTROL, twain::DAT_IDENTITY, twain::MSG_OPENDS, &source_) == twain::TWRC_SUCCESS;
    return sourceOpen_;
}

void SourceManager::CloseSource() {
    if (!sourceOpen_)
        return;
    Manager(twain::DG_CONTROL, twain::DAT_IDENTITY, twain::MSG_CLOSEDS, &source_);
    // Cleared whatever the manager answered, so a second call, such as the destructor's, does
    // nothing.
    sourceOpen_ = false;
}

bool SourceManager::SetOneValue(twain::UInt16 cap, twain::UInt16 itemType, twain::UInt32 item) {
    HGLOBAL container = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(twain::OneValue));
    if (!container)
        return false;
    if (auto* value = static_cast<twain::OneValue*>(GlobalLock(container))) {
        value->ItemType = itemType;
        value->Item = item;
        GlobalUnlock(container);
    }
    // The container travels as a handle that the source locks for itself, so it is unlocked before
    // this point. It remains ours and is freed whether or not the value was taken.
    twain::Capability capability{cap, twain::TWON_ONEVALUE, container};
    const bool taken = Source(twain::DG_CONTROL, twain::DAT_CAPABILITY, twain::MSG_SET, &capability) ==
                       twain::TWRC_SUCCESS;
    GlobalFree(container);
    return taken;
}

}  // namespace imagelib
