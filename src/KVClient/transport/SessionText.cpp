/*
 * Turns plain numbers and strings into display text and a bar position; the functions keep no
 * state and call nothing of each other.
 */
#include "KVClient/transport/SessionText.h"

#include <cstdio>

std::string FormatTranscriptLine(const std::string& timestamp, long long socket, int session, const std::string& text) {
    char head[64];
    std::snprintf(head, sizeof head, " [%lld:%d] ", socket, session);
    std::string line = timestamp + head + text;
    const size_t lf = line.find('\n');
    if (lf != std::string::npos)
        line.resize(lf);
    const size_t cr = line.find('\r');
    if (cr != std::string::npos)
        line.resize(cr);
    return line;
}

std::string FormatCountdown(long seconds) {
    // 125 seconds give 2 and 5, shown as "2 Min 05 Sec".
    long minutes = seconds / 60;
    long rest = seconds % 60;
    char text[64];
    std::snprintf(text, sizeof text, "%ld Min %02ld Sec", minutes < 0 ? 0 : minutes, rest < 0 ? 0 : rest);
    return text;
}

std::string FormatTransferRate(long bytes, long elapsedSeconds) {
    // A kb is 1000 bytes here: 50000 bytes in 4 seconds show as 12.5. The test also keeps a zero
    // time from dividing.
    double rate = elapsedSeconds > 0 ? static_cast<double>(bytes) / elapsedSeconds / 1000.0 : 0.0;
    if (rate < 0)
        rate = 0;
    char text[64];
    std::snprintf(text, sizeof text, "%ld (%.1f kb/s)", bytes < 0 ? 0 : bytes, rate);
    return text;
}

std::string FormatTrayProgress(long bytes, long fileSize) {
    char text[96];
    std::snprintf(text, sizeof text, "Sent: %ld of %ld bytes", bytes, fileSize);
    return text;
}

int ProgressPosition(long long bytes, long long fileSize) {
    if (fileSize <= 0)
        return 0;
    // Of 1000 bytes, 0 sent gives 1, 500 gives 31 + 1 = 32, and 1000 gives 64, which is cut to 63.
    const long long position = bytes * 63 / fileSize + 1;
    return static_cast<int>(position > 63 ? 63 : position);
}
