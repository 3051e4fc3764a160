// The builders of the submission messages that the client queues for the fax server: the fax
// request, the broadcast request and the client-update request, and the clean-up of the temporary
// files a fax request has sent. Each message file appears in the queue directory complete and
// closed, as "FXG#########.MSG"; a builder that fails leaves no file of its own behind.
#pragma once
#include "KVClient/messages/ComposeRecords.h"

// Counter of the Message-IDs, shared by every builder; the working window sets it to 0 when it is
// created. It steps 1, 2, ... 10000, 0, 1, ...
extern int MessageIdCounter;

// Set by the start-up when this run submits its start files for the server's recipient extraction
// (read by the session and the auto-fax job; the builder is given it).
extern bool AutoExtractMode;

// Writes the fax request: with a scan-to-e-mail address (only whether it is empty counts) and at
// least one e-mail address in the list, first an e-mail pass to those addresses, then a server pass
// when the list holds fax entries; otherwise the server pass alone. With autoExtract the server
// pass carries the extraction markers in place of the recipients. True when every file was written; the sent temporary files
// are then deleted. False when a file could not be created or written, or an existing document
// could not be read: that message is removed, messages completed before it stay queued, and no
// temporary file is deleted.
bool BuildFaxMessage(const char* scanToEmail, const FaxParametersData& parameters, const FaxOptionsData& options,
                     const FaxSchedulerData& scheduler, const FaxAttachmentsData& attachments,
                     const FaxCoverPagesData& coverPages, const char* scanImagePath, bool autoExtract);

// The broadcast request for a broadcast list file, with the cover page and image the list names.
// The list file is left for the caller to delete.
bool BuildBroadcastRequest(const char* listFilePath);

// The empty request that asks the server's administrator for a newer client.
bool BuildUpdateRequest();

// DeleteOwnTempFile on the scan image path, then on each attached path in list order.
void DeleteSentFiles(const char* scanImagePath, const FaxAttachmentsData& attachments);

// Whether the path names a file the client made itself: an existing file directly or deeper
// inside the user's temporary directory whose name begins with "KVX" (full paths compared).
bool IsOwnTempFile(const char* path);

// Deletes the file and its lock file only when it is one the client made itself: an existing file
// directly or deeper inside the user's temporary directory whose name begins with "KVX" (the full
// paths are compared, so ".." cannot lead outside).
void DeleteOwnTempFile(const char* path);
