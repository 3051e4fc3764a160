// CCITT Group 4 (T.6) encoder: two-dimensional coding of each row against the row above it, the
// first row against an imaginary white row.
#include "platform/tiff/TiffWriter.h"

#include <algorithm>
#include <array>

namespace tiffwriter {
namespace {

struct Code {
    std::uint16_t bits;
    std::uint8_t length;
};

// Modified Huffman run-length codes, terminating codes 0..63.
constexpr std::array<Code, 64> kWhiteTerminating = {{
    {0x35, 8}, {0x07, 6}, {0x07, 4}, {0x08, 4}, {0x0B, 4}, {0x0C, 4}, {0x0E, 4}, {0x0F, 4},
    {0x13, 5}, {0x14, 5}, {0x07, 5}, {0x08, 5}, {0x08, 6}, {0x03, 6}, {0x34, 6}, {0x35, 6},
    {0x2A, 6}, {0x2B, 6}, {0x27, 7}, {0x0C, 7}, {0x08, 7}, {0x17, 7}, {0x03, 7}, {0x04, 7},
    {0x28, 7}, {0x2B, 7}, {0x13, 7}, {0x24, 7}, {0x18, 7}, {0x02, 8}, {0x03, 8}, {0x1A, 8},
    {0x1B, 8}, {0x12, 8}, {0x13, 8}, {0x14, 8}, {0x15, 8}, {0x16, 8}, {0x17, 8}, {0x28, 8},
    {0x29, 8}, {0x2A, 8}, {0x2B, 8}, {0x2C, 8}, {0x2D, 8}, {0x04, 8}, {0x05, 8}, {0x0A, 8},
    {0x0B, 8}, {0x52, 8}, {0x53, 8}, {0x54, 8}, {0x55, 8}, {0x24, 8}, {0x25, 8}, {0x58, 8},
    {0x59, 8}, {0x5A, 8}, {0x5B, 8}, {0x4A, 8}, {0x4B, 8}, {0x32, 8}, {0x33, 8}, {0x34, 8},
}};

constexpr std::array<Code, 64> kBlackTerminating = {{
    {0x37, 10}, {0x02, 3}, {0x03, 2}, {0x02, 2}, {0x03, 3}, {0x03, 4}, {0x02, 4}, {0x03, 5},
    {0x05, 6}, {0x04, 6}, {0x04, 7}, {0x05, 7}, {0x07, 7}, {0x04, 8}, {0x07, 8}, {0x18, 9},
    {0x17, 10}, {0x18, 10}, {0x08, 10}, {0x67, 11}, {0x68, 11}, {0x6C, 11}, {0x37, 11}, {0x28, 11},
    {0x17, 11}, {0x18, 11}, {0xCA, 12}, {0xCB, 12}, {0xCC, 12}, {0xCD, 12}, {0x68, 12}, {0x69, 12},
    {0x6A, 12}, {0x6B, 12}, {0xD2, 12}, {0xD3, 12}, {0xD4, 12}, {0xD5, 12}, {0xD6, 12}, {0xD7, 12},
    {0x6C, 12}, {0x6D, 12}, {0xDA, 12}, {0xDB, 12}, {0x54, 12}, {0x55, 12}, {0x56, 12}, {0x57, 12},
    {0x64, 12}, {0x65, 12}, {0x52, 12}, {0x53, 12}, {0x24, 12}, {0x37, 12}, {0x38, 12}, {0x27, 12},
    {0x28, 12}, {0x58, 12}, {0x59, 12}, {0x2B, 12}, {0x2C, 12}, {0x5A, 12}, {0x66, 12}, {0x67, 12},
}};

// Make-up codes for 64, 128, ..., 1728 (index run / 64 - 1).
constexpr std::array<Code, 27> kWhiteMakeUp = {{
    {0x1B, 5}, {0x12, 5}, {0x17, 6}, {0x37, 7}, {0x36, 8}, {0x37, 8}, {0x64, 8}, {0x65, 8},
    {0x68, 8}, {0x67, 8}, {0xCC, 9}, {0xCD, 9}, {0xD2, 9}, {0xD3, 9}, {0xD4, 9}, {0xD5, 9},
    {0xD6, 9}, {0xD7, 9}, {0xD8, 9}, {0xD9, 9}, {0xDA, 9}, {0xDB, 9}, {0x98, 9}, {0x99, 9},
    {0x9A, 9}, {0x18, 6}, {0x9B, 9},
}};

constexpr std::array<Code, 27> kBlackMakeUp = {{
    {0x0F, 10}, {0xC8, 12}, {0xC9, 12}, {0x5B, 12}, {0x33, 12}, {0x34, 12}, {0x35, 12},
    {0x6C, 13}, {0x6D, 13}, {0x4A, 13}, {0x4B, 13}, {0x4C, 13}, {0x4D, 13}, {0x72, 13},
    {0x73, 13}, {0x74, 13}, {0x75, 13}, {0x76, 13}, {0x77, 13}, {0x52, 13}, {0x53, 13},
    {0x54, 13}, {0x55, 13}, {0x5A, 13}, {0x5B, 13}, {0x64, 13}, {0x65, 13},
}};

// Make-up codes shared by both colours for 1792, 1856, ..., 2560.
constexpr std::array<Code, 13> kSharedMakeUp = {{
    {0x08, 11}, {0x0C, 11}, {0x0D, 11}, {0x12, 12}, {0x13, 12}, {0x14, 12}, {0x15, 12},
    {0x16, 12}, {0x17, 12}, {0x1C, 12}, {0x1D, 12}, {0x1E, 12}, {0x1F, 12},
}};

constexpr Code kPass{0x1, 4};
constexpr Code kHorizontal{0x1, 3};
// Vertical modes by a1 - b1 + 3: VL3, VL2, VL1, V0, VR1, VR2, VR3.
constexpr std::array<Code, 7> kVertical = {{
    {0x02, 7}, {0x02, 6}, {0x02, 3}, {0x01, 1}, {0x03, 3}, {0x03, 6}, {0x03, 7},
}};
constexpr Code kEol{0x001, 12};
constexpr int kLongestMakeUp = 2560;

class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void Put(Code code) {
        accumulator_ = (accumulator_ << code.length) | code.bits;
        count_ += code.length;
        while (count_ >= 8) {
            count_ -= 8;
            out_.push_back(static_cast<std::uint8_t>(accumulator_ >> count_));
        }
        accumulator_ &= (1u << count_) - 1;
    }
    void Flush() {
        if (count_ > 0)
            out_.push_back(static_cast<std::uint8_t>(accumulator_ << (8 - count_)));
        count_ = 0;
        accumulator_ = 0;
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint32_t accumulator_ = 0;
    int count_ = 0;
};

void PutRun(BitWriter& writer, int run, bool black) {
    while (run >= kLongestMakeUp) {
        writer.Put(kSharedMakeUp.back());
        run -= kLongestMakeUp;
    }
    if (run >= 64) {
        const int index = run / 64 - 1;
        if (index < 27)
            writer.Put(black ? kBlackMakeUp[index] : kWhiteMakeUp[index]);
        else
            writer.Put(kSharedMakeUp[index - 27]);
        run %= 64;
    }
    writer.Put(black ? kBlackTerminating[run] : kWhiteTerminating[run]);
}

// One row normalised to "1 = black", padding bits white.
class Row {
public:
    explicit Row(int width) : width_(width), bytes_((width + 7) / 8, 0) {}
    void Load(const std::uint8_t* source, bool oneIsBlack) {
        const std::uint8_t flip = oneIsBlack ? 0x00 : 0xFF;
        for (std::size_t i = 0; i < bytes_.size(); ++i)
            bytes_[i] = source[i] ^ flip;
        if (width_ % 8)
            bytes_.back() &= static_cast<std::uint8_t>(0xFF00 >> (width_ % 8));
    }
    void Swap(Row& other) { bytes_.swap(other.bytes_); }
    bool Black(int x) const { return x >= 0 && x < width_ && (bytes_[x >> 3] >> (7 - (x & 7))) & 1; }

