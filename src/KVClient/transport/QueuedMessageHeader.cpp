#include "KVClient/transport/QueuedMessageHeader.h"

#include <sstream>
#include <vector>

#include "KVClient/foundation/HeaderField.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/transport/QueuedFile.h"

namespace {

// A text field is read with room for one character more than it keeps, so that the cut of Parse
// can tell a value of exactly kMaxText characters from a longer one.
// found tells whether the field was there at all, also when its value is empty.
std::string ReadTextField(std::istream& in, const char* name, bool* found = nullptr) {
    char value[QueuedMessageHeader::kMaxText + 2];
    if (!ReadHeaderField(in, name, value, false, sizeof value, true, false, found))
        return {};
    return value;
}

void CutLonger(std::string& text, size_t maxLength) {
    if (text.size() > maxLength)
        CutToCharacters(text, maxLength - 1);
}

// The header as a text-mode read gives it: CR LF arrives as LF, and Ctrl-Z ends the text.
std::string AsText(const std::string& head) {
    std::string text;
    text.reserve(head.size());
    for (size_t i = 0; i < head.size() && head[i] != '\x1a'; ++i)
        if (head[i] != '\r' || i + 1 == head.size() || head[i + 1] != '\n')
            text.push_back(head[i]);
    return text;
}

}  // namespace

QueuedMessageHeader::QueuedMessageHeader(const char* path) : path_(path ? path : "") {
    if (path_.size() > kMaxPath)
        path_.resize(kMaxPath);
}

bool QueuedMessageHeader::Parse(size_t maxLength) {
    QueuedFile file;
    if (!file.Open(path_)) {
        readable_ = false;
        return true;
    }
    return ParseHead(file.Head(), file.HeadComplete(), maxLength);
}

bool QueuedMessageHeader::ParseHead(const std::string& head, bool complete, size_t maxLength) {
    std::istringstream in(AsText(head));
    readable_ = true;
    // A read error sets badbit (an end of file does not); the rewinds below would clear it.
    const auto noteReadError = [&] { readable_ = readable_ && !in.bad(); };
    in.peek();
    noteReadError();
    std::vector<char> buffer(kMaxSender + 1);

    // The first address of the From: field.
    if (ReadHeaderField(in, "From:", buffer.data(), true, kMaxSender, true, false)) {
        char* text = buffer.data();
        while (RemoveBracketed(text, '(', ')')) {
        }
        while (CountChar(text, '"') >= 2 && RemoveBracketed(text, '"', '"')) {
        }
        ReplaceChar(text, ';', ',');
        CutAtChar(text, ',');
        TrimWhitespace(text);
        from_ = text;
    }
    noteReadError();

    in.clear();
    in.seekg(0);
    recipients_.clear();
    // An empty delivery line is passed over; the lines after it still count.
    for (bool found = true; found;)
        if (ReadHeaderField(in, "X-Pellinor-Deliver-To:", buffer.data(), true, kMaxSender, false, false, &found))
            recipients_.push_back(buffer.data());
    noteReadError();

    subject_ = ReadTextField(in, "Subject:");
    noteReadError();
    // "Subj:" wins whenever it is there, also with an empty value.
    bool subjFound = false;
    std::string subj = ReadTextField(in, "Subj:", &subjFound);
    noteReadError();
    if (subjFound)
        subject_ = subj;
    messageId_ = ReadTextField(in, "Message-Id:");
    noteReadError();

    if (maxLength != 0) {
        CutLonger(from_, maxLength);
        CutLonger(subject_, maxLength);
        CutLonger(messageId_, maxLength);
    }
    for (std::string* text : {&subject_, &messageId_})
        CutToCharacters(*text, kMaxText);
    if (!complete)
        recipients_.clear();
    return true;
}
