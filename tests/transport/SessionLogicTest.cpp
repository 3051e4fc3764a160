#include <gtest/gtest.h>
#include <winsock2.h>

#include <string>
#include <vector>

#include "KVClient/transport/OutgoingQueue.h"
#include "KVClient/transport/SessionText.h"
#include "KVClient/transport/UploadEncoder.h"

namespace {

// Chunk sizes the encoder is cut at: a small one that puts many boundaries into short files,
// and the upload's own batch.
constexpr size_t kSmallChunk = 4096;
constexpr size_t kBatch = UploadEncoder::kUploadBatch;

// At most one "." for each line beginning in a chunk (a line and its CR LF take three bytes),
// and the terminator.
size_t StuffingBound(size_t length) { return length + (length + 2) / 3 + 5; }

// Encodes a whole file the way the upload reads it: chunks of one size, the one that reaches the
// file's end marked as the last.
std::string EncodeFile(const std::string& file, size_t chunk) {
    UploadEncoder encoder;
    std::string out;
    size_t at = 0;
    for (;;) {
        const size_t n = std::min(chunk, file.size() - at);
        const bool last = at + n == file.size();
        const size_t before = out.size();
        encoder.Encode(file.data() + at, n, last, out);
        EXPECT_LE(out.size() - before, StuffingBound(n));
        at += n;
        if (last)
            return out;
    }
}

TEST(UploadEncoder, DotStuffingAndTerminator) {
    static const struct {
        const char* name;
        std::string file;
        std::string sent;
    } cases[] = {
        {"plain", "a\r\nb", "a\r\nb\r\n.\r\n"},
        {"ends in CRLF", "a\r\n", "a\r\n\r\n.\r\n"},
        {"ends in CRLF dot", "a\r\n.", "a\r\n\r\n.\r\n"},
        {"lone dot line", "a\r\n.\r\nb\r\n", "a\r\n..\r\nb\r\n\r\n.\r\n"},
        {"dot first in file", ".x\r\n", "..x\r\n\r\n.\r\n"},
        {"dot text line", "a\r\n.hidden\r\n", "a\r\n..hidden\r\n\r\n.\r\n"},
        {"dot after bare LF", "a\n.b", "a\n.b\r\n.\r\n"},
        {"dot inside line", "a.b\r\n", "a.b\r\n\r\n.\r\n"},
        {"empty file", "", "\r\n.\r\n"},
        {"short dot tail", "\r.", "\r.\r\n.\r\n"},
        {"lone dot file", ".", "..\r\n.\r\n"},
        {"CRLF dot filling the chunk", std::string(4093, 'x') + "\r\n.", std::string(4093, 'x') + "\r\n\r\n.\r\n"},
        {"dot alone in the last chunk", std::string(4094, 'x') + "\r\n.", std::string(4094, 'x') + "\r\n\r\n.\r\n"},
        {"LF dot in the last chunk", std::string(4095, 'x') + "\r\n.", std::string(4095, 'x') + "\r\n\r\n.\r\n"},
        {"dot alone after bare LFs", std::string(4094, 'x') + "\n\n.", std::string(4094, 'x') + "\n\n.\r\n.\r\n"},
        // The same places at the upload's batch boundary.
        {"CRLF dot filling the batch", std::string(kBatch - 3, 'x') + "\r\n.", std::string(kBatch - 3, 'x') + "\r\n\r\n.\r\n"},
        {"dot alone in the last batch", std::string(kBatch - 2, 'x') + "\r\n.", std::string(kBatch - 2, 'x') + "\r\n\r\n.\r\n"},
        {"LF dot in the last batch", std::string(kBatch - 1, 'x') + "\r\n.", std::string(kBatch - 1, 'x') + "\r\n\r\n.\r\n"},
        {"dot alone after bare LFs at the batch", std::string(kBatch - 2, 'x') + "\n\n.", std::string(kBatch - 2, 'x') + "\n\n.\r\n.\r\n"},
        {"dot line first in the next batch", std::string(kBatch - 2, 'x') + "\r\n.second\r\n", std::string(kBatch - 2, 'x') + "\r\n..second\r\n\r\n.\r\n"},
        {"CR LF split by the batch, then a dot", std::string(kBatch - 1, 'y') + "\r\n.z", std::string(kBatch - 1, 'y') + "\r\n..z\r\n.\r\n"},
        {"dot inside a line across the batch", std::string(kBatch - 1, 'y') + ".z\r\n", std::string(kBatch - 1, 'y') + ".z\r\n\r\n.\r\n"},
    };
    for (const size_t chunk : {kSmallChunk, kBatch}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", chunks of " + std::to_string(chunk));
            EXPECT_EQ(EncodeFile(c.file, chunk), c.sent);
        }
    }
}

