// Program entry: the toolkit's WinMain splits the process command line into an argument vector and
// calls OwlMain, which the program defines.
#pragma once
#include <string>
#include <vector>

int OwlMain(int argc, char* argv[]);

namespace OWL {

// Splits a command line as the C runtime does: the program name up to the first blank (or inside
// quotes, taken literally); then arguments separated by blanks, where double quotes group, 2n
// backslashes before a quote give n backslashes and a grouping quote, 2n+1 give n and a literal
// quote, and other backslashes stay. Double-byte characters are stepped over whole.
std::vector<std::string> SplitCommandLine(const char* commandLine);

}  // namespace OWL
