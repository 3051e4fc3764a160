// CCITT Group 4 (T.6) encoder: two-dimensional coding of each row against the row above it, the
// first row against an imaginary white row.
#include "platform/tiff/TiffWriter.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// A run's whole code (make-up and terminating) for every length below the longest make-up.
struct RunCode {
    std::uint32_t bits;
    std::uint8_t length;
};
using RunTable = std::array<RunCode, kLongestMakeUp>;

constexpr RunTable MakeRunTable(bool black) {
    RunTable table{};
    for (int run = 0; run < kLongestMakeUp; ++run) {
        const Code terminating = black ? kBlackTerminating[run % 64] : kWhiteTerminating[run % 64];
        if (run < 64) {
            table[run] = {terminating.bits, terminating.length};
            continue;
        }
        const int index = run / 64 - 1;
        const Code makeUp = index < 27 ? (black ? kBlackMakeUp[index] : kWhiteMakeUp[index]) : kSharedMakeUp[index - 27];
        table[run] = {(static_cast<std::uint32_t>(makeUp.bits) << terminating.length) | terminating.bits,
                      static_cast<std::uint8_t>(makeUp.length + terminating.length)};
    }
    return table;
}

constexpr RunTable kWhiteRuns = MakeRunTable(false);
constexpr RunTable kBlackRuns = MakeRunTable(true);

// More bytes than one row can take: no mode costs more than 27 bits for the 2 pixels it passes at
// the least (horizontal: 3 + 12 + 12 bits), a longer run costs less per pixel.
std::size_t RowBound(int width) { return static_cast<std::size_t>(width) * 2 + 16; }

// Codes packed most significant bit first into bytes, four at a time: the caller reserves room
// for a row's codes before the row, so that a code is written without a check.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void Reserve(std::size_t bytes) {
        if (out_.size() - size_ < bytes)
            out_.resize(std::max(out_.size() * 2, size_ + bytes));
    }
    void Put(std::uint32_t bits, int length) {  // length up to 32
        accumulator_ = (accumulator_ << length) | bits;
        count_ += length;
        if (count_ >= 32) {
            count_ -= 32;
            const auto word = static_cast<std::uint32_t>(accumulator_ >> count_);
            std::uint8_t* p = out_.data() + size_;
            p[0] = static_cast<std::uint8_t>(word >> 24);
            p[1] = static_cast<std::uint8_t>(word >> 16);
            p[2] = static_cast<std::uint8_t>(word >> 8);
            p[3] = static_cast<std::uint8_t>(word);
            size_ += 4;
        }
    }
    void Put(Code code) { Put(code.bits, code.length); }
    void PutRun(int run, bool black) {
        while (run >= kLongestMakeUp) {
            Put(kSharedMakeUp.back());
            run -= kLongestMakeUp;
        }
        const RunCode code = black ? kBlackRuns[run] : kWhiteRuns[run];
        Put(code.bits, code.length);
    }
    // Pads the last byte with zero bits and cuts the buffer to what was written.
    void Finish() {
        Reserve(8);
        while (count_ >= 8) {
            count_ -= 8;
            out_[size_++] = static_cast<std::uint8_t>(accumulator_ >> count_);
        }
        if (count_ > 0)
            out_[size_++] = static_cast<std::uint8_t>(accumulator_ << (8 - count_));
        count_ = 0;
        out_.resize(size_);
    }

private:
    std::vector<std::uint8_t>& out_;
    std::size_t size_ = 0;
    std::uint64_t accumulator_ = 0;  // the last `count_` bits (under 32) are not yet written
    int count_ = 0;
};

// The changing elements of one row: the positions whose pixel differs in colour from the pixel
// before it (the pixel before the row counts as white), in order, followed by end marks equal to
// the width. Even entries turn black, odd ones turn white.
class Changes {
public:
    explicit Changes(int width) : width_(width), at_(static_cast<std::size_t>(width) + kEndMarks, width) {}

