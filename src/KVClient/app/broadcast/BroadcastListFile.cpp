#include "KVClient/app/broadcast/BroadcastListFile.h"

#include <windows.h>

#include <cstring>
#include <fstream>
#include <string>

#include "KVClient/foundation/HeaderField.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/messages/SubmissionText.h"
#include "owl/Application.h"

namespace {

constexpr const char* kFaxParms = "FaxParms";
constexpr const char* kRecipients = "Recipients";

// Every value is one line: a line break inside one (pasted, or set by another program) would
// add lines of its own to the file that the server reads, sections and keys included.
bool Write(const char* section, const char* key, const char* value, const char* listFile) {
    return WritePrivateProfileStringA(section, key, LineValue(value).c_str(), listFile) != FALSE;
}

// At most kBroadcastLineMax bytes of text, never half a double-byte character.
std::string Bounded(const std::string& text) {
    return text.substr(0, CharacterBoundary(text.c_str(), kBroadcastLineMax));
}

}  // namespace

std::string CommentsValue(const char* comments) {
    // The value is one line: the server turns "%e" back into line breaks.
    char copy[sizeof BroadcastCoverData::Comments];
    CopyCut(copy, comments);
    ReplaceAllNoCase(copy, "\r\n", "%e", sizeof copy);
    // A lone CR or LF would end the value early and start a line of its own in the list file.
    std::string value;
    for (const char* p = copy; *p; ++p) {
        if (*p == '\r' || *p == '\n')
            value += "%e";
        else
            value += *p;
    }
    value.resize(CharacterBoundary(value.c_str(), sizeof copy - 1));
    return value;
}

void PumpApplicationMessages() {
    if (OWL::TApplication* app = OWL::TApplication::Current())
        app->PumpWaitingMessages();
}

bool WriteBroadcastImage(const BroadcastImageData& image, const char* listFile) {
    if (image.CoverOnly)
        return true;
    return Write(kFaxParms, "Image", image.Image, listFile);
}

bool WriteBroadcastCover(const BroadcastCoverData& cover, const char* listFile) {
    bool ok = true;
    const int selected = cover.CoverPages.GetSelIndex();
    if (!cover.NoCoverPage && selected >= 0 && selected < static_cast<int>(cover.CoverPages.Strings.size())) {
        const std::string name = Bounded(cover.CoverPages.Strings[selected]);
        if (!name.empty())
            ok = Write(kFaxParms, "CoverPage", name.c_str(), listFile) && ok;
    }
    if (cover.Subject[0])
        ok = Write(kFaxParms, "LastFaxSubject", cover.Subject, listFile) && ok;
    if (cover.Comments[0]) {
        const std::string comments = CommentsValue(cover.Comments);
        ok = Write(kFaxParms, "LastComments", comments.c_str(), listFile) && ok;
    }
    return ok;
}

bool WriteBroadcastSender(const BroadcastSenderData& sender, const char* listFile) {
    bool ok = true;
    if (sender.SenderName[0])
        ok = Write(kFaxParms, "SendersName", sender.SenderName, listFile) && ok;
    if (sender.SenderEmail[0])
        ok = Write(kFaxParms, "SendersEmail", sender.SenderEmail, listFile) && ok;
    ok = Write(kFaxParms, "Priority", sender.Priority, listFile) && ok;
    if (sender.BillingCode[0])
        ok = Write(kFaxParms, "BillingCode", sender.BillingCode, listFile) && ok;
    return ok;
}

std::string RecipientLineValue(const char* line) {
    std::string value = line;
    if (!value.empty() && value.front() == '"')
        value.insert(value.begin(), '"');
    if (!value.empty() && value.back() == '"')
        value.push_back('"');
    return value;
}

bool WriteBroadcastRecipients(const BroadcastSourceData& source, const char* listFile, LinePump pump) {
    bool ok = Write(kRecipients, "CurrentIndex", "1", listFile);
    int count = 0;
    std::ifstream in;
    if (source.SourcePath[0])
        in.open(source.SourcePath);  // text mode: CR LF ends a line
    char line[kBroadcastLineMax + 1];
    // Source files come from other programs: a CR alone ends a line as LF and CR LF do.
    while (in.is_open() && GetAnyLineBounded(in, line, sizeof line, true)) {
        if (pump)
            pump();
        line[CharacterBoundary(line, kBroadcastLineMax)] = '\0';
        if (!line[0])
            continue;
        const std::string key = std::to_string(++count);
        ok = Write(kRecipients, key.c_str(), RecipientLineValue(line).c_str(), listFile) && ok;
    }
    return Write(kRecipients, "TotalRecipients", std::to_string(count).c_str(), listFile) && ok;
}
