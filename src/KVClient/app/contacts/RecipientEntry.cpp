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
    const std::string fax = Bounded(CutAtLineEnd(number), kFaxNumberSize - 1);
    std::string who = CutAtLineEnd(name);
    std::string firm = CutAtLineEnd(company);
    // What the number leaves is shared by name and company; the shorter keeps all it has.
    const size_t room = kMaxRecipientEntry - kFaxEntryPunctuation - fax.size();
    if (who.size() + firm.size() > room) {
        const size_t half = room / 2;
        if (who.size() <= half)
            firm = Bounded(firm, room - who.size());
        else if (firm.size() <= half)
            who = Bounded(who, room - firm.size());
        else {
            who = Bounded(who, half);
            firm = Bounded(firm, room - who.size());
        }
    }
    return fax + ", \"" + who + "\", \"" + firm + "\"";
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
