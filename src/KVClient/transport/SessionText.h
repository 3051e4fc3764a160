// The texts a TCP session shows: transcript lines, countdowns and upload progress.
#pragma once
#include <string>

// "%s [%d:%d] %s" of the time stamp, the socket (-1 when none), the session number and the text,
// cut at its first LF and then at its first CR.
std::string FormatTranscriptLine(const std::string& timestamp, long long socket, int session, const std::string& text);

// "%ld Min %02ld Sec" of a budget in seconds; a negative part shows as 0.
std::string FormatCountdown(long seconds);

// "%ld (%.1f kb/s)": bytes and the rate over the elapsed upload seconds (0 when none elapsed).
std::string FormatTransferRate(long bytes, long elapsedSeconds);

// "Sent: %ld of %ld bytes" for the tray icon's tip.
std::string FormatTrayProgress(long bytes, long fileSize);

// Progress bar position in 0..63: bytes * 63 / size + 1 (at most 63: the framing makes the bytes
// sent a little more than the file), or 0 for an empty file.
int ProgressPosition(long long bytes, long long fileSize);
