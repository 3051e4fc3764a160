// The one check of whether a file lies in the user's temporary folder: both sides made absolute
// and long (an 8.3 spelling of either side names the same place), compared without regard to case.
#pragma once
#include <string>

// The absolute, long form of a path ("." and ".." resolved, 8.3 components made long where the
// file exists); empty when it cannot be made.
std::string CanonicalPath(const char* path);

// True when path names something inside the user's temporary folder (not the folder itself).
bool InTemporaryFolder(const char* path);