    // `invert` when a set bit is white. Bits past the width count as white.
    void Find(const std::uint8_t* row, bool invert) {
        const std::uint64_t flip = invert ? ~std::uint64_t{0} : 0;
        const int bytes = (width_ + 7) / 8;
        int* out = at_.data();
        std::uint64_t before = 0;  // the colour of the pixel before the word, in the lowest bit
        for (int offset = 0; offset < bytes; offset += 8) {
            std::uint64_t word = 0;
            if (bytes - offset >= 8) {
                std::memcpy(&word, row + offset, 8);
            } else {
                std::uint8_t tail[8] = {};
                std::memcpy(tail, row + offset, static_cast<std::size_t>(bytes - offset));
                std::memcpy(&word, tail, 8);
            }
            word = __builtin_bswap64(word) ^ flip;
            const int valid = width_ - offset * 8;
            if (valid < 64)
                word &= ~std::uint64_t{0} << (64 - valid);
            std::uint64_t edges = word ^ ((word >> 1) | (before << 63));
            before = word & 1;
            const int base = offset * 8;
            while (edges) {
                const int bit = __builtin_clzll(edges);
                *out++ = base + bit;
                edges &= ~(std::uint64_t{1} << 63 >> bit);
            }
        }
        // A black last pixel gives a change at the width itself, which is the end mark anyway.
        while (out > at_.data() && out[-1] >= width_)
            --out;
        for (int i = 0; i < kEndMarks; ++i)
            out[i] = width_;
    }
    const int* Positions() const { return at_.data(); }
    void Swap(Changes& other) { at_.swap(other.at_); }

private:
    static constexpr int kEndMarks = 4;
    int width_;
    std::vector<int> at_;
};

// One row coded against the row above: a0 is the last coded position (before the row at the
// start), b1 the first change on the reference row past a0 towards the colour opposite to a0's,
// b2 the change after it; a1 and a2 the next two changes of the coding row.
void EncodeRow(BitWriter& writer, const int* reference, const int* coding, int width) {
    int a0 = 0;
    bool black = false;
    const int* a = coding;     // the first change of the coding row past a0
    const int* b = reference;  // the first change of the reference row past a0, either colour
    while (true) {
        const int a1 = *a;
        // Even changes turn black: b1 is the next even one while a0 is white, odd while black.
        const int* opposite = b + (((b - reference) & 1) != static_cast<int>(black));
        const int b1 = opposite[0];
        const int b2 = opposite[1];
        if (b2 < a1) {
            writer.Put(kPass);
            a0 = b2;
        } else if (a1 - b1 >= -3 && a1 - b1 <= 3) {
            writer.Put(kVertical[a1 - b1 + 3]);
            a0 = a1;
            black = !black;
        } else {
            const int a2 = a[1];
            writer.Put(kHorizontal);
            writer.PutRun(a1 - a0, black);
            writer.PutRun(a2 - a1, !black);
            a0 = a2;
        }
        if (a0 >= width)
            break;
        while (*a <= a0)
            ++a;
        while (*b <= a0)
            ++b;
    }
}

}  // namespace

std::vector<std::uint8_t> EncodeG4(const BilevelImage& image) {
    std::vector<std::uint8_t> out;
    if (image.width < 1 || image.height < 1 || image.rows == nullptr)
        return out;
    out.resize(static_cast<std::size_t>(image.height) * 16 + RowBound(image.width));
    BitWriter writer(out);
    Changes reference(image.width);  // no changes: the imaginary white row above the first
    Changes coding(image.width);
    const std::uint8_t* source = image.rows;
    for (int y = 0; y < image.height; ++y, source += image.stride) {
        coding.Find(source, !image.oneIsBlack);
        writer.Reserve(RowBound(image.width));
        EncodeRow(writer, reference.Positions(), coding.Positions(), image.width);
        reference.Swap(coding);
    }
    writer.Reserve(8);
    writer.Put(kEol);  // EOFB: two EOLs
    writer.Put(kEol);
    writer.Finish();
    return out;
}

}  // namespace tiffwriter
