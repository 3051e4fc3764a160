// Values of the user's locale (time format, AM and PM texts) set for a test and restored after it.
// They live in the Wine prefix's registry, shared by every process of the prefix and read by every
// client started meanwhile: a test that changes them runs alone (RUN_SERIAL).
#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace testenv {

class UserLocaleValues {
public:
    // Each value written with SetLocaleInfoA (code page 932 texts); set tells whether all took.
    explicit UserLocaleValues(const std::vector<std::pair<LCTYPE, std::string>>& values);
    ~UserLocaleValues();
    UserLocaleValues(const UserLocaleValues&) = delete;
    UserLocaleValues& operator=(const UserLocaleValues&) = delete;
    bool set = true;

private:
    std::vector<std::pair<LCTYPE, std::string>> saved_;
};

}  // namespace testenv
