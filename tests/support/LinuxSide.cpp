/*
 * Joins the script's Unix path and the single-quoted words into one shell command, and counts only
 * exit code 0 as success.
 */
#include "support/LinuxSide.h"

namespace testenv {

bool ChangeOnLinux(const std::vector<std::string>& words) {
    const std::string script = UnixPath(SourceDir() + "\\tests\\support\\linux_side.py");
    if (script.empty())
        return false;
    std::string command = "/usr/bin/python3 '" + script + "'";
    for (const std::string& word : words)
        command += " '" + word + "'";
    return RunUnixCommand(command) == 0;
}

}  // namespace testenv
