// The settings pages' fixed text fields (filled with CopyCut, which never splits a double-byte character)
// and wiping of fields that held a secret.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstring>

#include "KVClient/foundation/StringEdit.h"

template <size_t N>
void WipeField(char (&field)[N]) {
    SecureZeroMemory(field, N);
}

// The check-box word of a truth value, and back.
inline uint16_t CheckWord(bool value) { return value ? 1 : 0; }
