#include "KVClient/app/contacts/RecipientEntry.h"

#include <cstring>
#include <vector>

#include "KVClient/foundation/DialString.h"
#include "KVClient/foundation/StringEdit.h"

namespace {

constexpr size_t kFaxNumberSize = 256;  // the export's number field: 255 characters
// ", \"" "\", \"" "\"" around the three fields.
constexpr size_t kFaxEntryPunctuation = 8;

// The text cut to at most limit bytes at a character boundary.
std::string Bounded(const std::string& text, size_t limit) {
    if (text.size() <= limit)
        return text;
    return text.substr(0, CharacterBoundary(text.c_str(), limit));
}

// The next TAB-separated field of rest. Once a field had no TAB behind it, the remaining fields
// repeat the last one found.
void NextField(std::string& rest, bool& tabFound, std::string& field) {
    if (!tabFound)
        return;
    const size_t tab = rest.find('\t');
    if (tab == std::string::npos) {
        field = rest;
        tabFound = false;
        return;
    }
    field = rest.substr(0, tab);
    rest.erase(0, tab + 1);
}

}  // namespace

std::string CutAtLineEnd(const char* text) {
    if (!text)
        return {};
    return std::string(text, strcspn(text, "\r\n"));
}

std::string FaxRecipientEntry(const char* number, const char* name, const char* company) {
    // Each field takes what the ones before it left: the number first, then name and company.
    size_t room = kMaxRecipientEntry - kFaxEntryPunctuation;
    const std::string fax = Bounded(CutAtLineEnd(number), room);
    room -= fax.size();
    const std::string who = Bounded(CutAtLineEnd(name), room);
    room -= who.size();
    const std::string firm = Bounded(CutAtLineEnd(company), room);
    return fax + ", \"" + who + "\", \"" + firm + "\"";
}

bool IsEntryForFaxNumber(const std::string& entry, const char* number) {
    if (entry.starts_with(kEmailEntryPrefix))
        return false;
    const size_t end = entry.find(", \"");
    if (end == std::string::npos)
        return false;
    // Another writing of the entry's number dials the same machine: it is that recipient's.
    const std::string fax = Bounded(CutAtLineEnd(number), kMaxRecipientEntry - kFaxEntryPunctuation);
    return DialledForm(entry.substr(0, end).c_str()) == DialledForm(fax.c_str());
}

std::string EmailRecipientEntry(const char* address) {
    return kEmailEntryPrefix + Bounded(CutAtLineEnd(address), kMaxEmailAddressInEntry);
}

std::optional<std::string> ExportedContactEntry(const char* line) {
    std::string rest = CutAtLineEnd(line);
    bool tabFound = true;
    std::string first;
    NextField(rest, tabFound, first);
    std::string last = first;
    NextField(rest, tabFound, last);
    std::string company = last;
    NextField(rest, tabFound, company);
    std::string fax = company;
    NextField(rest, tabFound, fax);

    std::vector<char> number(kFaxNumberSize, '\0');
    memcpy(number.data(), fax.data(), CharacterBoundary(fax.c_str(), kFaxNumberSize - 1));
    ReplaceAllNoCase(number.data(), ",", "%", number.size());
    // A number without a digit cannot be dialled, even when a leading sign survived the cleaning.
    if (!CleanDialString(number.data()) || number[0] == '\0')
        return std::nullopt;
    return FaxRecipientEntry(number.data(), (first + " " + last).c_str(), company.c_str());
}