    // First position at or after `start` whose colour differs from `black`; the width when none.
    int FindDifferent(int start, bool black) const {
        int x = start;
        while (x < width_ && (x & 7)) {
            if (Black(x) != black)
                return x;
            ++x;
        }
        const std::uint8_t same = black ? 0xFF : 0x00;
        while (x < width_) {
            const std::uint8_t diff = bytes_[x >> 3] ^ same;
            if (diff) {
                x += __builtin_clz(static_cast<unsigned>(diff)) - 24;
                return std::min(x, width_);
            }
            x += 8;
        }
        return width_;
    }

    // First changing element after `a0` whose colour is the opposite of `black` (b1); `first`
    // marks the imaginary start before position 0.
    int FindOppositeChange(int a0, bool black, bool first) const {
        int x = first ? 0 : a0 + 1;
        if (x >= width_)
            return width_;
        const bool before = x == 0 ? false : Black(x - 1);
        if (before != black)
            x = FindDifferent(x, !black);  // inside a run of the opposite colour: pass its end
        return FindDifferent(x, black);
    }

private:
    int width_;
    std::vector<std::uint8_t> bytes_;
};

void EncodeRow(BitWriter& writer, const Row& reference, const Row& coding, int width) {
    int a0 = 0;
    bool black = false;
    bool first = true;
    while (true) {
        const int a1 = coding.FindDifferent(a0, black);
        const int b1 = reference.FindOppositeChange(a0, black, first);
        const int b2 = reference.FindDifferent(b1, !black);
        if (b2 < a1) {
            writer.Put(kPass);
            a0 = b2;
        } else if (a1 - b1 >= -3 && a1 - b1 <= 3) {
            writer.Put(kVertical[a1 - b1 + 3]);
            a0 = a1;
            black = !black;
        } else {
            const int a2 = coding.FindDifferent(a1, !black);
            writer.Put(kHorizontal);
            PutRun(writer, a1 - a0, black);
            PutRun(writer, a2 - a1, !black);
            a0 = a2;
        }
        first = false;
        if (a0 >= width)
            break;
    }
}

}  // namespace

std::vector<std::uint8_t> EncodeG4(const BilevelImage& image) {
    std::vector<std::uint8_t> out;
    if (image.width < 1 || image.height < 1 || image.rows == nullptr)
        return out;
    out.reserve(static_cast<std::size_t>(image.height) * 16);
    BitWriter writer(out);
    Row reference(image.width);
    Row coding(image.width);
    const std::uint8_t* source = image.rows;
    for (int y = 0; y < image.height; ++y, source += image.stride) {
        coding.Load(source, image.oneIsBlack);
        EncodeRow(writer, reference, coding, image.width);
        reference.Swap(coding);
    }
    writer.Put(kEol);  // EOFB: two EOLs
    writer.Put(kEol);
    writer.Flush();
    return out;
}

}  // namespace tiffwriter
