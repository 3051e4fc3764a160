#include "KVClient/app/Startup.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "KVClient/app/ProcessState.h"
#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/PathText.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/foundation/SystemLibrary.h"

namespace {

bool StartsWithNoCase(const char* text, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return std::strlen(text) >= n && _strnicmp(text, prefix, n) == 0;
}

}  // namespace

StartFileSystem RealFileSystem() {
    StartFileSystem fs;
    fs.exists = [](const std::string& path) { return FileExists(path.c_str()); };
    fs.pageFile = [](const std::string& iniPath, int page) {
        char section[32];
        wsprintfA(section, "Page %d", page);
        char file[261] = "";
        GetPrivateProfileStringA(section, "FileName", "", file, 260, iniPath.c_str());
        return std::string(file);
    };
    return fs;
}

StartOptions ParseCommandLine(int argc, char* argv[], const StartFileSystem& fs) {
    StartOptions options;
    if (argc == 7 || argc == 8) {
        const char* mode = argv[3] ? argv[3] : "";
        if (std::strstr(mode, "Redirector")) {
            options.redirector = true;
            return options;
        }
        options.ocr = std::strstr(mode, "OCR") != nullptr;
        const int page = argv[4] ? std::atoi(argv[4]) : 0;
        options.printedFile = fs.pageFile(argv[2] ? argv[2] : "", page);
        if (!options.printedFile.empty() && fs.exists(options.printedFile))
            options.startFiles.push_back(options.printedFile);
        options.printDriverStart = true;
        options.openComposerAtStart = true;
        return options;
    }
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!arg)
            continue;
        if (_stricmp(arg, "/a") == 0) {
            options.autoMode = true;
        } else if (_stricmp(arg, "/s") == 0) {
            options.openComposerAtStart = true;
        } else if (StartsWithNoCase(arg, "/StiDevice")) {
            options.openComposerAtStart = true;
            options.scannerStart = true;
        } else if (StartsWithNoCase(arg, "/i=")) {
            const std::string image = std::strchr(arg, '=') + 1;
            options.scanImagePath = fs.exists(image) ? image : std::string();
        } else if (StartsWithNoCase(arg, "/f=")) {
            const std::string file = std::strchr(arg, '=') + 1;
            if (fs.exists(file))
                options.startFiles.push_back(file);
        } else if (arg[0] && fs.exists(arg)) {
            options.startFiles.push_back(arg);
            options.openComposerAtStart = true;
        }
    }
    return options;
}

std::string ResolveIniPath(const std::string& registryText, const std::string& programDirectory) {
    char path[kClientPathSize] = "";
    if (!ExpandEnvironmentStringsA(registryText.c_str(), path, sizeof path) || path[sizeof path - 1])
        CopyCut(path, registryText.c_str());
    if (std::strstr(path, "%APPDATA%")) {
        if (ScopedLibrary shell(LoadSystemLibrary("SHFOLDER.DLL")); shell) {
            using GetFolderPath = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, char*);
            auto get = reinterpret_cast<GetFolderPath>(
                reinterpret_cast<void*>(GetProcAddress(shell.Get(), "SHGetFolderPathA")));
            char folder[MAX_PATH] = "";
            if (get)
                get(nullptr, 26 /* CSIDL_APPDATA */, nullptr, 0, folder);
            if (folder[0])
                ReplaceFirstNoCase(path, "%APPDATA%", folder, kClientPathSize - 1);
        }
    }
    if (std::strchr(path, '%'))
        return programDirectory + "Tolvane.ini";
    return path;
}

std::string PrepareQueueDirectory(const std::string& iniPath) {
    std::string directory = FolderPart(iniPath);
    if (directory.empty())
        directory = iniPath;
    else
        directory.pop_back();
    if (!IsDirectory(directory.c_str()))
        CreateDirectoryA(directory.c_str(), nullptr);
    return directory + "\\";
}

void CopyFirstRunIni(const std::string& programDirectory, const std::string& queueDirectory,
                     const std::string& iniPath) {
    if (FileExists(iniPath.c_str()) || programDirectory == queueDirectory)
        return;
    CopyFileA((programDirectory + "Tolvane.ini").c_str(), iniPath.c_str(), TRUE);
}

void SettleModes(SettingsStore& store, bool ocr, bool printDriverStart) {
    if ((ocr || store.GetBool("FaxParms", "AutoExtract", "No")) && !StartFiles.empty()) {
        AutoExtractMode = true;
        OpenComposerAtStart = false;
        AutoMode = true;
    }
    if (printDriverStart && store.GetBool("FaxParms", "AutoFax", "No")) {
        AutoMode = true;
        OpenComposerAtStart = false;
    }
}

bool IsPlatformNT() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;  // the platform's size of the record
    return GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

std::string ModuleDirectory() {
    char path[kClientPathSize] = "";
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return {};
    std::string directory = FolderPart(path);
    return directory.empty() ? std::string("\\") : directory;
}
