// Reads of the server INI file.
#pragma once
#include <windows.h>

// A yes/no value (read into 16 bytes, the default given as "Yes" or "No").
bool ReadIniBool(const char* section, const char* key, bool defaultValue, const char* file);
void ReadIniString(const char* section, const char* key, const char* defaultValue, char* buffer,
                   DWORD size, const char* file);
