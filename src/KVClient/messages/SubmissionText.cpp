/*
 * Builds the text of queued messages from plain values, without touching files or settings. Values
 * pass through a cleaning step on their way into a line, so that one value cannot break out into a
 * second line. A message is put together in order: the header block, the part openings with their
 * bodies, then the closing boundary. For a server pass, the recipient list is first split into fax
 * and e-mail entries, which the directive block then formats along with the sender lines and
 * options.
 */
#include "KVClient/messages/SubmissionText.h"

#include <cstdio>

#include "KVClient/foundation/StringSearch.h"
#include "KVClient/foundation/StringEdit.h"

namespace {

constexpr char kCrLf[] = "\r\n";

bool IsLineBreakOrNul(char c) { return c == '\r' || c == '\n' || c == '\0'; }

// Bytes 0x00-0x1F: none of them belongs in a header or directive value (a line break would start
// a line of its own, the others confuse the server's reading of the line).
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20; }

// Empty text counts as blank too, since nothing but blanks is found in it.
bool IsBlankOnly(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The length test comes first, so a "%" at the very end is ordinary text and nothing is read past
// the view.
bool IsMarker(std::string_view text, size_t at) {
    return at + 1 < text.size() && text[at] == '%' && (text[at + 1] == 'e' || text[at + 1] == 'E');
}

// "<Default>" compared without regard to the case of A-Z.
bool IsDefaultBillingCode(const std::string& code) {
    static constexpr char kDefault[] = "<Default>";
    // Equal length (9, without the NUL) and a match at the very start together mean the whole text
    // is equal.
    return code.size() == sizeof kDefault - 1 && FindNoCase(code.c_str(), kDefault) == code.c_str();
}

// Parts are added from left to right. A char array ends at its first NUL, while a std::string is
// added at its full length.
template <typename... Parts>
void Append(std::string& out, const Parts&... parts) {
    (out.append(std::string_view(parts)), ...);
}

std::string BoundaryLine() {
    std::string out;
    Append(out, "--", kPartBoundary, kCrLf);
    return out;
}

}  // namespace

std::string LineValue(std::string_view value) {
    std::string out(value);
    for (char& c : out)
        if (IsControl(c))
            c = ' ';
    return out;
}

std::string RecipientEntryText(std::string_view entry) {
    size_t end = 0;
    // Stopping at the first break keeps only the entry's first line: "123\r\n456" gives "123".
    while (end < entry.size() && !IsLineBreakOrNul(entry[end]))
        ++end;
    return std::string(entry.substr(0, end));
}

std::string CommentsDirectiveValue(std::string_view comments) {
    std::string out;
    out.reserve(comments.size());
    for (size_t i = 0; i < comments.size(); ++i) {
        const char c = comments[i];
        // A pair is taken as one break, so "a\r\nb\n\nc" becomes "a%eb%e%ec"; without the extra
        // step the LF would add a second marker.
        if (c == '\r' && i + 1 < comments.size() && comments[i + 1] == '\n') {
            out += "%e";
            ++i;
        } else if (c == '\r' || c == '\n') {
            out += "%e";
        } else {
            out += IsControl(c) ? ' ' : c;
        }
    }
    return out;
}

std::string CommentsBodyText(std::string_view comments) {
    // Starting with one line means empty comments still give a single CR LF. A break at the end
    // opens one more line: "a%eb\n" gives "a", "b" and an empty line.
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < comments.size(); ++i) {
        const char c = comments[i];
        if (IsMarker(comments, i)) {
            lines.emplace_back();
            ++i;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < comments.size() && comments[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += c == '\0' ? ' ' : c;
        }
    }
    const std::string boundary = std::string("--") + kPartBoundary;
    std::string out;
    for (const std::string& line : lines) {
        // The test runs on finished lines because a "%e" marker can also put the boundary text at
        // the start of a line. Unchanged, such a line would end the text part early.
        if (StartsWith(line, boundary))
            out += ' ';
        out += line;
        out += kCrLf;
    }
    return out;
}

