// A TWAIN data source for the scanning tests, installed as the source manager's
// c:\windows\twain_64\sane.ds in the tests' Wine prefix. It hands out pages made from bitmap
// files, by native or memory transfer, and writes every request it answers into a log, one line
// each. What it does comes from the INI file named by the environment variable
// TOLVANE_TWAIN_SOURCE, section [Source]:
//   Log=path             the log (appended)
//   Pages=N              pages in the feeder (default 1); without the feeder one page per enable
//   Image1=path.bmp ...  page images, used in turn (1, 8 or 24 bits, uncompressed)
//   Native=0             no native transfer; Memory=0 no memory transfer
//   FailEnable=1         enabling fails
//   FailPage=N           the N-th transfer after the source was opened fails
//   CancelPage=N         the N-th transfer is cancelled, as by the user in the source's own dialog
// Without the variable it serves one blank bilevel page.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/TwainProtocol.h"

namespace {

using namespace twain;

// Each page is kept in two forms, so that neither transfer has to convert anything: NativeTransfer
// copies dib whole, MemoryTransfer cuts strips out of rows.
struct Page {
    int width = 0, height = 0, bits = 0;
    std::vector<uint8_t> dib;   // packed DIB: header, table, rows
    std::vector<uint8_t> rows;  // top-down rows as the protocol transfers them
};

// The defaults are the behaviour without an INI file. A failPage or cancelPage of 0 matches no
// transfer, because TransferStart counts from 1.
struct Config {
    std::string log;
    int pages = 1;
    std::vector<std::string> images;
    bool native = true, memory = true, failEnable = false;
    int failPage = 0;
    int cancelPage = 0;
};

Config config;
bool configured = false;
// Filled at MSG_OPENDS, this one from the request's data and application from its origin;
// SignalReady needs both to name sender and receiver.
Identity self{};
Identity application{};
bool memoryMechanism = false;
bool feederEnabled = false;
// A limit only when above 0; -1 means as many pages as there are.
int transferCount = -1;
// Includes the page now in current, so 1 means that no other page follows.
int pendingPages = 0;
// Counts from the open, not from the enable: with one page per enable, FailPage=2 hits the second
// acquisition.
int transfersDone = 0;
int imageIndex = 0;
// Set when the manager did not take the ready message; the next MSG_PROCESSEVENT delivers it
// instead.
bool pendingReady = false;
// The reason for the last failure. A later success does not clear it, only reading it through
// DAT_STATUS does.
UInt16 condition = TWCC_SUCCESS;
Page current;
// The first row not yet handed out. 0 also means that the next memory transfer begins a page.
int memoryRow = 0;

// Returns the fallback when the key is missing. Values longer than 1023 characters are cut off.
std::string Ini(const char* file, const char* key, const char* fallback) {
    char value[1024] = "";
    GetPrivateProfileStringA("Source", key, fallback, value, sizeof value, file);
    return value;
}

// Read again at every open, so one test process can change it between acquisitions.
void Configure(bool again = false) {
    // DS_Entry calls this on every request and normally ends here; only MSG_OPENDS forces a new
    // read.
    if (configured && !again)
        return;
    configured = true;
    // Start from the defaults, or images and keys dropped from the INI file since the last open
    // would live on.
    config = Config{};
    char file[MAX_PATH] = "";
    if (!GetEnvironmentVariableA("TOLVANE_TWAIN_SOURCE", file, sizeof file))
        return;
    config.log = Ini(file, "Log", "");
    config.pages = std::atoi(Ini(file, "Pages", "1").c_str());
    // The list ends at the first missing number: with Image1 and Image3 but no Image2, only Image1
    // is used.
    for (int i = 1;; ++i) {
        std::string key = "Image" + std::to_string(i);
        std::string image = Ini(file, key.c_str(), "");
        if (image.empty())
            break;
        config.images.push_back(image);
    }
    config.native = Ini(file, "Native", "1") != "0";
    config.memory = Ini(file, "Memory", "1") != "0";
    config.failEnable = Ini(file, "FailEnable", "0") == "1";
    config.failPage = std::atoi(Ini(file, "FailPage", "0").c_str());
    config.cancelPage = std::atoi(Ini(file, "CancelPage", "0").c_str());
}

// Opens and closes the file for each line, so a test can read the log while the source is still
// open. Binary mode keeps the line end a bare \n.
void Log(const std::string& line) {
    if (config.log.empty())
        return;
    if (FILE* f = std::fopen(config.log.c_str(), "ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

// A field that fills all 34 bytes may lack a terminating zero, so the length is bounded.
std::string Text(const char (&field)[34]) { return std::string(field, strnlen(field, sizeof field)); }

// Reads an uncompressed bitmap file and fills both forms of the page. Returns false, with the page
// untouched, for a file that is missing, too short or without the BM mark.
bool LoadPage(const std::string& path, Page& page) {
    std::vector<uint8_t> file;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            file.insert(file.end(), buffer, buffer + n);
        std::fclose(f);
    }
    // A file that could not be opened arrives here empty and fails the same size test, which asks
    // for 14 + 40 bytes.
    if (file.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) || file[0] != 'B' || file[1] != 'M')
        return false;
    // A bitmap file without its file header is already a packed DIB.
    page.dib.assign(file.begin() + sizeof(BITMAPFILEHEADER), file.end());
    BITMAPINFOHEADER info;
    std::memcpy(&info, page.dib.data(), sizeof info);
    page.width = info.biWidth;
    page.height = std::abs(info.biHeight);
    page.bits = info.biBitCount;
    // A biClrUsed of 0 stands for the full table: 2 entries at 1 bit, 256 at 8 bits. The pixels
    // start behind the table, so a wrong count would shift the whole image.
    const size_t colours = page.bits <= 8 ? (info.biClrUsed ? info.biClrUsed : (1u << page.bits)) : 0;
    const auto* table = reinterpret_cast<const RGBQUAD*>(page.dib.data() + info.biSize);
    const uint8_t* pixels = page.dib.data() + info.biSize + colours * sizeof(RGBQUAD);
    // Bitmap rows are padded to 4 bytes, protocol rows only to whole bytes. A bilevel page 100
    // pixels wide has a stride of 16 and rowBytes of 13.
    const size_t stride = ((static_cast<size_t>(page.width) * page.bits + 31) / 32) * 4;
    const size_t rowBytes = (static_cast<size_t>(page.width) * page.bits + 7) / 8;
    page.rows.assign(rowBytes * page.height, 0);
    for (int y = 0; y < page.height; ++y) {
        // A positive biHeight means the bottom row is stored first: at height 10, output row 0
        // comes from stored row 9. A negative height is already top-down.
        const uint8_t* from = pixels + stride * (info.biHeight > 0 ? page.height - 1 - y : y);
        uint8_t* to = page.rows.data() + rowBytes * y;
        if (page.bits == 1) {
            // The protocol's bilevel rows: 0 is black.
            for (int x = 0; x < page.width; ++x) {
                // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
                const int index = (from[x / 8] >> (7 - x % 8)) & 1;
                // Asks the colour table instead of taking the bit, since a bitmap may well have
                // white at index 0. Black needs no write, as the rows start zeroed.
                if (table[index].rgbRed != 0)
                    to[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        } else if (page.bits == 8) {
            // One channel is enough for a grey table, where red, green and blue are equal;
            // ImageInfoOf reports 8-bit pages as grey.
            for (int x = 0; x < page.width; ++x)
                to[x] = table[from[x]].rgbRed;
        } else {
            for (int x = 0; x < page.width; ++x) {
                // Bitmaps store blue, green, red; the protocol wants red first.
                to[3 * x] = from[3 * x + 2];
                to[3 * x + 1] = from[3 * x + 1];
                to[3 * x + 2] = from[3 * x];
            }
        }
    }
    return true;
}

// Builds both forms by hand. 64 pixels at 1 bit are 8 bytes, already a multiple of 4, so DIB rows
// and protocol rows have the same length.
void BlankPage(Page& page) {
    page = Page{};
    page.width = 64;
    page.height = 16;
    page.bits = 1;
    const size_t stride = 8;
    page.dib.assign(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD) + stride * page.height, 0);
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = page.width;
    info.biHeight = page.height;
    info.biPlanes = 1;
    info.biBitCount = 1;
    std::memcpy(page.dib.data(), &info, sizeof info);
    RGBQUAD table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    std::memcpy(page.dib.data() + sizeof info, table, sizeof table);
    // Set bits pick table entry 1, which is white; in rows a set bit is white as well.
    std::fill(page.dib.begin() + sizeof info + sizeof table, page.dib.end(), 0xFF);
    page.rows.assign(8 * page.height, 0xFF);
}

// Puts the next page into current, or returns false when its image cannot be loaded. The images
// wrap around: with two of them, the third page shows Image1 again.
bool NextPage() {
    if (config.images.empty()) {
        BlankPage(current);
        return true;
    }
    const std::string& image = config.images[imageIndex % config.images.size()];
    ++imageIndex;
    return LoadPage(image, current);
}

// Answers travel in two parts: the caller gets TWRC_FAILURE at once and fetches the reason with
// DAT_STATUS, so every failure that has a reason must go through here.
UInt16 Fail(UInt16 code) {
    condition = code;
    return TWRC_FAILURE;
}

void SignalReady() {
    // Through the manager, as the protocol asks; a manager that does not take it leaves the
    // message for the next event the application passes in.
    HMODULE manager = GetModuleHandleA("twain_32.dll");
    // Looks only for a manager already loaded in this process; GetModuleHandleA loads nothing and
    // adds no reference.
    if (!manager)
        manager = GetModuleHandleA("TWAINDSM.dll");
    auto entry = manager ? reinterpret_cast<DsmEntryProc>(reinterpret_cast<void*>(GetProcAddress(manager, "DSM_Entry")))
                         : nullptr;
    // A missing manager, a missing DSM_Entry and a refusal all end in the flag, so the message is
    // delayed and not lost.
    if (!entry || entry(&self, &application, DG_CONTROL, DAT_NULL, MSG_XFERREADY, nullptr) != TWRC_SUCCESS)
        pendingReady = true;
}

std::string CapName(UInt16 cap) {
    switch (cap) {
    case ICAP_XFERMECH: return "xfermech";
    case CAP_XFERCOUNT: return "xfercount";
    case CAP_FEEDERENABLED: return "feeder";
    case CAP_AUTOFEED: return "autofeed";
    case ICAP_XRESOLUTION: return "xres";
    case ICAP_YRESOLUTION: return "yres";
    case ICAP_BRIGHTNESS: return "brightness";
    case ICAP_CONTRAST: return "contrast";
    default: return "cap" + std::to_string(cap);
    }
}

// Logs the value before judging it, so refused settings show up in the log too. Capabilities
// without a case of their own are accepted and have no further effect.
UInt16 SetCapability(Capability& capability) {
    if (capability.ConType != TWON_ONEVALUE || !capability.hContainer)
        return Fail(TWCC_BADVALUE);
    OneValue value{};
    // Works on a copy, so the container is unlocked again on every path below; it is not freed
    // here.
    if (auto* locked = static_cast<OneValue*>(GlobalLock(capability.hContainer))) {
        value = *locked;
        GlobalUnlock(capability.hContainer);
    }
    std::string shown;
    // Item is one 32-bit field for all types. A FIX32 is shown without its fraction, an INT16 with
    // its sign (0xFFFF as -1), the rest as the low 16 bits.
    if (value.ItemType == TWTY_FIX32)
        shown = std::to_string(static_cast<int>(FromFix32(ItemFix32(value.Item))));
    else if (value.ItemType == TWTY_INT16)
        shown = std::to_string(static_cast<Int16>(value.Item & 0xFFFF));
    else
        shown = std::to_string(value.Item & 0xFFFF);
    Log("set " + CapName(capability.Cap) + " " + shown);
    switch (capability.Cap) {
    case ICAP_XFERMECH:
        if (value.Item == TWSX_NATIVE && !config.native)
            return Fail(TWCC_BADVALUE);
        if (value.Item == TWSX_MEMORY && !config.memory)
            return Fail(TWCC_BADVALUE);
        // Reached only when the mechanism is allowed; a refusal above leaves the previous choice
        // in force.
        memoryMechanism = value.Item == TWSX_MEMORY;
        return TWRC_SUCCESS;
    case CAP_XFERCOUNT:
        // The cast restores the sign: 0xFFFF becomes -1, which Enable takes as no limit.
        transferCount = static_cast<Int16>(value.Item & 0xFFFF);
        return TWRC_SUCCESS;
    case CAP_FEEDERENABLED:
        feederEnabled = (value.Item & 0xFFFF) != 0;
        return TWRC_SUCCESS;
    default:
        return TWRC_SUCCESS;
    }
}

// Describes current, so it tells something only once Enable has loaded a page. The resolution is a
// fixed 200, whatever was set before.
UInt16 ImageInfoOf(ImageInfo& info) {
    info = ImageInfo{};
    info.XResolution = ToFix32(200);
    info.YResolution = ToFix32(200);
    info.ImageWidth = current.width;
    info.ImageLength = current.height;
    info.SamplesPerPixel = current.bits == 24 ? 3 : 1;
    // Bits per channel, not per pixel: a 24-bit page has 3 samples of 8.
    info.BitsPerSample[0] = static_cast<Int16>(current.bits == 24 ? 8 : current.bits);
    info.BitsPerPixel = static_cast<Int16>(current.bits);
    info.PixelType = current.bits == 1 ? TWPT_BW : current.bits == 8 ? TWPT_GRAY : TWPT_RGB;
    info.Compression = TWCP_NONE;
    return TWRC_SUCCESS;
}

// Counts the transfer; TWRC_SUCCESS when it goes on, else what the transfer answers.
UInt16 TransferStart() {
    // Counted before the comparisons, so the first page is number 1 and failed or cancelled pages
    // count too. If both settings name the same page, the failure wins.
    ++transfersDone;
    if (config.failPage == transfersDone) {
        Log("page " + std::to_string(transfersDone) + " failed");
        return Fail(TWCC_OPERATIONERROR);
    }
    if (config.cancelPage == transfersDone) {
        Log("page " + std::to_string(transfersDone) + " cancelled");
        return TWRC_CANCEL;
    }
    return TWRC_SUCCESS;
}

UInt16 NativeTransfer(HGLOBAL* handle) {
    // Refused before TransferStart, so a request for the wrong mechanism does not use up a page
    // number.
    if (memoryMechanism)
        return Fail(TWCC_SEQERROR);
    if (const UInt16 start = TransferStart(); start != TWRC_SUCCESS)
        return start;
    // On success the block belongs to the caller; nothing here keeps or frees it.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, current.dib.size());
    if (!block)
        return Fail(TWCC_LOWMEMORY);
    std::memcpy(GlobalLock(block), current.dib.data(), current.dib.size());
    GlobalUnlock(block);
    *handle = block;
    Log("page " + std::to_string(transfersDone) + " native");
    return TWRC_XFERDONE;
}

// Must round as LoadPage does, since MemoryTransfer uses it to find its way through current.rows.
size_t RowBytes() { return (static_cast<size_t>(current.width) * current.bits + 7) / 8; }

// Called repeatedly for one page: TWRC_SUCCESS while rows remain, TWRC_XFERDONE with the last
// strip.
UInt16 MemoryTransfer(ImageMemXfer& strip) {
    if (!memoryMechanism)
        return Fail(TWCC_SEQERROR);
    // Only the first strip counts as a transfer; otherwise FailPage and CancelPage would count
    // strips instead of pages.
    if (memoryRow == 0) {
        if (const UInt16 start = TransferStart(); start != TWRC_SUCCESS)
            return start;
    }
    const size_t rowBytes = RowBytes();
    // Only whole rows are sent. With 125-byte rows and a buffer of 4625 bytes 37 fit, so a page of
    // 100 rows goes out as 37, 37 and 26.
    const size_t fit = rowBytes ? strip.Memory.Length / rowBytes : 0;
    if (fit == 0 || !strip.Memory.TheMem)
        return Fail(TWCC_BADVALUE);
    const size_t rows = std::min<size_t>(fit, current.height - memoryRow);
    std::memcpy(strip.Memory.TheMem, current.rows.data() + rowBytes * memoryRow, rows * rowBytes);
    strip.Compression = TWCP_NONE;
    strip.BytesPerRow = static_cast<UInt32>(rowBytes);
    strip.Columns = static_cast<UInt32>(current.width);
    strip.Rows = static_cast<UInt32>(rows);
    strip.XOffset = 0;
    strip.YOffset = static_cast<UInt32>(memoryRow);
    strip.BytesWritten = static_cast<UInt32>(rows * rowBytes);
    memoryRow += static_cast<int>(rows);
    if (memoryRow < current.height)
        return TWRC_SUCCESS;
    memoryRow = 0;
    Log("page " + std::to_string(transfersDone) + " memory");
    return TWRC_XFERDONE;
}

UInt16 Enable(UserInterface& ui) {
    Log("enable ui=" + std::to_string(ui.ShowUI ? 1 : 0));
    if (config.failEnable)
        return Fail(TWCC_OPERATIONERROR);
    // The count limits only the feeder: with Pages=5, a count of 2 gives 2 pages and -1 gives 5.
    // Without the feeder it is one page, whatever the count.
    pendingPages = feederEnabled ? (transferCount > 0 ? std::min(transferCount, config.pages) : config.pages) : 1;
    // The page must be loaded before the ready signal, because the application may ask for its
    // image info as soon as it hears of it.
    if (pendingPages <= 0 || !NextPage())
        return Fail(TWCC_OPERATIONERROR);
    memoryRow = 0;
    SignalReady();
    return TWRC_SUCCESS;
}

// Moves on to the next page and reports how many are left, so a batch of 3 answers 2, 1, 0. A
// reset drops the rest. The next page starts at row 0 even if the strips of this one were not all
// fetched.
UInt16 EndTransfer(PendingXfers& pending, bool reset) {
    pendingPages = reset ? 0 : std::max(pendingPages - 1, 0);
    memoryRow = 0;
    // An image that cannot be loaded ends the batch early with a count of 0 instead of an error.
    if (pendingPages > 0 && !NextPage())
        pendingPages = 0;
    pending.Count = static_cast<UInt16>(pendingPages);
    return TWRC_SUCCESS;
}

// Picks the handler by dat, then msg. data is cast according to dat alone, so the caller must pass
// the structure that belongs to it.
UInt16 Control(UInt16 dat, UInt16 msg, MemRef data) {
    switch (dat) {
    case DAT_IDENTITY: {
        auto* id = static_cast<Identity*>(data);
        if (msg == MSG_GET) {
            // The manager assigns the Id, so it has to survive the wiping of the structure.
            const UInt32 keep = id->Id;
            *id = Identity{};
            id->Id = keep;
            id->Version.MajorNum = 1;
            id->Version.Language = TWLG_USA;
            id->Version.Country = TWCY_USA;
            lstrcpynA(id->Version.Info, "1.0", 34);
            id->ProtocolMajor = 1;
            id->ProtocolMinor = 9;
            id->SupportedGroups = DF_GROUPS;
            lstrcpynA(id->Manufacturer, "Tolvane tests", 34);
            lstrcpynA(id->ProductFamily, "Test sources", 34);
            lstrcpynA(id->ProductName, "Tolvane Test Source", 34);
            return TWRC_SUCCESS;
        }
        if (msg == MSG_OPENDS) {
            // Comes first, since the log lines below go to the path it reads.
            Configure(true);
            transfersDone = 0;
            imageIndex = 0;
            self = *id;
            memoryMechanism = false;
            feederEnabled = false;
            transferCount = -1;
            pendingReady = false;
            Log("open");
            Log("identity " + Text(application.Manufacturer) + "|" + Text(application.ProductFamily) + "|" +
                Text(application.ProductName) + "|" + std::to_string(application.Version.MajorNum) + "." +
                std::to_string(application.Version.MinorNum) + "|" + Text(application.Version.Info) + "|" +
                std::to_string(application.Version.Language) + "|" + std::to_string(application.Version.Country));
            return TWRC_SUCCESS;
        }
        if (msg == MSG_CLOSEDS) {
            Log("close");
            return TWRC_SUCCESS;
        }
        return Fail(TWCC_BADPROTOCOL);
    }
    case DAT_CAPABILITY:
        if (msg == MSG_SET)
            return SetCapability(*static_cast<Capability*>(data));
        // Only setting is supported; a query for a capability fails.
        return Fail(TWCC_BADCAP);
    case DAT_USERINTERFACE:
        if (msg == MSG_ENABLEDS)
            return Enable(*static_cast<UserInterface*>(data));
        if (msg == MSG_DISABLEDS) {
            Log("disable");
            // Drops a ready message not yet delivered, which would otherwise surface after the
            // next enable.
            pendingReady = false;
            return TWRC_SUCCESS;
        }
        return Fail(TWCC_BADPROTOCOL);
    case DAT_EVENT: {
        auto* event = static_cast<Event*>(data);
        // Cleared first, so the application finds no message when the event is not for the source.
        event->TWMessage = MSG_NULL;
        if (msg == MSG_PROCESSEVENT && pendingReady) {
            // Cleared before answering, so one enable announces its page only once.
            pendingReady = false;
            event->TWMessage = MSG_XFERREADY;
            return TWRC_DSEVENT;
        }
        return TWRC_NOTDSEVENT;
    }
    case DAT_PENDINGXFERS:
        if (msg == MSG_ENDXFER || msg == MSG_RESET)
            return EndTransfer(*static_cast<PendingXfers*>(data), msg == MSG_RESET);
        if (msg == MSG_GET) {
            static_cast<PendingXfers*>(data)->Count = static_cast<UInt16>(pendingPages);
            return TWRC_SUCCESS;
        }
        return Fail(TWCC_BADPROTOCOL);
    case DAT_SETUPMEMXFER: {
        // The first value is a single row, the other two 37 rows: for 125-byte rows 125, 4625 and
        // 4625.
        auto* setup = static_cast<SetupMemXfer*>(data);
        // An odd strip height, so pages arrive in several uneven strips.
        const UInt32 strip = static_cast<UInt32>(RowBytes() * 37);
        *setup = SetupMemXfer{static_cast<UInt32>(RowBytes()), strip, strip};
        return TWRC_SUCCESS;
    }
    case DAT_STATUS:
        static_cast<Status*>(data)->ConditionCode = condition;
        static_cast<Status*>(data)->Data = 0;
        // Reading clears it: a second status request in a row reports success.
        condition = TWCC_SUCCESS;
        return TWRC_SUCCESS;
    default:
        return Fail(TWCC_BADPROTOCOL);
    }
}

}  // namespace

// The manager calls this for every request. Control requests go to Control; the three image
// requests are told apart here, and whatever matches nothing fails with TWCC_BADPROTOCOL.
extern "C" UInt16 WINAPI DS_Entry(Identity* origin, UInt32 dg, UInt16 dat, UInt16 msg, MemRef data) {
    Configure();
    // Must happen before Control runs, because the open writes the application's identity to the
    // log.
    if (origin && dat == DAT_IDENTITY && msg == MSG_OPENDS)
        application = *origin;
    if (dg == DG_CONTROL)
        return Control(dat, msg, data);
    if (dg == DG_IMAGE) {
        if (dat == DAT_IMAGEINFO && msg == MSG_GET)
            return ImageInfoOf(*static_cast<ImageInfo*>(data));
        if (dat == DAT_IMAGENATIVEXFER && msg == MSG_GET)
            return NativeTransfer(static_cast<HGLOBAL*>(data));
        if (dat == DAT_IMAGEMEMXFER && msg == MSG_GET)
            return MemoryTransfer(*static_cast<ImageMemXfer*>(data));
    }
    return Fail(TWCC_BADPROTOCOL);
}
