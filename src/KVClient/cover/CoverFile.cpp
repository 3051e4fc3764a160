/*
 * Turns a drawing cover page's bytes into plain records, one object at a time. ClassTable
 * identifies the next object, ReadCommon takes its style, and the points, text or OLE reader takes
 * the data that follows for classes that have it. They share one ByteReader and none searches for
 * the next object's start, so each must consume its exact layout or the next tag is read from the
 * wrong place. After a failure the position may be partway through an object.
 */
#include "KVClient/cover/CoverFile.h"

#include <cstring>

namespace cover {
namespace {

constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint8_t kLongTextMarker = 0xFF;
constexpr std::size_t kOleSkipped = 8;
constexpr std::size_t kOleTrailer = 22;
// The size fills bytes 18 to 21, the last four of the 22-byte trailer.
constexpr std::size_t kOleSizeAt = 18;

constexpr const char* kClassNames[kClassCount] = {
    "CDrawRect", "CDrawRoundRect", "CDrawEllipse", "CDrawLine", "CDrawText", "CDrawPoly", "CFaxProp", "CDrawOleObj",
};

// Objects that carry a nested item of their own take two places in the archive's map.
std::uint32_t Places(int index) { return index == kOleObj ? 2 : 1; }

}  // namespace

// Compares the 13 signature characters without their terminator and leaves byte 13 unchecked. The
// size test also covers the version byte at index 14.
char VersionOf(const std::uint8_t* bytes, std::size_t size) {
    if (bytes == nullptr || size < kSignatureSize)
        return 0;
    if (std::memcmp(bytes, kSignature, sizeof kSignature - 1) != 0)
        return 0;
    const char v = static_cast<char>(bytes[kVersionByte]);
    return (v == kDrawingVersion || v == kSystemVersion) ? v : 0;
}

// Comparing with what remains, instead of adding to the position, cannot overflow on a huge count.
// A refused read changes neither the position nor the output.
bool ByteReader::Read(void* out, std::size_t count) {
    if (count > Remaining())
        return false;
    if (count)
        std::memcpy(out, data_ + position_, count);
    position_ += count;
    return true;
}

bool ByteReader::Skip(std::size_t count) {
    if (count > Remaining())
        return false;
    position_ += count;
    return true;
}

bool ByteReader::U16(std::uint16_t& out) {
    std::uint8_t b[2];
    if (!Read(b, 2))
        return false;
    // Low byte first, whatever the machine's own order: 34 12 gives 0x1234.
    out = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool ByteReader::U32(std::uint32_t& out) {
    std::uint8_t b[4];
    if (!Read(b, 4))
        return false;
    out = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
          (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return true;
}

bool ByteReader::I32(std::int32_t& out) {
    std::uint32_t u = 0;
    if (!U32(u))
        return false;
    out = static_cast<std::int32_t>(u);
    return true;
}

// The byte 05 announces five characters; FF 2C 01 announces 300. When the text does not fit, the
// length bytes are already consumed but the output is untouched.
bool ByteReader::CountedText(std::string& out) {
    std::uint8_t shortLength = 0;
    if (!Read(&shortLength, 1))
        return false;
    std::size_t length = shortLength;
    if (shortLength == kLongTextMarker) {
        std::uint16_t longLength = 0;
        if (!U16(longLength))
            return false;
        length = longLength;
    }
    if (length > Remaining())
        return false;
    out.assign(reinterpret_cast<const char*>(Here()), length);
    position_ += length;
    return true;
}

ClassTable::ClassTable() = default;

int ClassTable::ReadClassTag(ByteReader& reader) {
    std::uint16_t tag = 0;
    if (!reader.U16(tag))
        return kUnknownClass;
    int index = kUnknownClass;
    if (tag == kNewClassTag) {
        std::uint16_t schema = 0, length = 0;
        if (!reader.U16(schema) || !reader.U16(length) || length > reader.Remaining())
            return kUnknownClass;
        const char* name = reinterpret_cast<const char*>(reader.Here());
        reader.Skip(length);
        // The first known name that agrees with the stored one over the stored length, never
        // reading past either name.
        for (int i = 0; i < kClassCount && index == kUnknownClass; ++i)
            if (length <= std::strlen(kClassNames[i]) && std::memcmp(kClassNames[i], name, length) == 0)
                index = i;
        if (index == kUnknownClass)
            return kUnknownClass;
        // Classes and objects are numbered in one sequence from 1. A first CDrawRect gets 0x8001
        // and raises both counters, so a new CDrawText after it gets 0x8003. Had the first been
        // CDrawOleObj, with two places for class and object alike, the next new class would get
        // 0x8005.
        tags_[index] = 0x8000 + objectCounter_ + classCounter_;
        classCounter_ += Places(index);
    } else {
        // Zero marks a class not announced yet, so a stored tag of 0 matches nothing.
        for (int i = 0; i < kClassCount && index == kUnknownClass; ++i)
            if (tags_[i] != 0 && tags_[i] == tag)
                index = i;
        if (index == kUnknownClass)
            return kUnknownClass;
    }
    // Back-references count too, since every object takes its place in the numbering and later
    // class tags depend on it.
    objectCounter_ += Places(index);
    return index;
}

// The reads run left to right in file order and add up to 52 bytes; the word before the fill
// colour and the last eight bytes are passed over. On failure some fields may already be set, but
// the rectangle is not.
bool ReadCommon(ByteReader& reader, CommonStyle& out) {
    std::int32_t l, t, r, b;
    std::uint32_t skipped;
    if (!reader.I32(l) || !reader.I32(t) || !reader.I32(r) || !reader.I32(b) || !reader.U16(out.penFlag) ||
        !reader.I32(out.penStyle) || !reader.I32(out.penWidth) || !reader.I32(out.inset) ||
        !reader.U32(out.penColour) || !reader.U16(out.brushFlag) || !reader.U32(skipped) ||
        !reader.U32(out.fillColour) || !reader.Skip(8))
        return false;
    out.rect = RECT{l, t, r, b};
    return true;
}

bool ReadPoints(ByteReader& reader, std::vector<POINT>& out) {
    out.clear();
    std::uint32_t word = 0;
    if (!reader.U32(word))
        return false;
    // Only the low 16 bits count, as a signed number: 0x00010003 gives 3 points and 0x0000FFFF
    // gives -1, hence none.
    const int count = static_cast<std::int16_t>(word & 0xFFFF);
    if (count <= 0)
        return true;
    // A point takes eight bytes. Checking the total before the resize keeps a false count from
    // allocating memory, and it is why the reads in the loop need no check of their own.
    if (static_cast<std::size_t>(count) * 8 > reader.Remaining())
        return false;
    out.resize(count);
    for (POINT& p : out) {
        std::int32_t x = 0, y = 0;
        reader.I32(x);
        reader.I32(y);
        p = POINT{x, y};
    }
    return true;
}

bool ReadTextObject(ByteReader& reader, bool fieldText, TextObject& out) {
    static_assert(sizeof(LOGFONTA) == 60, "the file stores the ANSI LOGFONT layout");
    std::uint32_t format = 0;
    std::string skipped;
    if (!reader.Read(&out.font, sizeof out.font) || !reader.U32(format))
        return false;
    // The name comes straight from the file and may fill all its bytes without a terminator.
    out.font.lfFaceName[LF_FACESIZE - 1] = '\0';
    // With DT_MODIFYSTRING, DrawText may write into the string it is given.
    out.format = format & ~static_cast<UINT>(DT_MODIFYSTRING);
    // Both counted texts must be consumed to reach what follows. A field's first text is dropped,
    // leaving the text member unchanged, and only a field has the property number at the end.
    if (!reader.CountedText(fieldText ? skipped : out.text) || !reader.U32(out.colour) ||
        !reader.CountedText(skipped))
        return false;
    return !fieldText || reader.U16(out.propertyId);
}

bool ReadOleObject(ByteReader& reader, OleObject& out) {
    std::uint16_t nested = 0;
    if (!reader.Skip(kOleSkipped) || !reader.U16(nested))
        return false;
    // A nested class seen for the first time brings a schema, a length and a name; otherwise the
    // two-byte tag stands alone. The tag is not looked up, as ClassTable has already counted the
    // nested item's places.
    if (nested == kNewClassTag) {
        std::uint16_t schema = 0, length = 0;
        if (!reader.U16(schema) || !reader.U16(length) || !reader.Skip(length))
            return false;
    }
    std::uint8_t trailer[kOleTrailer];
    if (!reader.Read(trailer, sizeof trailer))
        return false;
    const std::uint32_t size = static_cast<std::uint32_t>(trailer[kOleSizeAt]) |
                               (static_cast<std::uint32_t>(trailer[kOleSizeAt + 1]) << 8) |
                               (static_cast<std::uint32_t>(trailer[kOleSizeAt + 2]) << 16) |
                               (static_cast<std::uint32_t>(trailer[kOleSizeAt + 3]) << 24);
    if (size > reader.Remaining())
        return false;
    // The pointer is taken before the skip moves past the data. Nothing is copied, so the file's
    // bytes must outlive the record.
    out.data = reader.Here();
    out.size = size;
    return reader.Skip(size);
}

}  // namespace cover
