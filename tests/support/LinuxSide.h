// Changes that a Linux process makes to a file: Windows sharing does not stop it, so it writes,
// renames over or deletes a file that a Windows program holds open without such sharing (how a
// test changes a queued file while the client sends it). The work is done by linux_side.py.
#pragma once
#include <string>
#include <vector>

#include "support/TestEnv.h"  // UnixPath, for the paths in the words

namespace testenv {

// Runs linux_side.py with the words (paths in them as UnixPath gives them; no quotes) and waits for it
// to finish, within a generous limit; true when it did its work. The actions:
//   overwrite PATH FROM_END LENGTH keeptime|newtime   LENGTH bytes "X" at FROM_END before the end;
//                                                      keeptime puts the last-write time back
//   append PATH TEXT          truncate PATH SIZE          rename FROM TO          delete PATH
// and, changing no byte: chmod PATH OCTAL, touch PATH a|m (the last-access or last-write time an
// hour back), link PATH NEWNAME (a hard link), xattr PATH user.NAME (an extended attribute)
bool ChangeOnLinux(const std::vector<std::string>& words);

}  // namespace testenv
