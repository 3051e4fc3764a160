/*
 * Reads values through the Windows profile API; the yes/no read is a string read judged by
 * IniTruth, so its default passes through the same test.
 */
#include "KVLaunch/LaunchIni_win.h"

#include "KVLaunch/LaunchLogic.h"

bool ReadIniBool(const char* section, const char* key, bool defaultValue, const char* file) {
    char value[16];
    ReadIniString(section, key, defaultValue ? "Yes" : "No", value, sizeof value, file);
    return IniTruth(value);
}

void ReadIniString(const char* section, const char* key, const char* defaultValue, char* buffer,
                   DWORD size, const char* file) {
    GetPrivateProfileStringA(section, key, defaultValue, buffer, size, file);
}
