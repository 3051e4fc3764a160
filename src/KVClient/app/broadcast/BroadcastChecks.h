// The wizard's plain logic, apart from its windows: the cover list, the sample of a source file
// and the priority rule.
#pragma once
#include <string>
#include <vector>

// Lines of a source file shown as its sample.
constexpr int kSampleLines = 10;

// The names (without directory) of the drawing cover pages ("*.cpe") and then the system cover
// pages ("*.cov") in the cover directory, which ends with a backslash; folders and hidden files
// are left out.
std::vector<std::string> CoverFileNames(const char* coverDirectory);

// The first ten lines of a text file (each at most 254 characters, the rest of a longer line
// dropped), the non-empty ones each followed by CR LF; empty lines count towards the ten. Empty
// when the file does not exist.
std::string SourceSample(const char* path);

// The priority the list file gets: the text itself when its decimal value lies from 1 to 100
// (text that is not a number counts as 0), otherwise "80".
std::string CheckedPriority(const char* priority);

// True when path names an existing file (not a folder).
bool IsExistingFile(const char* path);
