// Stands in for the cover-page editor (built as PLACKWEN.EXE): records how it was started, then
// saves a cover page "Edited.cpe" into the folder it was given, as a user's editing would.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "StartRecord.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    AppendStartRecord(std::string("PLACKWEN.EXE|") + GetCommandLineA());
    if (__argc != 2)
        return 1;
    std::string folder = __argv[1];
    const char* end = folder.c_str() + folder.size();
    if (folder.empty() || *CharPrevA(folder.c_str(), end) != '\\')
        folder += '\\';
    // An empty drawing: the header with no objects.
    std::string cover = "FAXCOVER-VER0\x01" "4";
    cover.append(17, '\0');
    HANDLE file = CreateFileA((folder + "Edited.cpe").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 2;
    DWORD written = 0;
    WriteFile(file, cover.data(), static_cast<DWORD>(cover.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}