TEST(UploadEncoder, LinesAcrossChunkBoundaries) {
    // The CR LF is split between two chunks and the next chunk starts with ".".
    std::string file(4094, 'x');
    file += "\r\n.second\r\n";
    std::string expected(4094, 'x');
    expected += "\r\n..second\r\n\r\n.\r\n";
    EXPECT_EQ(EncodeFile(file, kSmallChunk), expected);

    std::string split(4095, 'y');
    split += "\r\n.z";
    std::string splitExpected(4095, 'y');
    splitExpected += "\r\n..z\r\n.\r\n";
    EXPECT_EQ(EncodeFile(split, kSmallChunk), splitExpected);

    // A file of exactly one chunk: the terminator comes with a second, empty chunk.
    std::string whole(4096, 'w');
    UploadEncoder encoder;
    std::string first, second;
    encoder.Encode(whole.data(), whole.size(), false, first);
    encoder.Encode(nullptr, 0, true, second);
    EXPECT_EQ(first, whole);
    EXPECT_EQ(second, "\r\n.\r\n");

    // The worst case for stuffing stays inside the bound of one prepared chunk.
    std::string dots;
    while (dots.size() < 4096)
        dots += ".\r\n";
    dots.resize(4096);
    std::string out;
    UploadEncoder worst;
    worst.Encode(dots.data(), dots.size(), true, out);
    EXPECT_LE(out.size(), StuffingBound(dots.size()));

    // A dot on every line over more than a batch, cut at the batch: the boundary falls between a
    // "." and its CR LF, and every line gets its second ".".
    std::string lines, stuffed;
    for (int i = 0; i < 100000; ++i) {
        lines += ".\r\n";
        stuffed += "..\r\n";
    }
    ASSERT_GT(lines.size(), kBatch);
    ASSERT_EQ(lines[kBatch - 1], '.');
    EXPECT_EQ(EncodeFile(lines, kBatch), stuffed + "\r\n.\r\n");
}

// A socket stand-in that takes a scripted number of bytes per call.
struct ScriptedSocket {
    std::vector<int> takes;  // >= 0 bytes taken; < 0 an error code negated
    std::string received;
    size_t call = 0;
    int operator()(const char* data, int& length) {
        const int take = call < takes.size() ? takes[call] : length;
        ++call;
        if (take < 0) {
            length = 0;
            return -take;
        }
        length = std::min(length, take);
        received.append(data, static_cast<size_t>(length));
        return 0;
    }
};

TEST(OutgoingQueue, PartialAndWouldBlockSendsLoseNothing) {
    OutgoingQueue queue;
    ScriptedSocket socket;
    socket.takes = {3, -WSAEWOULDBLOCK, 0, 4, -WSAEWOULDBLOCK};
    long total = 0;
    auto send = [&](const char* d, int& n) { return socket(d, n); };

    queue.Append("EHLO host\r\n");
    EXPECT_EQ(queue.Drain(send, total), WSAEWOULDBLOCK);
    EXPECT_EQ(socket.received, "EHL");
    queue.Append("MAIL\r\n");  // waits behind the rest, in order
    EXPECT_EQ(queue.Drain(send, total), WSAEWOULDBLOCK);  // a send that takes nothing
    EXPECT_EQ(queue.Drain(send, total), WSAEWOULDBLOCK);
    EXPECT_EQ(socket.received, "EHLO ho");
    EXPECT_EQ(queue.Drain(send, total), 0);
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(socket.received, "EHLO host\r\nMAIL\r\n");
    EXPECT_EQ(total, 17);

    queue.Append("x");
    socket.takes.push_back(-WSAECONNRESET);
    socket.call = socket.takes.size() - 1;
    EXPECT_EQ(queue.Drain(send, total), WSAECONNRESET);
    EXPECT_EQ(queue.Size(), 1u);
}

TEST(SessionText, TranscriptLine) {
    static const struct {
        const char* name;
        long long socket;
        int session;
        const char* text;
        const char* line;
    } cases[] = {
        {"plain", 124, 1, "Waiting for socket connection...\r\n", "[12/16/2026 09:05:07]  [124:1] Waiting for socket connection..."},
        {"no socket", -1, 2, "x", "[12/16/2026 09:05:07]  [-1:2] x"},
        {"LF first", 5, 3, "a\nb\rc", "[12/16/2026 09:05:07]  [5:3] a"},
        {"CR only", 5, 3, "a\rb", "[12/16/2026 09:05:07]  [5:3] a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatTranscriptLine("[12/16/2026 09:05:07] ", c.socket, c.session, c.text), c.line);
    }
}

TEST(SessionText, CountdownRateAndProgress) {
    EXPECT_EQ(FormatCountdown(600), "10 Min 00 Sec");
    EXPECT_EQ(FormatCountdown(65), "1 Min 05 Sec");
    EXPECT_EQ(FormatCountdown(-5), "0 Min 00 Sec");
    EXPECT_EQ(FormatTransferRate(5000, 0), "5000 (0.0 kb/s)");
    EXPECT_EQ(FormatTransferRate(5000, 2), "5000 (2.5 kb/s)");
    EXPECT_EQ(FormatTransferRate(-1, 2), "0 (0.0 kb/s)");
    EXPECT_EQ(FormatTrayProgress(10, 100), "Sent: 10 of 100 bytes");
    EXPECT_EQ(ProgressPosition(0, 100), 1);
    EXPECT_EQ(ProgressPosition(50, 100), 32);
    EXPECT_EQ(ProgressPosition(105, 100), 63);
    EXPECT_EQ(ProgressPosition(10, 0), 0);
}

}  // namespace
