// The texts of a submission message: header block, directive lines, part openings and the
// Message-ID, as pure functions. Every line ends with CR LF. Values are written as stored (ANSI),
// but never with a control byte (0x00-0x1F): a CR or LF could start a line of its own.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "KVClient/foundation/PathText.h"  // FileNamePart, for the part names

inline constexpr char kClientVersion[] = "7.2.2";
inline constexpr char kPartBoundary[] = "Pellinor_Part_Break";
inline constexpr char kEmailPrefix[] = "Email: ";

// A value for one header or directive line: every control byte 0x00-0x1F becomes a space.
std::string LineValue(std::string_view value);

// A recipient entry ends at its first CR, LF or NUL.
std::string RecipientEntryText(std::string_view entry);

// "COMMENTS: " value: each CR LF pair, and any lone CR or LF, becomes "%e"; any other control byte
// becomes a space.
std::string CommentsDirectiveValue(std::string_view comments);

// Text part of an e-mail pass: "%e" (either case) and every CR LF, CR or LF become one CR LF, and the
// text ends with CR LF. A line that would read as a boundary gets a leading blank.
std::string CommentsBodyText(std::string_view comments);

// The recipient list split into fax entries and e-mail addresses, both in the reverse of the list's
// order; each entry cut at its first line break. An empty or blank e-mail address is left out.
struct RecipientLists {
    std::vector<std::string> fax;
    std::vector<std::string> email;
};
RecipientLists SplitRecipients(const std::vector<std::string>& entries);

// "number, rest" for a fax entry: the number (before the first double quote, trimmed, one trailing
// comma dropped, other commas as '%') and the rest from the first double quote on.
std::string FaxNumberValue(std::string_view entry);

// The identifier "<PELLINOR....@domain>" for a counter value and a local time.
std::string MessageIdText(int counter, const SYSTEMTIME& localTime, std::string_view domain);

// The counter step: 1 more, or 0 when the value before was above 9999. Returns the new value.
int AdvanceMessageIdCounter(int& counter);

// The header block, ended by its empty line.
struct MessageHeader {
    std::string receivedFor;  // the text between "for " and ";"
    std::string date;
    std::string to;
    std::string fromName;
    std::string fromEmail;
    std::string subject;
    std::string messageId;
    std::string contentType;  // the value after "Content-Type: "
    std::vector<std::string> deliverTo;
};
std::string HeaderBlockText(const MessageHeader& header);

// "multipart/mixed; boundary=..." and "text/plain; charset=..." values.
std::string MultipartContentType();
std::string PlainTextContentType(std::string_view charset);

// The opening of the text part (from the empty line that starts the body) and of a file part
// (from the empty line before its boundary through the empty line after its headers).
std::string TextPartOpening(std::string_view charset);
enum class FilePartKind { CoverPage, ScannedImage, Attachment };
std::string FilePartOpening(FilePartKind kind, std::string_view name, bool firstInBody = false);
std::string ClosingBoundary();

// The auto-extract markers and flag that an auto-extract submission carries.
struct AutoExtractMarkers {
    std::string key, email, name, company, subject, file;
    bool eachPageSeparate = false;
};

// Everything the directive block of a server pass is made of.
struct FaxDirectiveInputs {
    bool autoExtract = false;
    AutoExtractMarkers markers;
    std::vector<std::string> faxList;  // entries as split by SplitRecipients
    std::vector<std::string> emailList;
    int maxFaxRecipients = 0;  // 0 = no limit
    std::string senderLines;   // the sender directive lines, each ended by CR LF
    std::string billingCode;
    std::string schedule;
    std::string priority;
    bool confirmSend = false;
    bool attachFax = false;
    bool noCoverPage = false;
    bool hasDocuments = false;  // a scan image path or at least one attachment path
    std::string subject;
    std::string comments;
};
std::string FaxDirectivesText(const FaxDirectiveInputs& in);

// One "KEYWORD: value" line.
std::string DirectiveLine(std::string_view keyword, std::string_view value);
