// Changes that a Linux process makes to a file: Windows sharing does not stop it, so it writes,
// renames over or deletes a file that a Windows program holds open without such sharing (how a
// test changes a queued file while the client sends it). The work is done by linux_side.py.
#pragma once
#include <string>
#include <vector>

namespace testenv {

// The Unix path that Wine maps a Windows path to ("" when there is none).
std::string UnixPath(const std::string& windowsPath);

// Runs linux_side.py with the words (Windows paths in them as UnixPath gives them) and waits for it
// to finish, within a generous limit; true when it did its work. The actions:
//   overwrite PATH FROM_END LENGTH keeptime|newtime   LENGTH bytes "X" at FROM_END before the end;
//                                                      keeptime puts the last-write time back
//   append PATH TEXT          truncate PATH SIZE          rename FROM TO          delete PATH
bool ChangeOnLinux(const std::vector<std::string>& words);

}  // namespace testenv
