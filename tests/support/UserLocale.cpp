/*
 * Saves each value before overwriting it and restores in reverse order, so a type listed twice
 * ends with its original text.
 */
#include "support/UserLocale.h"

namespace testenv {

UserLocaleValues::UserLocaleValues(const std::vector<std::pair<LCTYPE, std::string>>& values) {
    for (const auto& [type, text] : values) {
        char before[100] = "";
        if (GetLocaleInfoA(LOCALE_USER_DEFAULT, type, before, sizeof before) == 0) {
            set = false;
            continue;
        }
        saved_.emplace_back(type, before);
        // The call stands before "&& set" so that it runs even after an earlier failure.
        set = SetLocaleInfoA(LOCALE_USER_DEFAULT, type, text.c_str()) != FALSE && set;
    }
}

UserLocaleValues::~UserLocaleValues() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
        SetLocaleInfoA(LOCALE_USER_DEFAULT, it->first, it->second.c_str());
}

}  // namespace testenv
