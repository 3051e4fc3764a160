// What the three builders share: the sender, the date and Message-ID of a new message, the header
// of the requests addressed to the server alone, and writing a file part.
#pragma once
#include <string>

#include "KVClient/messages/QueueMessageFile.h"
#include "KVClient/messages/SubmissionText.h"

// The sender as the From line and the sender directive lines show it.
struct SenderSnapshot {
    std::string realName;
    std::string email;
    std::string directiveLines;
};
SenderSnapshot LoadSender();

// The date text of a new message.
std::string NewDateText();
// Advances MessageIdCounter and makes the identifier with the HELO domain.
std::string NewMessageId(const std::string& domain);

// The header of a request addressed to the fax server only (broadcast, client update).
MessageHeader ServerRequestHeader(const std::string& serverAddress, const SenderSnapshot& sender,
                                  const std::string& subject, const std::string& domain);

// Part opening and base64 body of an existing file; false when either cannot be written or read.
bool AppendFilePart(QueueMessageFile& file, FilePartKind kind, const std::string& name, const std::string& path,
                    bool firstInBody = false);
