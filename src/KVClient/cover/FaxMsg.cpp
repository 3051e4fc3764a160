/*
 * Picks the sender's phone or fax number by kind, and cuts a text to a capacity without splitting
 * a character.
 */
#include "KVClient/cover/FaxMsg.h"

#include <cstring>

#include "KVClient/foundation/StringEdit.h"

namespace {

const std::string& OneOf(int kind, const std::string& home, const std::string& business) {
    if (kind == 1)
        return home;
    // Kind 2 returns the business number even when it is empty; just the other kinds fall back to
    // home.
    if (kind == 2 || !business.empty())
        return business;
    return home;
}

}  // namespace

std::string CFaxMsg::FitText(const char* text, std::size_t capacity) {
    if (text == nullptr || capacity == 0)
        return {};
    return std::string(text, CharacterBoundary(text, capacity - 1));
}

std::string CFaxMsg::GetSenderPhone(int kind) const { return OneOf(kind, senderHomePhone, senderBusinessPhone); }

std::string CFaxMsg::GetSenderFax(int kind) const { return OneOf(kind, senderHomeFax, senderBusinessFax); }
