// The TWAIN protocol's records and constants, as the public protocol publishes them, for the image
// library (the application side) and the tests' data source. Records are packed to 2 bytes, as
// the protocol lays them out on Windows; handles and pointers keep the platform's width.
#pragma once
#include <windows.h>

#include <cstdint>

namespace twain {

using UInt16 = uint16_t;
using UInt32 = uint32_t;
using Int16 = int16_t;
using Int32 = int32_t;
using Bool = uint16_t;
using MemRef = void*;

#pragma pack(push, 2)

// A 34-byte text field: at most 33 characters and the terminator when it is written through
// CopyText.
struct Str32 {
    char text[34];
};

// The four numbers are 16 bits wide, so ImgSetIdentity narrows its int arguments to fit. Info
// takes a text of up to 33 characters.
struct Version {
    UInt16 MajorNum;
    UInt16 MinorNum;
    UInt16 Language;
    UInt16 Country;
    char Info[34];
};

// Names one party of a call, application or source. Packed to 2 bytes it takes 156 bytes: 4 + 42
// (Version) + 2 + 2 + 4 + 3 * 34. Adding or reordering a field breaks the layout the other side
// reads.
struct Identity {
    UInt32 Id;
    Version Version;
    UInt16 ProtocolMajor;
    UInt16 ProtocolMinor;
    UInt32 SupportedGroups;
    char Manufacturer[34];
    char ProductFamily[34];
    char ProductName[34];
};

// A signed 16.16 number: Frac always counts upwards from Whole, so -0.25 is Whole -1 with Frac
// 49152 (0.75).
struct Fix32 {
    Int16 Whole;
    UInt16 Frac;
};

// ConType tells how to read the memory behind hContainer; with TWON_ONEVALUE it is a OneValue.
struct Capability {
    UInt16 Cap;
    UInt16 ConType;
    HGLOBAL hContainer;
};

// The 2-byte packing puts Item at offset 2 with no gap after ItemType; default packing would move
// it to offset 4.
struct OneValue {
    UInt16 ItemType;
    UInt32 Item;
};

struct UserInterface {
    Bool ShowUI;
    Bool ModalUI;
    HWND hParent;
};

// pEvent points to the MSG just taken from the queue. The source answers in TWMessage, which the
// caller presets to MSG_NULL.
struct Event {
    MemRef pEvent;
    UInt16 TWMessage;
};

// After MSG_ENDXFER, a non-zero Count means that more pages are waiting, and the page loop goes
// round again.
struct PendingXfers {
    UInt16 Count;
    UInt32 EOJ;
};

struct Status {
    UInt16 ConditionCode;
    UInt16 Data;
};

// The sizes are signed, so a source can report a negative, unknown length; MemoryTransfer refuses
// such a page. The resolutions are Fix32 values, rounded there to whole dpi.
struct ImageInfo {
    Fix32 XResolution;
    Fix32 YResolution;
    Int32 ImageWidth;
    Int32 ImageLength;
    Int16 SamplesPerPixel;
    Int16 BitsPerSample[8];
    Int16 BitsPerPixel;
    Bool Planar;
    Int16 PixelType;
    UInt16 Compression;
};

struct SetupMemXfer {
    UInt32 MinBufSize;
    UInt32 MaxBufSize;
    UInt32 Preferred;
};

// Flags say who owns the block and whether TheMem is a plain pointer or a handle, so they must
// match what is stored in it.
struct Memory {
    UInt32 Flags;
    UInt32 Length;
    MemRef TheMem;
};

// One strip of a page. BytesPerRow may include padding, and BytesWritten limits how many of the
// Rows really hold data.
struct ImageMemXfer {
    UInt16 Compression;
    UInt32 BytesPerRow;
    UInt32 Columns;
    UInt32 Rows;
    UInt32 XOffset;
    UInt32 YOffset;
    UInt32 BytesWritten;
    Memory Memory;
};

#pragma pack(pop)

// Data groups.
constexpr UInt32 DG_CONTROL = 0x0001;
// Groups are single bits, so they can be combined: DF_GROUPS is 1 | 2 = 3.
constexpr UInt32 DG_IMAGE = 0x0002;

// Data argument types.
constexpr UInt16 DAT_NULL = 0x0000;
constexpr UInt16 DAT_CAPABILITY = 0x0001;
constexpr UInt16 DAT_EVENT = 0x0002;
constexpr UInt16 DAT_IDENTITY = 0x0003;
constexpr UInt16 DAT_PARENT = 0x0004;
constexpr UInt16 DAT_PENDINGXFERS = 0x0005;
constexpr UInt16 DAT_SETUPMEMXFER = 0x0006;
constexpr UInt16 DAT_STATUS = 0x0008;
constexpr UInt16 DAT_USERINTERFACE = 0x0009;
constexpr UInt16 DAT_IMAGEINFO = 0x0101;
constexpr UInt16 DAT_IMAGEMEMXFER = 0x0103;
constexpr UInt16 DAT_IMAGENATIVEXFER = 0x0104;

// Messages.
constexpr UInt16 MSG_NULL = 0x0000;
constexpr UInt16 MSG_GET = 0x0001;
constexpr UInt16 MSG_GETCURRENT = 0x0002;
constexpr UInt16 MSG_GETDEFAULT = 0x0003;
constexpr UInt16 MSG_GETFIRST = 0x0004;
constexpr UInt16 MSG_GETNEXT = 0x0005;
constexpr UInt16 MSG_SET = 0x0006;
constexpr UInt16 MSG_RESET = 0x0007;
// This and the next two arrive from the source in Event.TWMessage; the application does not send
// them.
constexpr UInt16 MSG_XFERREADY = 0x0101;
constexpr UInt16 MSG_CLOSEDSREQ = 0x0102;
constexpr UInt16 MSG_CLOSEDSOK = 0x0103;
constexpr UInt16 MSG_OPENDSM = 0x0301;
constexpr UInt16 MSG_CLOSEDSM = 0x0302;
constexpr UInt16 MSG_OPENDS = 0x0401;
constexpr UInt16 MSG_CLOSEDS = 0x0402;
constexpr UInt16 MSG_USERSELECT = 0x0403;
constexpr UInt16 MSG_DISABLEDS = 0x0501;
constexpr UInt16 MSG_ENABLEDS = 0x0502;
constexpr UInt16 MSG_PROCESSEVENT = 0x0601;
constexpr UInt16 MSG_ENDXFER = 0x0701;

// Return codes.
constexpr UInt16 TWRC_SUCCESS = 0;
constexpr UInt16 TWRC_FAILURE = 1;
constexpr UInt16 TWRC_CHECKSTATUS = 2;
constexpr UInt16 TWRC_CANCEL = 3;
constexpr UInt16 TWRC_DSEVENT = 4;
constexpr UInt16 TWRC_NOTDSEVENT = 5;
// Ends a page: a memory transfer returns TWRC_SUCCESS while strips remain and this with the last
// one, whereas a native transfer returns it at once.
constexpr UInt16 TWRC_XFERDONE = 6;
constexpr UInt16 TWRC_ENDOFLIST = 7;

// Condition codes.
constexpr UInt16 TWCC_SUCCESS = 0;
constexpr UInt16 TWCC_BUMMER = 1;
constexpr UInt16 TWCC_LOWMEMORY = 2;
constexpr UInt16 TWCC_NODS = 3;
constexpr UInt16 TWCC_OPERATIONERROR = 5;
constexpr UInt16 TWCC_BADCAP = 6;
constexpr UInt16 TWCC_BADPROTOCOL = 9;
constexpr UInt16 TWCC_BADVALUE = 10;
constexpr UInt16 TWCC_SEQERROR = 11;

// Capabilities.
constexpr UInt16 CAP_XFERCOUNT = 0x0001;
constexpr UInt16 ICAP_PIXELTYPE = 0x0101;
constexpr UInt16 ICAP_XFERMECH = 0x0103;
constexpr UInt16 CAP_FEEDERENABLED = 0x1002;
constexpr UInt16 CAP_AUTOFEED = 0x1007;
constexpr UInt16 ICAP_BRIGHTNESS = 0x1101;
constexpr UInt16 ICAP_CONTRAST = 0x1103;
constexpr UInt16 ICAP_XRESOLUTION = 0x1118;
constexpr UInt16 ICAP_YRESOLUTION = 0x1119;

// Containers and item types.
constexpr UInt16 TWON_ONEVALUE = 5;
constexpr UInt16 TWTY_INT16 = 0x0001;
constexpr UInt16 TWTY_UINT16 = 0x0004;
constexpr UInt16 TWTY_BOOL = 0x0006;
constexpr UInt16 TWTY_FIX32 = 0x0007;

// Transfer mechanisms, pixel types, compression, memory flags.
constexpr UInt16 TWSX_NATIVE = 0;
constexpr UInt16 TWSX_MEMORY = 2;
constexpr Int16 TWPT_BW = 0;
constexpr Int16 TWPT_GRAY = 1;
constexpr Int16 TWPT_RGB = 2;
constexpr UInt16 TWCP_NONE = 0;
constexpr UInt32 TWMF_APPOWNS = 0x0001;
constexpr UInt32 TWMF_POINTER = 0x0008;

// Language and country of the identity; the groups an application supports.
constexpr UInt16 TWLG_USA = 13;
constexpr UInt16 TWCY_USA = 1;
constexpr UInt32 DF_GROUPS = DG_CONTROL | DG_IMAGE;

using DsmEntryProc = UInt16(WINAPI*)(Identity* origin, Identity* dest, UInt32 dg, UInt16 dat, UInt16 msg,
                                     MemRef data);
using DsEntryProc = UInt16(WINAPI*)(Identity* origin, UInt32 dg, UInt16 dat, UInt16 msg, MemRef data);

// Adding or subtracting one half before the truncating cast rounds to the nearest 1/65536 on both
// sides of zero. The value must lie from -32768 to just under 32768, or the scaled number does not
// fit 32 bits.
inline Fix32 ToFix32(double value) {
    const Int32 scaled = static_cast<Int32>(value * 65536.0 + (value < 0 ? -0.5 : 0.5));
    return Fix32{static_cast<Int16>(scaled >> 16), static_cast<UInt16>(scaled & 0xFFFF)};
}

inline double FromFix32(Fix32 fix) { return fix.Whole + fix.Frac / 65536.0; }

// Packs a Fix32 into a OneValue's 32-bit item, whole part in the low word as the protocol stores it.
inline UInt32 Fix32Item(Fix32 fix) { return static_cast<UInt16>(fix.Whole) | (static_cast<UInt32>(fix.Frac) << 16); }
// Undoes Fix32Item; the cast to Int16 restores the sign. Whole -1 with Frac 0xC000 is packed as
// 0xC000FFFF and comes back unchanged.
inline Fix32 ItemFix32(UInt32 item) {
    return Fix32{static_cast<Int16>(item & 0xFFFF), static_cast<UInt16>(item >> 16)};
}

}  // namespace twain
