/*
 * Derives the running program's folder from its module path and appends each record to a log
 * there.
 */
#include "StartRecord.h"

#include <windows.h>

std::string OwnPath() {
    char path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, length);
}

void AppendStartRecord(const std::string& line) {
    const std::string self = OwnPath();
    const std::string file = self.substr(0, self.rfind('\\')) + "\\started.txt";
    // A double-byte character becomes one wide one, so the byte count is room enough and the
    // resize trims the rest.
    std::wstring wide(file.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_ACP, 0, file.data(), static_cast<int>(file.size()), wide.data(),
                                    static_cast<int>(wide.size())));
    // The prefix lifts the MAX_PATH limit; append-only access puts each write at the current end,
    // even with several programs logging.
    HANDLE log = CreateFileW((L"\\\\?\\" + wide).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE)
        return;
    const std::string record = line + "\r\n";
    DWORD written = 0;
    WriteFile(log, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    CloseHandle(log);
}
