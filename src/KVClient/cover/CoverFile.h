// The drawing cover-page file (".cpe") read as untrusted bytes: every read is checked against
// the end, counts must fit what remains, and an unknown class stops the reading. Plain logic; the
// drawing is in CoverPage_win.cpp.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>

namespace cover {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kSignatureSize = 15;
constexpr char kSignature[] = "FAXCOVER-VER0";  // bytes 0-12
constexpr std::size_t kVersionByte = 14;
constexpr char kDrawingVersion = '4';
constexpr char kSystemVersion = '5';
constexpr std::size_t kObjectCountOffset = 30;

// The version of a file's first bytes: '4', '5' or 0.
char VersionOf(const std::uint8_t* bytes, std::size_t size);

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t Remaining() const { return size_ - position_; }
    bool Read(void* out, std::size_t count);
    bool Skip(std::size_t count);
    bool U16(std::uint16_t& out);
    bool U32(std::uint32_t& out);
    bool I32(std::int32_t& out);
    // One length byte, or 0xFF and a 16-bit length; then that many bytes.
    bool CountedText(std::string& out);
    const std::uint8_t* Here() const { return data_ + position_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

enum ClassIndex : int {
    kRect = 0,
    kRoundRect = 1,
    kEllipse = 2,
    kLine = 3,
    kText = 4,
    kPoly = 5,
    kFaxProp = 6,
    kOleObj = 7,
    kUnknownClass = 8,
};
constexpr int kClassCount = 8;

// The archive's class map: new classes and back-references to them, with the counters that give
// each class its tag.
class ClassTable {
public:
    ClassTable();
    // The class index 0-7 of the next object, or kUnknownClass (also when the bytes end).
    int ReadClassTag(ByteReader& reader);

private:
    std::array<std::uint32_t, kClassCount> tags_{};
    std::uint32_t objectCounter_ = 1;
    std::uint32_t classCounter_ = 0;
};

// The 52 bytes every object begins with.
struct CommonStyle {
    RECT rect{};
    std::uint16_t penFlag = 0;
    std::int32_t penStyle = 0;
    std::int32_t penWidth = 0;
    std::int32_t inset = 0;  // the second pen width word
    std::uint32_t penColour = 0;
    std::uint16_t brushFlag = 0;
    std::uint32_t fillColour = 0;
};
constexpr std::size_t kCommonSize = 52;
bool ReadCommon(ByteReader& reader, CommonStyle& out);

// A polygon's points; a count at or below zero gives none. False when the points do not fit.
bool ReadPoints(ByteReader& reader, std::vector<POINT>& out);

struct TextObject {
    LOGFONTA font{};
    UINT format = 0;
    std::string text;  // counted text one (text objects)
    std::uint32_t colour = 0;
    std::uint16_t propertyId = 0;  // field texts only
};
// Text and field text data after the common bytes: the face name is terminated and
// DT_MODIFYSTRING is taken out of the format.
bool ReadTextObject(ByteReader& reader, bool fieldText, TextObject& out);

// An OLE object's data after the common bytes; `data` points into the file's bytes.
struct OleObject {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};
bool ReadOleObject(ByteReader& reader, OleObject& out);

}  // namespace cover
