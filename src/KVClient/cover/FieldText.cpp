/*
 * Turns a fax job into the texts its cover pages show. For a drawing cover the property id selects
 * a raw text, which passes through a fixed buffer where ampersands between blanks are doubled,
 * unless it is too long for that buffer. The system cover's address is built apart from the
 * drawing one, which keeps its separators even around empty parts.
 */
#include "KVClient/cover/FieldText.h"

#include <vector>

#include "KVClient/cover/FaxMsg.h"
#include "KVClient/foundation/StringEdit.h"

namespace cover {
namespace {

constexpr std::size_t kAddressLimit = 502;  // the five parts together at or above this: no address

std::string DrawingAddress(const CFaxMsg& job) {
    const std::size_t total = job.senderStreet1.size() + job.senderStreet2.size() + job.senderCity.size() +
                              job.senderState.size() + job.senderZip.size();
    // The sum leaves out the separators, which add at most 7 bytes, so the longest address, 501 +
    // 7 = 508, still fits the field buffer.
    if (total >= kAddressLimit)
        return {};
    const std::string lines = job.senderStreet1 + "\r\n" + job.senderStreet2 + "\r\n";
    if (job.zipCity)
        return lines + job.senderZip + " " + job.senderCity + " " + job.senderState;
    return lines + job.senderCity + " " + job.senderState + ", " + job.senderZip;
}

std::string RawText(const CFaxMsg& job, int id, const std::string& now) {
    switch (id) {
    case kApplicationName: return job.applicationName;
    case kRecipientName: return job.recipientName;
    case kRecipientFaxNumber: return job.recipientFaxNumber;
    case kRecipientCompany: return job.recipientCompany;
    case kSenderName: return job.senderRealName.empty() ? job.senderEmail : job.senderRealName;
    // Kind 0 takes the business fax, or the home fax when that is empty.
    case kSenderFax: return job.GetSenderFax(0);
    case kSenderCompany: return job.senderCompany;
    case kSenderAddress: return DrawingAddress(job);
    case kSenderHomePhone: return job.GetSenderPhone(1);
    case kSenderBusinessPhone: return job.GetSenderPhone(2);
    case kSubject: return job.subject;
    case kDateTimeSent: return now;
    case kPageCount: return std::to_string(job.pageCount);
    case kComments: return job.comments;
    default: return {};
    }
}

}  // namespace

std::string FieldText(const CFaxMsg& job, int propertyId, const std::string& now) {
    std::string text = RawText(job, propertyId, now);
    if (text.size() >= kFieldBufferSize)
        return text;  // drawn whole from a buffer of its own, ampersands unchanged
    // copy() writes no terminator; at most 511 bytes go into the 512 zeroed ones, so a NUL always
    // follows the text.
    std::vector<char> buffer(kFieldBufferSize, '\0');
    text.copy(buffer.data(), text.size());
    ReplaceAllNoCase(buffer.data(), " & ", " && ", buffer.size());
    return buffer.data();
}

std::string SystemCoverSenderAddress(const CFaxMsg& job) {
    // Each part comes with its own separator, and only when it is not empty; the last line's
    // first part brings the line feed.
    std::string address = job.senderStreet1;
    auto add = [&address](const std::string& part, const char* separator) {
        if (!part.empty())
            address += separator + part;
    };
    add(job.senderStreet2, "\n");
    if (job.zipCity) {
        add(job.senderZip, "\n");
        add(job.senderCity, " ");
        add(job.senderState, " ");
    } else {
        // City "Salem", state "OR" and ZIP "97301" after a street give a last line of "Salem, OR
        // 97301"; without the state it is "Salem 97301".
        add(job.senderCity, "\n");
        add(job.senderState, ", ");
        add(job.senderZip, " ");
    }
    return address;
}

}  // namespace cover
