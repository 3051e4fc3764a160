/*
 * Supplies the pieces that the message builders share. A server request header takes its date and
 * Message-ID from the clock and the shared counter at the moment of the call, and the caller fills
 * in the content type before turning the header into text.
 */
#include "KVClient/messages/SubmissionCommon.h"

#include <windows.h>

#include "KVClient/foundation/DateText.h"
#include "KVClient/messages/SubmissionMessage.h"
#include "KVClient/foundation/SettingsStore.h"

int MessageIdCounter = 0;
bool AutoExtractMode = false;

std::string NewDateText() {
    char date[kDateTextSize];
    FormatRfc822Date(date);
    return date;
}

std::string NewMessageId(const std::string& domain) {
    // The counter moves on before it is used, so after a reset to 0 the first identifier carries
    // 1.
    const int counter = AdvanceMessageIdCounter(MessageIdCounter);
    SYSTEMTIME now;
    GetLocalTime(&now);
    return MessageIdText(counter, now, domain);
}

MessageHeader ServerRequestHeader(const std::string& serverAddress, const SenderSnapshot& sender,
                                  const std::string& subject, const std::string& domain) {
    MessageHeader h;
    h.receivedFor = "<" + serverAddress + ">";
    h.date = NewDateText();
    h.to = "\"Pellinor Server\" <" + serverAddress + ">";
    h.fromName = sender.realName;
    h.fromEmail = sender.email;
    h.subject = subject;
    h.messageId = NewMessageId(domain);
    h.deliverTo = {serverAddress};
    return h;
}

bool AppendFilePart(QueueMessageFile& file, FilePartKind kind, const std::string& name, const std::string& path,
                    bool firstInBody) {
    // The body is appended only once the opening is written; on false the file may already hold
    // part of it.
    return file.Append(FilePartOpening(kind, name, firstInBody)) && file.AppendBase64Of(path);
}
