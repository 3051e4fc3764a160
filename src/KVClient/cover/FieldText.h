// The texts that cover pages fill in from the job: field texts of drawing cover pages by property
// id, and the sender address of system cover pages. Plain logic.
#pragma once
#include <string>

class CFaxMsg;

namespace cover {

// Property ids of field texts that show something; every other id shows nothing.
enum FieldId : int {
    kApplicationName = 101,
    kRecipientName = 2001,
    kRecipientFaxNumber = 2003,
    kRecipientCompany = 2005,
    kSenderName = 2023,
    kSenderFax = 2025,
    kSenderCompany = 2027,
    kSenderAddress = 2029,
    kSenderHomePhone = 2037,
    kSenderBusinessPhone = 2039,
    kSubject = 2041,
    kDateTimeSent = 2043,
    kPageCount = 2045,
    kComments = 2063,
};

// Texts shorter than this get each " & " doubled within a buffer of this size.
constexpr std::size_t kFieldBufferSize = 512;

// The text a field of the given id shows, as drawn: `now` is the date and time text for
// kDateTimeSent. Ampersands between blanks are doubled so that they are drawn.
std::string FieldText(const CFaxMsg& job, int propertyId, const std::string& now);

// The sender address of a system cover page: lines joined by LF, empty parts left out.
std::string SystemCoverSenderAddress(const CFaxMsg& job);

}  // namespace cover
