// The broadcast list file that the fax server reads: an INI file written only through the
// profile functions, [FaxParms] first (image, cover page, subject, comments, sender, priority,
// billing code), then [Recipients] ("CurrentIndex", "1".."n" one per non-empty source line,
// "TotalRecipients"). The writers run in the order below; each returns false when the profile
// functions could not write the file.
#pragma once
#include <string>

#include "KVClient/app/broadcast/BroadcastRecords.h"

// Longest recipient line and cover name taken over (the rest of a longer line is dropped).
constexpr size_t kBroadcastLineMax = 254;

bool WriteBroadcastImage(const BroadcastImageData& image, const char* listFile);
bool WriteBroadcastCover(const BroadcastCoverData& cover, const char* listFile);
bool WriteBroadcastSender(const BroadcastSenderData& sender, const char* listFile);

// Called after each source line read, so the user interface stays alive during a long list.
using LinePump = void (*)();
// The application's pump (dispatches waiting messages when an application object exists).
void PumpApplicationMessages();

// The whole [Recipients] section from the file named by SourcePath. A source that cannot be
// opened gives no numbered keys and "TotalRecipients" "0".
bool WriteBroadcastRecipients(const BroadcastSourceData& source, const char* listFile,
                              LinePump pump = PumpApplicationMessages);

// The comments as their one-line value: every CR LF, and any lone CR or LF, becomes "%e"; at most
// 999 characters.
std::string CommentsValue(const char* comments);

// One source line as the list file holds it: a line beginning with a double quote gets one more
// in front, one ending with a double quote one more at its end.
std::string RecipientLineValue(const char* line);
