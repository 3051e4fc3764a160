/*
 * Joins the version line and the string table's notices into the single CR LF text of the About
 * page. The caller passes the function that loads a notice, so this code fixes only order and
 * spacing.
 */
#include "KVClient/app/settings/About.h"

#include "KVClient/messages/SubmissionText.h"

namespace {
constexpr const char* kLineEnd = "\r\n";
// The string table's notices in their groups: contacts, the maker and its address, rights.
constexpr unsigned kContactsFirst = IDS_ABOUT_FIRST, kContactsLast = IDS_ABOUT_FIRST + 2;
// The ranges join without a gap: offsets 0 to 2, 3 to 6 and 7 to 13. An identifier inserted
// between them shifts every later range.
constexpr unsigned kMakerFirst = IDS_ABOUT_FIRST + 3, kMakerLast = IDS_ABOUT_FIRST + 6;
constexpr unsigned kRightsFirst = IDS_ABOUT_FIRST + 7, kRightsLast = IDS_ABOUT_FIRST + 13;
// The two notices that bring their own line ends.
constexpr unsigned kTiffFirst = IDS_ABOUT_LAST - 1, kTiffLast = IDS_ABOUT_LAST;
}  // namespace

std::string AboutText(const std::function<std::string(unsigned id)>& load) {
    std::string text = std::string("Pellinor Client: v") + kClientVersion + kLineEnd + kLineEnd;
    text += load(IDS_ABOUT_TECHNICAL) + kLineEnd + kLineEnd;
    for (unsigned id = kContactsFirst; id <= kContactsLast; ++id)
        text += load(id) + kLineEnd;
    text += kLineEnd;
    for (unsigned id = kMakerFirst; id <= kMakerLast; ++id)
        text += load(id) + kLineEnd;
    text += kLineEnd;
    for (unsigned id = kRightsFirst; id <= kRightsLast; ++id)
        text += load(id) + kLineEnd;
    for (unsigned id = kTiffFirst; id <= kTiffLast; ++id)
        text += load(id);
    // Nothing is appended here, so the text ends exactly as this notice does.
    text += load(IDS_ABOUT_TWAIN_NOTICE);
    return text;
}
