// Shared by the test programs: where the sources are, and temporary folders that clean up.
#pragma once
#include <string>
#include <vector>

namespace testenv {

// The repository and build folders as Windows paths (ctest passes them in the environment).
std::string SourceDir();
std::string BinaryDir();

// A fresh empty folder under the Windows temporary folder (or under base, when not empty), removed
// with everything in it.
class TempDir {
public:
    TempDir();
    explicit TempDir(const std::string& base);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

std::string ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);

// A UTF-8 text as the code page 932 bytes the client shows under the Japanese locale.
std::string Cp932(const std::string& utf8);

// The names of the files (not folders) in a folder that match a pattern such as "FXG*.MSG", sorted.
std::vector<std::string> FileNames(const std::string& folder, const char* pattern = "*");

// The host's path of a file or folder of the Wine world, for a Unix program; "" when Wine has none.
std::string UnixPath(const std::string& windowsPath);
// Runs a command line of the host's /bin/sh (no double quotes in it) and waits for it; its exit
// code, or -1 when it did not start or end within the wait.
int RunUnixCommand(const std::string& command, unsigned waitMs = 30000);

}  // namespace testenv
