// The TIFF container: little-endian header, the page's one strip, then the directory.
#include "platform/tiff/TiffWriter.h"

#include <cmath>
#include <string>

#include "KVClient/foundation/ScopedHandle.h"

namespace tiffwriter {
namespace {

// The numbers are the field type codes of the TIFF format and go into the file as they are.
enum TagType : std::uint16_t { kShort = 3, kLong = 4, kRational = 5 };

enum Tag : std::uint16_t {
    kNewSubfileType = 254,
    kImageWidth = 256,
    kImageLength = 257,
    kBitsPerSample = 258,
    kCompression = 259,
    kPhotometric = 262,
    kFillOrder = 266,
    kStripOffsets = 273,
    kSamplesPerPixel = 277,
    kRowsPerStrip = 278,
    kStripByteCounts = 279,
    kXResolution = 282,
    kYResolution = 283,
    kPlanarConfiguration = 284,
    kT6Options = 293,
    kResolutionUnit = 296,
    kPageNumber = 297,
};

constexpr std::uint16_t kCompressionNone = 1;
constexpr std::uint16_t kCompressionG4 = 4;
constexpr std::uint16_t kWhiteIsZero = 0;
constexpr std::uint16_t kBlackIsZero = 1;
constexpr std::uint16_t kRgb = 2;
constexpr std::uint16_t kUnitInch = 2;

// One directory entry, written as 12 bytes: two for the tag, two for the type, four for the count
// and four for the value.
struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value;  // the value itself, or the offset of values that do not fit 4 bytes
};

// Grows the file in memory, low byte first whatever the machine's own order. The position at the
// end serves as the file offset of whatever is appended next, so an offset has to be taken before
// its data is added.
class Buffer {
public:
    void U16(std::uint32_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Append(const std::uint8_t* data, std::size_t size) { bytes.insert(bytes.end(), data, data + size); }
    // TIFF offsets must be even, so an odd length gets one zero byte.
    void Align() {
        if (bytes.size() % 2)
            bytes.push_back(0);
    }
    std::uint32_t Offset() const { return static_cast<std::uint32_t>(bytes.size()); }
    std::vector<std::uint8_t> bytes;
};

struct Page {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t samplesPerPixel = 1;
    std::uint16_t bitsPerSample = 1;
    std::uint16_t compression = kCompressionNone;
    std::uint16_t photometric = kWhiteIsZero;
    Resolution resolution;
};

// Packs two SHORT values into one value field with the first in the low half. ShortPair(0, 1)
// gives 0x00010000, stored as 00 00 01 00: page 0 of 1.
std::uint32_t ShortPair(std::uint16_t low, std::uint16_t high) {
    return static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16);
}

// Header, strip, out-of-line values, directory. Every offset is known before the directory.
std::vector<std::uint8_t> BuildFile(const Page& page, const std::vector<std::uint8_t>& strip) {
    Buffer file;
    // Both bytes are 'I', the mark of a little-endian file; 42 is the format's fixed number.
    file.U16('I' | ('I' << 8));
    file.U16(42);
    file.U32(0);  // directory offset, set below
    const std::uint32_t stripOffset = file.Offset();
    file.Append(strip.data(), strip.size());
    // A strip of 101 bytes ends at 8 + 101 = 109 and is padded to 110. The resolutions then lie at
    // 110 and 118, and a one-sample page has its directory at 126.
    file.Align();
    const std::uint32_t xResolution = file.Offset();
    // A rational is a numerator and a denominator, so 200 dpi is stored as 200 / 1.
    file.U32(page.resolution.x);
    file.U32(1);
    const std::uint32_t yResolution = file.Offset();
    file.U32(page.resolution.y);
    file.U32(1);
    std::uint32_t bitsPerSample = page.bitsPerSample;
    // Three SHORT values take 6 bytes and do not fit the 4-byte field, so they are stored here and
    // the entry holds their offset. A single value stays in the entry itself.
    if (page.samplesPerPixel > 1) {
        bitsPerSample = file.Offset();
        for (int i = 0; i < page.samplesPerPixel; ++i)
            file.U16(page.bitsPerSample);
        file.Align();
    }

    // The format wants entries in ascending tag order, so a new tag must be inserted at its place.
    // This is why the two last entries are added after the optional T6 one (293, then 296 and
    // 297).
    std::vector<Entry> entries = {
        {kNewSubfileType, kLong, 1, 0},
        {kImageWidth, kLong, 1, page.width},
        {kImageLength, kLong, 1, page.height},
        {kBitsPerSample, kShort, page.samplesPerPixel, bitsPerSample},
        {kCompression, kShort, 1, page.compression},
        {kPhotometric, kShort, 1, page.photometric},
        {kFillOrder, kShort, 1, 1},
        {kStripOffsets, kLong, 1, stripOffset},
        {kSamplesPerPixel, kShort, 1, page.samplesPerPixel},
        {kRowsPerStrip, kLong, 1, page.height},
        {kStripByteCounts, kLong, 1, static_cast<std::uint32_t>(strip.size())},
        {kXResolution, kRational, 1, xResolution},
        {kYResolution, kRational, 1, yResolution},
        {kPlanarConfiguration, kShort, 1, 1},
    };
    if (page.compression == kCompressionG4)
        entries.push_back({kT6Options, kLong, 1, 0});
    entries.push_back({kResolutionUnit, kShort, 1, kUnitInch});
    entries.push_back({kPageNumber, kShort, 2, ShortPair(0, 1)});

    const std::uint32_t directory = file.Offset();
    file.U16(static_cast<std::uint32_t>(entries.size()));
    for (const Entry& e : entries) {
        file.U16(e.tag);
        file.U16(e.type);
        file.U32(e.count);
        // A single SHORT sits in the low half of the value field (little-endian: first bytes).
        file.U32(e.value);
    }
    file.U32(0);  // no next page
    // Fills in the placeholder at bytes 4 to 7, low byte first: a directory at 126 gives 7E 00 00
    // 00.
    for (int i = 0; i < 4; ++i)
        file.bytes[4 + i] = static_cast<std::uint8_t>(directory >> (8 * i));
    // A member of a local object is not moved by a plain return, so without the move the whole
    // file would be copied.
    return std::move(file.bytes);
}

// Leaves either the complete file or none once the file has been opened. If it cannot be opened,
// the function returns early and deletes nothing.
bool WriteWholeFile(const char* path, const std::vector<std::uint8_t>& bytes) {
    if (path == nullptr || *path == '\0')
        return false;
    bool written = false;
    {
        // Opened without sharing, so the handle has to be gone before DeleteFileA can work; the
        // inner block ends its life in time.
        ScopedKernelHandle file(
            CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            return false;
        DWORD done = 0;
        // The count is compared with the full size, so a short write fails even when WriteFile
        // reports success.
        written = WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
                  done == bytes.size();
    }
    if (!written)
        DeleteFileA(path);
    return written;
}

}  // namespace

unsigned DpiFromPixelsPerMetre(long pixelsPerMetre) {
    if (pixelsPerMetre <= 0)
        return 0;
    // Rounds to the nearest whole dpi, since headers hold rounded metric values: 7874 * 0.0254 =
    // 199.9996 becomes 200, where cutting off would give 199.
    return static_cast<unsigned>(std::lround(pixelsPerMetre * 0.0254));
}

bool WriteBilevelG4Tiff(const char* path, const BilevelImage& image, Resolution resolution) {
    // The encoder returns nothing for an empty image or null rows. An accepted image always yields
    // at least the end marks, so an empty strip means failure.
    const std::vector<std::uint8_t> strip = EncodeG4(image);
    if (strip.empty())
        return false;
    Page page;
    page.width = static_cast<std::uint32_t>(image.width);
    page.height = static_cast<std::uint32_t>(image.height);
    page.compression = kCompressionG4;
    // Constant for either palette order, because the encoder has already used oneIsBlack to turn
    // the pixels into white and black runs.
    page.photometric = kWhiteIsZero;
    page.resolution = resolution;
    return WriteWholeFile(path, BuildFile(page, strip));
}

bool WriteContoneTiff(const char* path, const ContoneImage& image, Resolution resolution) {
    if (image.width < 1 || image.height < 1 || image.rows == nullptr ||
        (image.samplesPerPixel != 1 && image.samplesPerPixel != 3))
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * image.samplesPerPixel;
    std::vector<std::uint8_t> strip;
    strip.reserve(rowBytes * image.height);
    const std::uint8_t* row = image.rows;
    // Copies only the pixel bytes of each row, which drops any padding. The step is signed, so
    // rows may also run backwards in memory as long as image.rows is the top one.
    for (int y = 0; y < image.height; ++y, row += image.stride)
        strip.insert(strip.end(), row, row + rowBytes);
    Page page;
    page.width = static_cast<std::uint32_t>(image.width);
    page.height = static_cast<std::uint32_t>(image.height);
    page.samplesPerPixel = static_cast<std::uint16_t>(image.samplesPerPixel);
    page.bitsPerSample = 8;
    page.compression = kCompressionNone;
    // One-sample pages hold brightness, where 0 is black, the opposite of the bilevel pages.
    page.photometric = image.samplesPerPixel == 3 ? kRgb : kBlackIsZero;
    page.resolution = resolution;
    return WriteWholeFile(path, BuildFile(page, strip));
}

}  // namespace tiffwriter
