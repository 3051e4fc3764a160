#include "KVClient/transport/QueuedMessageHeader.h"

#include <fstream>
#include <vector>

#include "KVClient/foundation/HeaderField.h"
#include "KVClient/foundation/StringEdit.h"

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

}  // namespace

QueuedMessageHeader::QueuedMessageHeader(const char* path) : path_(path ? path : "") {
    if (path_.size() > kMaxPath)
        path_.resize(kMaxPath);
}

bool QueuedMessageHeader::Parse(size_t maxLength) {
    std::ifstream in(path_);  // text mode: CR LF arrives as LF
    readable_ = static_cast<bool>(in);
    if (!readable_)
        return true;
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
    return true;
}
