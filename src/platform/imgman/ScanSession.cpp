/*
 * Runs one acquisition from opening the source to handing pages to the session's window. Acquire
 * opens the manager and the chosen source, has Configure negotiate the settings, enables the
 * source and then pumps messages in RunUntilDone. When the source reports a page ready,
 * TransferPages fetches pages by native or memory transfer until none is pending, and Deliver
 * sends each to the window. Settings must be negotiated before the source is enabled, and it is
 * disabled again after the loop.
 */
#include "platform/imgman/ScanSession.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/ImageLibraryApi.h"
#include "platform/imgman/PackedDib.h"
#include "platform/imgman/SourceManager.h"

namespace imagelib {
namespace {

// Used when the source does not answer the question about buffer sizes.
constexpr twain::UInt32 kFallbackBuffer = 64 * 1024;

twain::UInt32 FixItem(double value) { return twain::Fix32Item(twain::ToFix32(value)); }

// One page by memory transfer: the source's strips copied into top-down rows, then a DIB.
HGLOBAL MemoryTransfer(SourceManager& manager, twain::UInt16& result) {
    twain::ImageInfo info{};
    result = manager.Source(twain::DG_IMAGE, twain::DAT_IMAGEINFO, twain::MSG_GET, &info);
    if (result != twain::TWRC_SUCCESS)
        return nullptr;
    PageImage page;
    page.width = info.ImageWidth;
    page.height = info.ImageLength;
    page.bitsPerPixel = info.BitsPerPixel;
    // Adding 0.5 before the cut rounds to the nearest dpi: 299.99 becomes 300, not 299.
    page.dpiX = static_cast<int>(twain::FromFix32(info.XResolution) + 0.5);
    page.dpiY = static_cast<int>(twain::FromFix32(info.YResolution) + 0.5);
    // The limits keep the allocation below within bounds, and the depths are those BuildPackedDib
    // accepts.
    if (page.width <= 0 || page.height <= 0 || page.width > 100000 || page.height > 100000 ||
        (page.bitsPerPixel != 1 && page.bitsPerPixel != 8 && page.bitsPerPixel != 24)) {
        // result still holds the success of the info call, so it must be overwritten for the
        // caller to see a failure.
        result = twain::TWRC_FAILURE;
        return nullptr;
    }
    const size_t rowBytes = page.RowBytes();
    page.rows.assign(rowBytes * page.height, page.bitsPerPixel == 1 ? 0xFF : 0);  // white until written

    twain::SetupMemXfer setup{};
    twain::UInt32 size = kFallbackBuffer;
    if (manager.Source(twain::DG_CONTROL, twain::DAT_SETUPMEMXFER, twain::MSG_GET, &setup) == twain::TWRC_SUCCESS)
        size = std::max<twain::UInt32>(setup.Preferred ? setup.Preferred : setup.MinBufSize, 1);
    // The buffer holds at least one full page row, however small a size the source named.
    std::vector<uint8_t> buffer(std::max<size_t>(size, rowBytes));

    for (;;) {
        // A fresh record for each strip, so no offsets or counts carry over from the one before.
        twain::ImageMemXfer strip{};
        // The application owns the buffer and passes it as a plain pointer, so the same memory
        // serves every strip.
        strip.Memory.Flags = twain::TWMF_APPOWNS | twain::TWMF_POINTER;
        strip.Memory.Length = static_cast<twain::UInt32>(buffer.size());
        strip.Memory.TheMem = buffer.data();
        result = manager.Source(twain::DG_IMAGE, twain::DAT_IMAGEMEMXFER, twain::MSG_GET, &strip);
        if (result != twain::TWRC_SUCCESS && result != twain::TWRC_XFERDONE)
            return nullptr;
        // Rows of the strip inside the page and inside what was written, nothing beyond.
        const size_t stripRow = strip.BytesPerRow;
        // A zero row length would divide by zero below. Only strips that start at the left edge
        // are copied.
        if (stripRow > 0 && strip.XOffset == 0) {
            // Trusts the smaller of the two counts: 5 rows announced with 1000 bytes written at
            // 216 per row give 1000 / 216 = 4 rows.
            const size_t rows = std::min<size_t>(strip.Rows, strip.BytesWritten / stripRow);
            // Stops at the page's last row. Each copy takes the shorter row length, which drops
            // the source's padding: 213 of 216 bytes for 1700 bilevel pixels.
            for (size_t r = 0; r < rows && strip.YOffset + r < static_cast<size_t>(page.height); ++r)
                std::memcpy(page.rows.data() + rowBytes * (strip.YOffset + r), buffer.data() + stripRow * r,
                            std::min(rowBytes, stripRow));
        }
        if (result == twain::TWRC_XFERDONE)
            break;
    }
    // The protocol's bilevel rows have 0 for black (its default pixel flavour); pages set black.
    if (page.bitsPerPixel == 1)
        for (uint8_t& byte : page.rows)
            byte = static_cast<uint8_t>(~byte);
    HGLOBAL dib = BuildPackedDib(page);
    if (!dib)
        result = twain::TWRC_FAILURE;
    return dib;
}

// The source allocates the DIB itself and it is passed on unchanged. With any result but
// TWRC_XFERDONE, a handle left behind is freed here and the page counts as not transferred.
HGLOBAL NativeTransfer(SourceManager& manager, twain::UInt16& result) {
    HGLOBAL handle = nullptr;
    result = manager.Source(twain::DG_IMAGE, twain::DAT_IMAGENATIVEXFER, twain::MSG_GET, &handle);
    if (result != twain::TWRC_XFERDONE) {
        if (handle)
            GlobalFree(handle);
        return nullptr;
    }
    return handle;
}

}  // namespace

// One name for the whole library, not one per session: ImgSelectSource writes it through this
// reference and each Acquire reads it.
std::string& ChosenSourceName() {
    static std::string name;
    return name;
}

ScanSession::ScanSession(HWND window) : window_(window) { settings_.identity = DefaultIdentity(); }

// Returns false if a step before the loop fails. The manager lives only for this call, so changed
// settings or a newly chosen source take effect at the next one.
bool ScanSession::Acquire(int count, int mode) {
    SourceManager manager(settings_.identity, window_);
    if (!manager.IsOpen() || !manager.OpenSource(ChosenSourceName()))
        return false;
    bool memoryTransfer = false;
    if (!Configure(manager, count, mode, memoryTransfer))
        return false;
    twain::UserInterface ui{};
    // The dialog bit alone decides: mode 3 (feeder and dialog) gives 3 & 2 = 2, so the source
    // shows its own dialog.
    ui.ShowUI = (mode & kModeSourceDialog) ? 1 : 0;
    ui.ModalUI = 0;
    ui.hParent = window_;
    if (manager.Source(twain::DG_CONTROL, twain::DAT_USERINTERFACE, twain::MSG_ENABLEDS, &ui) != twain::TWRC_SUCCESS)
        return false;
    // A source that is ready at once says so through the manager: look at the queue now.
    PostMessageA(window_, WM_NULL, 0, 0);
    const bool ok = RunUntilDone(manager, memoryTransfer);
    // Reached however the loop ended, also after a quit message, so the source does not stay
    // enabled.
    manager.Source(twain::DG_CONTROL, twain::DAT_USERINTERFACE, twain::MSG_DISABLEDS, &ui);
    return ok;
}

// Only the transfer mechanism can make this fail; the results of the later settings are ignored.
// memoryTransfer is set only when native transfer was refused, so the caller must pass it in as
// false.
bool ScanSession::Configure(SourceManager& manager, int count, int mode, bool& memoryTransfer) {
    // Native transfer where the source has it, its memory transfer otherwise.
    if (!manager.SetOneValue(twain::ICAP_XFERMECH, twain::TWTY_UINT16, twain::TWSX_NATIVE)) {
        if (!manager.SetOneValue(twain::ICAP_XFERMECH, twain::TWTY_UINT16, twain::TWSX_MEMORY))
            return false;
        memoryTransfer = true;
    }
    const bool feeder = (mode & kModeFeeder) != 0;
    // The count travels as a signed 16-bit item, hence the clamp: 0 becomes 1 and 40000 becomes
    // 32767. Without the feeder it is always 1.
    const int pages = feeder ? std::clamp(count, 1, 32767) : 1;
    manager.SetOneValue(twain::CAP_FEEDERENABLED, twain::TWTY_BOOL, feeder ? 1 : 0);
    if (feeder)
        manager.SetOneValue(twain::CAP_AUTOFEED, twain::TWTY_BOOL, 1);
    manager.SetOneValue(twain::CAP_XFERCOUNT, twain::TWTY_INT16, static_cast<twain::UInt16>(pages));
    // Settings a source does not have are left to it.
    if (settings_.resolution > 0) {
        // The value goes out as a packed Fix32: 300 dpi has Whole 300 and Frac 0, so the item is
        // 0x0000012C.
        manager.SetOneValue(twain::ICAP_XRESOLUTION, twain::TWTY_FIX32, FixItem(settings_.resolution));
        manager.SetOneValue(twain::ICAP_YRESOLUTION, twain::TWTY_FIX32, FixItem(settings_.resolution));
    }
    manager.SetOneValue(twain::ICAP_BRIGHTNESS, twain::TWTY_FIX32, FixItem(settings_.brightness));
    manager.SetOneValue(twain::ICAP_CONTRAST, twain::TWTY_FIX32, FixItem(settings_.contrast));
    return true;
}

// Offers each message to the source before normal dispatch, because the source reports its state
// in reply. finished is set by TransferPages or by a close notice. A close without any page
// returns true.
bool ScanSession::RunUntilDone(SourceManager& manager, bool memoryTransfer) {
    MSG msg;
    bool finished = false;
    bool ok = true;
    while (!finished) {
        // No window filter: the thread's other windows, and the source's, keep getting their
        // messages while the scan runs.
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // for the caller's loop
            return false;
        }
        if (got < 0)
            return false;
        twain::Event event{&msg, twain::MSG_NULL};
        const twain::UInt16 rc = manager.Source(twain::DG_CONTROL, twain::DAT_EVENT, twain::MSG_PROCESSEVENT, &event);
        switch (event.TWMessage) {
        case twain::MSG_XFERREADY:
            // TransferPages stands first in the expression, so it runs even if ok is already
            // false, and one failure keeps ok false.
            ok = TransferPages(manager, memoryTransfer, finished) && ok;
            break;
        case twain::MSG_CLOSEDSREQ:
        case twain::MSG_CLOSEDSOK:
            finished = true;
            break;
        default:
            break;
        }
        // A message the source has taken as its own must not be dispatched a second time.
        if (rc != twain::TWRC_DSEVENT) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return ok;
}

// Takes pages until the source reports none pending. For each one the order is transfer,
// MSG_ENDXFER, delivery, so the pending count is settled before the receiver's code runs.
bool ScanSession::TransferPages(SourceManager& manager, bool memoryTransfer, bool& finished) {
    twain::PendingXfers pending{};
    do {
        twain::UInt16 result = twain::TWRC_FAILURE;
        HGLOBAL dib = memoryTransfer ? MemoryTransfer(manager, result) : NativeTransfer(manager, result);
        if (!dib) {
            // A failed or cancelled page ends the acquisition; the source drops what it holds.
            twain::PendingXfers ended{};
            manager.Source(twain::DG_CONTROL, twain::DAT_PENDINGXFERS, twain::MSG_ENDXFER, &ended);
            twain::PendingXfers reset{};
            manager.Source(twain::DG_CONTROL, twain::DAT_PENDINGXFERS, twain::MSG_RESET, &reset);
            finished = true;
            // A cancel counts as a normal end, so the acquisition still succeeds. Pages delivered
            // before a cancel or a failure stay with the receiver.
            return result == twain::TWRC_CANCEL;
        }
        pending = {};
        // If the source cannot confirm the end of the page, the count is taken as 0: this page is
        // still delivered, but no further one is requested.
        if (manager.Source(twain::DG_CONTROL, twain::DAT_PENDINGXFERS, twain::MSG_ENDXFER, &pending) !=
            twain::TWRC_SUCCESS)
            pending.Count = 0;
        Deliver(dib);
    } while (pending.Count != 0);
    finished = true;
    return true;
}

void ScanSession::Deliver(HGLOBAL dib) {
    // The receiver owns the page from here; only a page that cannot be handed over is freed here.
    if (!IsWindow(window_)) {
        GlobalFree(dib);
        return;
    }
    SendMessageA(window_, kScannedImageMessage, reinterpret_cast<WPARAM>(dib), 0);
}

}  // namespace imagelib
