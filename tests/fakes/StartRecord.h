// What the start-recording doubles share: one line appended to started.txt beside the program.
#pragma once
#include <string>

// The program's own full path.
std::string OwnPath();
// Appends `line` and CR LF to started.txt in the program's folder (which may be longer than
// MAX_PATH allows).
void AppendStartRecord(const std::string& line);