RecipientLists SplitRecipients(const std::vector<std::string>& entries) {
    RecipientLists lists;
    const std::string_view prefix = kEmailPrefix;
    // Walking from the back gives the reversed order: "1", "Email: x", "2" yields fax entries "2",
    // "1" and the address "x".
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        std::string entry = RecipientEntryText(*it);
        // The prefix must match exactly, including case and the blank; any other entry, even an
        // empty one, goes to the fax list.
        if (StartsWith(entry, prefix)) {
            // An empty address could never be delivered and would hold the whole message.
            std::string address = entry.substr(prefix.size());
            if (!IsBlankOnly(address))
                lists.email.push_back(std::move(address));
        } else
            lists.fax.push_back(std::move(entry));
    }
    return lists;
}

std::string FaxNumberValue(std::string_view entry) {
    // Without a quote the position is npos, so the whole entry is the number and the result ends
    // in ", ".
    const size_t quote = entry.find('"');
    std::string number(entry.substr(0, quote));
    TrimWhitespace(number.data());
    // The trim works on the raw buffer and only moves the NUL, so the string's own length has to
    // be set to match before back() is used.
    number.resize(std::char_traits<char>::length(number.c_str()));
    // The separating comma goes before the others are replaced: 9,555, "Ann" becomes 9%555, "Ann".
    // The other way round, the number would end in "%".
    if (!number.empty() && number.back() == ',')
        number.pop_back();
    for (char& c : number)
        if (c == ',')
            c = '%';
    const std::string rest = quote == std::string_view::npos ? std::string() : std::string(entry.substr(quote));
    std::string out;
    Append(out, number, ", ", rest);
    return out;
}

std::string MessageIdText(int counter, const SYSTEMTIME& t, std::string_view domain) {
    char stamp[96];
    // The counter is padded to four digits, so 7 gives 0007, while 10000 takes five. The minute
    // stands on both sides of ".AA".
    std::snprintf(stamp, sizeof stamp, "<PELLINOR%04d%04d%02d%02d%02d%02d.AA%02d%02d%03d@", counter, t.wYear, t.wMonth,
                  t.wDay, t.wHour, t.wMinute, t.wMinute, t.wSecond, t.wMilliseconds);
    std::string out;
    Append(out, stamp, LineValue(domain), ">");
    return out;
}

int AdvanceMessageIdCounter(int& counter) {
    // The test looks at the old value: 9999 still steps to 10000, and 10000 goes back to 0.
    counter = counter > 9999 ? 0 : counter + 1;
    return counter;
}

std::string HeaderBlockText(const MessageHeader& h) {
    // Cleaned once and used twice, so the Received and Date lines show the same text.
    const std::string date = LineValue(h.date);
    std::string out;
    Append(out, "Received: from Pellinor for ", LineValue(h.receivedFor), "; ", date, kCrLf);
    Append(out, "Date: ", date, kCrLf);
    Append(out, "To: ", LineValue(h.to), kCrLf);
    Append(out, "From: ");
    // Without a name the line holds only the address in angle brackets, not an empty pair of
    // quotes.
    if (!h.fromName.empty())
        Append(out, "\"", LineValue(h.fromName), "\" ");
    Append(out, "<", LineValue(h.fromEmail), ">", kCrLf);
    Append(out, "Subject: ", LineValue(h.subject), kCrLf);
    Append(out, "Message-ID: ", LineValue(h.messageId), kCrLf);
    Append(out, "Mime-Version: 1.0", kCrLf);
    Append(out, "Content-Type: ", LineValue(h.contentType), kCrLf);
    for (const std::string& address : h.deliverTo)
        Append(out, "X-Pellinor-Deliver-To: ", LineValue(address), kCrLf);
    // This empty line ends the header; whatever is appended next is body.
    Append(out, kCrLf);
    return out;
}

std::string MultipartContentType() {
    std::string out;
    Append(out, "multipart/mixed; boundary=\"", kPartBoundary, "\"");
    return out;
}

std::string PlainTextContentType(std::string_view charset) {
    std::string out;
    Append(out, "text/plain; charset=\"", LineValue(charset), "\"");
    return out;
}

std::string TextPartOpening(std::string_view charset) {
    std::string out;
    Append(out, kCrLf, BoundaryLine(), "Content-Type: ", PlainTextContentType(charset), kCrLf,
           "Content-Disposition: inline", kCrLf, kCrLf);
    return out;
}

