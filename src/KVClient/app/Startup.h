// The client's start: the command line, the INI path, the first-run copy, the modes and the
// single-instance check. OwlMain (Tolvane.cpp) runs them in order.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "KVClient/printing/PrintingMessages.h"  // kPrintingEventName

class SettingsStore;

inline constexpr const char* kActiveEventName = "Tolvane Active";
inline constexpr const char* kClientKey = "Software\\Dovre Technologies\\Pellinor Client";
inline constexpr const char* kClientKeyNested = "Software\\Dovre Technologies\\Pellinor\\Client";
inline constexpr const char* kDefaultUserIniPath = "%APPDATA%\\Pellinor\\Tolvane.ini";

// What the command line asks for.
struct StartOptions {
    bool redirector = false;        // the print driver's "Redirector" form: end at once
    bool printDriverStart = false;  // the print driver's argument form
    bool ocr = false;
    std::string printedFile;        // the print driver's page file (also when missing)
    std::vector<std::string> startFiles;
    std::string scanImagePath;
    bool autoMode = false;
    bool openComposerAtStart = false;
    bool scannerStart = false;
};

// The file system as the command line sees it.
struct StartFileSystem {
    std::function<bool(const std::string&)> exists;  // a file or a directory
    // [Page n] FileName of the page-list INI file, at most 260 characters; empty when none.
    std::function<std::string(const std::string& iniPath, int page)> pageFile;
};
StartFileSystem RealFileSystem();

StartOptions ParseCommandLine(int argc, char* argv[], const StartFileSystem& fs);

// The INI path from the registry's text: variables expanded, %APPDATA% through the shell folder
// when the environment has none; a text that still holds a '%' gives Tolvane.ini in the program
// directory.
std::string ResolveIniPath(const std::string& registryText, const std::string& programDirectory);

// The directory of the INI path with a trailing backslash, created (one level) when missing.
std::string PrepareQueueDirectory(const std::string& iniPath);

// First run of a user: copies Tolvane.ini from the program directory when the INI file is missing
// and the directories differ. Never overwrites.
void CopyFirstRunIni(const std::string& programDirectory, const std::string& queueDirectory,
                     const std::string& iniPath);

// Sets the auto modes from the settings (AutoExtract, AutoFax) and the options.
void SettleModes(SettingsStore& store, bool ocr, bool printDriverStart);

// True when a running client took the work (this process ends); false: run as a client.
bool CheckSingleInstance(bool printDriverStart);

// The platform is of the NT family.
bool IsPlatformNT();

// The program directory of this process with a trailing backslash.
std::string ModuleDirectory();
