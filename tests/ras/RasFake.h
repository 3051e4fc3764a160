// Steering the rasapi32.dll double from a test: what the next dial does, and what it was asked.
#pragma once
#include <string>

namespace rasfake {

// Loads the double (as the working window does) and gives it a new script; see
// tests/fakes/rasapi32/FakeRasApi.cpp for the words.
void Start(const std::string& script);

// Every call the double received since Start, one line each.
std::string Log();

}  // namespace rasfake