std::string FilePartOpening(FilePartKind kind, std::string_view name, bool firstInBody) {
    std::string out;
    // The header block already ends with an empty line, so the first part needs none. Later parts
    // do: the CR LF before a boundary separates it from the body above.
    if (!firstInBody)
        Append(out, kCrLf);
    Append(out, BoundaryLine());
    const char* type = kind == FilePartKind::ScannedImage ? "image/tiff" : "application/octet-stream";
    Append(out, "Content-Type: ", type, "; name=\"", LineValue(name), "\"", kCrLf);
    Append(out, "Content-Transfer-Encoding: base64", kCrLf);
    if (kind != FilePartKind::ScannedImage)
        Append(out, "Content-Disposition: attachment", kCrLf);
    Append(out, kCrLf);
    return out;
}

std::string ClosingBoundary() {
    std::string out;
    // The two dashes after the boundary text mark the end of the whole multipart body.
    Append(out, kCrLf, "--", kPartBoundary, "--", kCrLf);
    return out;
}

// Only the value is cleaned; the keyword is written as given. Flag lines pass their full text as
// the keyword with an empty value.
std::string DirectiveLine(std::string_view keyword, std::string_view value) {
    std::string out;
    Append(out, keyword, LineValue(value), kCrLf);
    return out;
}

std::string FaxDirectivesText(const FaxDirectiveInputs& in) {
    std::string out = DirectiveLine("CLIENTVERSION: ", kClientVersion);
    // The two branches exclude each other: with extraction on, the fax and e-mail lists are
    // ignored and the markers stand in their place.
    if (in.autoExtract) {
        out += DirectiveLine("AUTOEXTRACT: TRUE", "");
        out += DirectiveLine("AUTOEXTRACTKEY: ", in.markers.key);
        out += DirectiveLine("AUTOEXTRACTEMAIL: ", in.markers.email);
        out += DirectiveLine("AUTOEXTRACTNAME: ", in.markers.name);
        out += DirectiveLine("AUTOEXTRACTCOMPANY: ", in.markers.company);
        out += DirectiveLine("AUTOEXTRACTSUBJECT: ", in.markers.subject);
        out += DirectiveLine("AUTOEXTRACTFILE: ", in.markers.file);
        if (in.markers.eachPageSeparate)
            out += DirectiveLine("AUTOEXTRACTEACHPAGESEPARATE: TRUE", "");
    } else {
        out += DirectiveLine("PRINTEDFAX: TRUE", "");
        size_t count = in.faxList.size();
        // The limit is tested for being positive before the cast, as a negative number would turn
        // into a huge one. With 5 entries and a limit of 3, one FAXNUMBER and two CCNUMBER lines
        // are written; e-mail addresses do not count.
        if (in.maxFaxRecipients > 0 && count > static_cast<size_t>(in.maxFaxRecipients))
            count = static_cast<size_t>(in.maxFaxRecipients);
        for (size_t i = 0; i < count; ++i)
            out += DirectiveLine(i == 0 ? "FAXNUMBER: " : "CCNUMBER: ", FaxNumberValue(in.faxList[i]));
        for (const std::string& address : in.emailList)
            if (!IsBlankOnly(address))
                out += DirectiveLine("EMAILTO: ", address);
    }
    // Added without cleaning, so the caller must supply whole lines that already end with CR LF.
    out += in.senderLines;
    // An empty code differs from "<Default>" and therefore still writes a line.
    if (!IsDefaultBillingCode(in.billingCode))
        out += DirectiveLine("BILLINGCODE: ", in.billingCode);
    if (!in.autoExtract && !in.schedule.empty())
        out += DirectiveLine("SCHEDULE: ", in.schedule);
    if (!in.priority.empty())
        out += DirectiveLine("PRIORITY: ", in.priority);
    if (in.confirmSend)
        out += DirectiveLine("CONFIRMSEND: TRUE", "");
    // Attaching the fax has an effect only together with the confirmation.
    if (in.confirmSend && in.attachFax)
        out += DirectiveLine("ATTACHFAXFILE: TRUE", "");
    if (in.noCoverPage && in.hasDocuments)
        out += DirectiveLine("NOCOVERPAGE: TRUE", "");
    if (!in.autoExtract && !in.subject.empty())
        out += DirectiveLine("FAXSUBJECT: ", in.subject);
    // The breaks must become "%e" before DirectiveLine sees them, because its cleaning would turn
    // them into spaces.
    if (!in.autoExtract && !in.comments.empty())
        out += DirectiveLine("COMMENTS: ", CommentsDirectiveValue(in.comments));
    return out;
}
